#pragma once

#include "data/appfolder.h"
#include "data/filecopy.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

namespace hov {

// Backup files are byte copies of HOVDB.mdb with this extension.
inline const QString kBackupExtension = QStringLiteral(".mdbB");
inline const QString kBackupFilter = QStringLiteral("Database Backup |*.mdbB");

// "HOV-Longformدر تاريخ1402.11.23 ساعت)14.35).mdbB": the Jalali date in its dotted form
// and the time as hours without a leading zero, a dot and two-digit minutes.
QString proposedBackupName(const QString& dottedJalaliDate, const QTime& time);

// Whether the file at path can serve as the subject database; if not, why: not a regular
// file, not an SQLite file, damaged (PRAGMA integrity_check), a table or column the program
// uses missing, or a -journal or -wal file beside it. Nothing is left beside the file.
CopyResult checkSubjectDatabase(const QString& path);

// Makes a backup of HOVDB.mdb at target: a copy taken by SQLite under one read lock (so
// one consistent state even while another program writes), private, on the disk, and
// checked like a file to restore before it replaces an earlier file there, which stays as
// it was otherwise. How far it has come is told by the size the copy has reached.
CopyResult backupDatabase(const AppFolder& folder, const QString& target,
                          const CopyProgress& progress = {});

struct RestoreResult : CopyResult {
    // Where HOVDB.mdb as it was before the restore was kept.
    QString safetyCopy;
};

// The name of the copy of HOVDB.mdb kept when a restore replaces it: in Back/, with the
// date and time of the restore, and an .mdbB extension so it can be restored in turn.
QString safetyCopyPath(const AppFolder& folder, const QDateTime& now);

// Replaces HOVDB.mdb by the backup at source. Only a regular file that can serve as the
// subject database is taken; it is checked and copied beside HOVDB.mdb under one read
// lock. Then HOVDB.mdb is held under SQLite's exclusive lock (refused, with atReplace set,
// while another program holds it or a -journal or -wal file lies beside it), kept at
// safetyCopyPath() and replaced in one rename, still held. Anything else leaves HOVDB.mdb
// untouched.
RestoreResult restoreDatabase(const AppFolder& folder, const QString& source, const QDateTime& now,
                              const CopyProgress& progress = {});

// Removes the hidden copies (".HOVDB.mdb.XXXXXX" and the like) and the private working
// folders of encrypted backups (removeLeftoverWorkFolders()) that a program killed in
// the middle of a copy left in the program's folder and in Back/; one still being made by
// a running program is left alone. Returns the files removed. Run at start.
QStringList removeLeftoverCopies(const AppFolder& folder);

} // namespace hov
