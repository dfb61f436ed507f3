#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace hov {

// The clinic's settings: the first row of table Theme (its columns: data/schema.h).
struct ClinicSettings {
    QString name;
    QString address;
    QString email;
    QString telegram;
    QString instagram;
    QString website;
    QString twitter;
    QString phone;
    QString subjectTerm; // the clinic's word for a subject's code
    QString theme;       // kept, never used: skin.txt decides the theme
    QByteArray logo;
    bool printLogo = false;

    // The six contact fields, e-mail to phone.
    QStringList contacts() const;
    // The contact block the main window shows and the printed report's footer carries:
    // the contacts that are not empty, each followed by CR LF.
    QString contactBlock() const;
};

} // namespace hov
