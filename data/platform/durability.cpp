#include "data/platform/durability.h"

#include <QFile>

#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace hov {

bool syncToDisk(int fd) {
#if defined(Q_OS_WIN)
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
#elif defined(Q_OS_MACOS)
    // fsync() there leaves the bytes in the drive's own cache; F_FULLFSYNC empties it too.
    return ::fcntl(fd, F_FULLFSYNC) == 0 || ::fsync(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}

bool syncFolder(const QString& folder) {
#ifdef Q_OS_WIN
    // A folder cannot be opened for this on Windows: the rename that put a file in place
    // writes its entry through (replaceFile()).
    Q_UNUSED(folder);
    return true;
#else
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#endif
}

void startWriteback(int fd, qint64 offset, qint64 length) {
#ifdef Q_OS_LINUX
    ::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(fd);
    Q_UNUSED(offset);
    Q_UNUSED(length);
#endif
}

bool isDiskFull(int systemError) {
#ifdef Q_OS_WIN
    return systemError == ENOSPC || systemError == EFBIG;
#else
    return systemError == ENOSPC || systemError == EDQUOT || systemError == EFBIG;
#endif
}

} // namespace hov
