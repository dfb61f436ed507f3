#pragma once

#include "data/appfolder.h"
#include "data/backup.h"
#include "data/filecopy.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace hov {

// Backups protected by a passphrase: HOVDB.mdb, as a plain backup holds it, encrypted with
// libsodium's secretstream (XChaCha20-Poly1305) under a key derived from the passphrase with
// Argon2id. The file keeps the backup extension; its header (magic, format version, the key
// derivation's cost and salt) tells it from a plain backup. Format: docs/encrypted-backup.md.

// What deriving the key costs (Argon2id's passes and memory); stored in each file's header.
struct KeyDerivationCost {
    quint64 passes = 0;
    quint64 memoryBytes = 0;
    // 3 passes over 64 MiB: RFC 9106's second recommended setting (libsodium uses one
    // lane). About half a second; a backup of 200 MB takes a few.
    static KeyDerivationCost standard();
    // The least Argon2id takes: for tests, which derive many keys.
    static KeyDerivationCost lightest();
};

// Whether the file at path starts as an encrypted backup does. A file that cannot be read
// is not one (the plain restore then says why).
bool isEncryptedBackup(const QString& path);

// How hard a passphrase would be to guess, as a short Persian hint for the operator.
QString passphraseStrengthHint(const QString& passphrase);

// Makes an encrypted backup of HOVDB.mdb at target: the plain backup (backupDatabase) is
// made in a private working folder beside HOVDB.mdb (checked whole, as every backup is),
// encrypted into a private temporary file beside target, put on the disk and only then in
// place of target; the working folder goes on every path. The key is derived while the
// plain backup is made. Progress covers both passes.
CopyResult backupDatabaseEncrypted(const AppFolder& folder, const QString& target,
                                   const QString& passphrase, const CopyProgress& progress = {},
                                   const KeyDerivationCost& cost = KeyDerivationCost::standard());

// Decrypts the encrypted backup at source into a new private file at target (which must
// not exist). A wrong passphrase, a damaged or cut-short file is a Persian reason; target
// is then removed.
CopyResult decryptBackup(const QString& source, const QString& passphrase, const QString& target,
                         const CopyProgress& progress = {});

// Restores HOVDB.mdb from an encrypted backup: decrypted into a private working folder
// beside HOVDB.mdb (never a shared temporary folder), then restored from there by
// restoreDatabase(), with every check it makes, before anything is replaced. The working
// folder goes on every path; one a killed program left is removed at the next start
// (removeLeftoverWorkFolders()).
RestoreResult restoreEncryptedDatabase(const AppFolder& folder, const QString& source,
                                       const QString& passphrase, const QDateTime& now,
                                       const CopyProgress& progress = {});

// Removes the working folders (".HOVDB-private.XXXXXX" in the data folder) a program killed
// in the middle of an encrypted backup or restore left, unless a running program holds
// one. Returns the folders removed.
QStringList removeLeftoverWorkFolders(const AppFolder& folder);

} // namespace hov
