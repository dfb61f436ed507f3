#include "data/platform/inusemark.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hov {

void markInUse(int fd) {
#ifdef Q_OS_WIN
    // Windows keeps a file that a program holds open from being removed: the open handle is
    // the mark.
    Q_UNUSED(fd);
#else
    ::flock(fd, LOCK_EX | LOCK_NB);
#endif
}

bool removeUnlessInUse(const QString& path) {
#ifdef Q_OS_WIN
    // A file another program holds open (Qt and SQLite open without sharing its deletion)
    // is not removed.
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink() && QFile::remove(path);
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // One still being made, by this program elsewhere, holds its mark.
    const bool removed = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                         ::flock(fd, LOCK_EX | LOCK_NB) == 0 && QFile::remove(path);
    ::close(fd);
    return removed;
#endif
}

FolderInUse::FolderInUse(const QString& path) {
#ifdef Q_OS_WIN
    // A folder with a file held open in it cannot be removed on Windows.
    Q_UNUSED(path);
#else
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0)
        markInUse(fd_);
#endif
}

FolderInUse::~FolderInUse() {
#ifndef Q_OS_WIN
    if (fd_ >= 0)
        ::close(fd_);
#endif
}

bool removeFolderUnlessInUse(const QString& path) {
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() && QDir(path).removeRecursively();
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // One a running program works in holds its mark.
    const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && QDir(path).removeRecursively();
    ::close(fd);
    return removed;
#endif
}

} // namespace hov
