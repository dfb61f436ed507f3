#include "data/platform/replacefile.h"

#include <QFile>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QDir>
#include <windows.h>
#else
#include <filesystem>
#include <system_error>
#endif

namespace hov {

QString replaceFile(const QString& from, const QString& to) {
#ifdef Q_OS_WIN
    // Written through: the new entry is on the disk when the call returns. A target held
    // open by another program (without sharing deletion) is not replaced.
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return qt_error_string(static_cast<int>(GetLastError()));
#else
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()), ec);
    return ec ? QString::fromStdString(ec.message()) : QString();
#endif
}

} // namespace hov
