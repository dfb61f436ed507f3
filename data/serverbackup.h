#pragma once

#include "data/appfolder.h"
#include "data/filecopy.h"
#include "data/serverconfig.h"

#include <QString>

namespace hov {

// Backup and restore when the subject tables live on a server (database.conf). A backup is
// an ordinary embedded subject database (an .mdbB file like any other), so every backup
// restores into either store.

// Writes the server's subject tables into a new embedded subject database at target: the
// tables laid out as in every HOVDB.mdb (data/schema.h), the rows read in one
// snapshot of the server (one consistent state while other workstations write), private,
// on the disk and checked like a file to restore before it replaces an earlier file there.
CopyResult backupServer(const ServerConfig& server, const QString& target, const CopyProgress& progress = {});

// Replaces every row of the server's subject tables by the rows of the backup at source, in
// one transaction: the server holds either its rows as they were or exactly the backup's.
// The file is checked first as the embedded restore checks it; beforeReplace (the safety
// copy) runs after the check and before any row changes. New subjects registered afterwards
// get IDs after the restored ones.
CopyResult restoreServer(const ServerConfig& server, const QString& source,
                         const CopyProgress& progress = {}, const BeforeReplace& beforeReplace = {});

} // namespace hov
