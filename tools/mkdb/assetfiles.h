#pragma once

#include "data/clinicsettings.h"
#include "data/schema.h"
#include "data/subject.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <stdexcept>

namespace hov::mkdb {

// A malformed asset. The message names the file (and line where there is one), so the
// build log tells a distributor what to fix.
class AssetError : public std::runtime_error {
public:
    explicit AssetError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

using hov::kItemCount;
using hov::schema::kParagraphColumns;
inline constexpr int kHighestRawScore = 56;
inline constexpr int kParagraphRows = 19;

// "Dom" ... "Fem", then "Dof" ... "Fef": the 36 T-score columns of tp in table order, the
// header of norms.csv after "Score". A cell above the scale's number of keyed items
// (kScales) is never read and may be empty.
QStringList normColumns();

struct ParagraphRow {
    QString name;
    std::array<QString, kParagraphColumns> paragraphs;
};

struct NormRow {
    QString score;
    QStringList tScores; // one per normColumns() entry
};

// The one row of the settings table; settings.txt names its fields by their columns.
using Settings = hov::ClinicSettings;

// The parsed content of the assets folder.
struct Assets {
    QStringList items;              // item 1 at index 0
    QList<NormRow> norms;           // Score "0" .. "56", in that order
    QList<ParagraphRow> paragraphs; // id "1" .. "19", in that order
    Settings settings;
};

// Each reader throws AssetError on the first fault it finds. The second form reads the
// file's content as given; path only names it in messages.
QStringList readItems(const QString& path);
QStringList readItems(const QByteArray& content, const QString& path);
QList<NormRow> readNorms(const QString& path);
QList<NormRow> readNorms(const QByteArray& content, const QString& path);
QList<ParagraphRow> readParagraphs(const QString& path);
QList<ParagraphRow> readParagraphs(const QByteArray& content, const QString& path);
Settings readSettings(const QString& path);
Settings readSettings(const QByteArray& content, const QString& path);

// items.txt, norms.csv, paragraphs.txt and settings.txt of one folder.
Assets readAssets(const QString& folder);

} // namespace hov::mkdb
