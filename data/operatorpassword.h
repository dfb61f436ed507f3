#pragma once

#include "data/appfolder.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace hov {

// The operator's password: set in the settings, asked before the main window comes back
// after a locked test and, if the operator wants, at start. Only its Argon2id hash is kept
// (libsodium's crypto_pwhash_str text, with its own salt and cost), in a small private file
// of the data folder (AppFolder::operatorPasswordFile()), never in the database files.
// Removing that file removes the password; the subjects' data does not depend on it.
struct OperatorPassword {
    enum class State {
        None,       // no file: no password
        Set,        // a password is set
        Unreadable, // the file is there but could not be read or is not ours: see error
    };
    State state = State::None;
    QByteArray hash;         // when Set
    bool askAtStart = false; // when Set
    QString error;           // Persian, naming the file, when Unreadable
    QString detail;          // the system's words, if any

    bool isSet() const { return state == State::Set; }
};

OperatorPassword readOperatorPassword(const AppFolder& folder);

// Writes a new password (its hash) with the ask-at-start choice, replacing the file whole
// (private from its creation). Empty on success, else the Persian reason; *detail gets the
// system's words.
QString storeOperatorPassword(const AppFolder& folder, const QString& password, bool askAtStart,
                              QString* detail = nullptr);
// Keeps the hash of a set password and stores the ask-at-start choice.
QString storeAskAtStart(const AppFolder& folder, const OperatorPassword& current, bool askAtStart,
                        QString* detail = nullptr);
// Removes the password file. Empty on success (also when there was none).
QString removeOperatorPassword(const AppFolder& folder, QString* detail = nullptr);

// Whether password is the one hashed.
bool passwordMatches(const QByteArray& hash, const QString& password);

// Wrong passwords in a row: after the third every further try waits 30 seconds from it.
class PasswordAttempts {
public:
    static constexpr int kAllowedWrong = 3;
    static constexpr qint64 kWaitSeconds = 30;

    // Whole seconds still to wait at now (rounded up); 0 when a password may be tried.
    qint64 secondsToWait(const QDateTime& now) const;
    // A try at now: a right one clears the count, a wrong one counts.
    void record(bool right, const QDateTime& now);
    int wrongInARow() const { return wrong_; }

private:
    int wrong_ = 0;
    QDateTime waitUntil_;
};

} // namespace hov
