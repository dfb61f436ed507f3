#include "data/platform/regularfile.h"

#include <QFileInfo>
#include <QtGlobal>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hov {

RegularOpen openRegularWithoutWaiting(QFile& file, const QString& path, QString& systemText) {
#ifdef Q_OS_WIN
    // No named pipe or device lives among the files of a folder here.
    if (!QFileInfo(path).isFile())
        return RegularOpen::NotRegular;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        systemText = file.errorString();
        return RegularOpen::Unreadable;
    }
    return RegularOpen::Opened;
#else
    // A named pipe would hold the open until some other program writes into it: opened
    // without waiting, and refused unless it is a plain file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        systemText = qt_error_string(errno);
        return RegularOpen::Unreadable;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return RegularOpen::NotRegular;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        systemText = file.errorString();
        return RegularOpen::Unreadable;
    }
    return RegularOpen::Opened;
#endif
}

} // namespace hov
