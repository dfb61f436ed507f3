#pragma once

#include <QString>
#include <QtGlobal>

// Putting written bytes on the disk: the one place that calls the system for it.
namespace hov {

// The file's bytes on the disk, not only in the system's cache. False with errno set.
bool syncToDisk(int fd);
// The folder's own entries on the disk as well (a crash right after a rename must not
// bring the old file back).
bool syncFolder(const QString& folder);
// Starts writing length bytes from offset to the disk without waiting for them, so that
// a later syncToDisk() finds little left to do. Where the system has no such call, nothing.
void startWriteback(int fd, qint64 offset, qint64 length);
// Whether a failed write's error number means a full disk (or a file size limit, which
// looks the same to the program).
bool isDiskFull(int systemError);

} // namespace hov
