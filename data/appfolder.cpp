#include "data/appfolder.h"

#include "data/bidi.h"
#include "data/platform/durability.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace hov {

namespace {

const QString kSettingName = QStringLiteral("HOV-480/data-folder.txt");
const QString kFolderName = QStringLiteral("HOV-480");
// Where the installed shared files lie, seen from the programs' folder: the Debian package's
// <prefix>/lib/hov480 and <prefix>/share/hov480; the Resources folder of the macOS bundle;
// the program's own folder as a Windows installer lays it out.
#if defined(Q_OS_MACOS)
const QString kSharedFromProgram = QStringLiteral("/../Resources");
#elif defined(Q_OS_WIN)
const QString kSharedFromProgram = QString();
#else
const QString kSharedFromProgram = QStringLiteral("/../../share/hov480");
#endif

// The first line that is neither empty nor a comment.
QString firstSettingLine(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            return line;
    }
    return {};
}

// A template copied into a new file made 0600 at its creation; an existing file is never
// touched.
QString copyTemplate(const QString& source, const QString& target, QFile::Permissions rights) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("فايل الگوي %1 خوانده نشد.").arg(isolatedPath(source));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, rights))
        return QStringLiteral("فايل %1 ساخته نشد.").arg(isolatedPath(target));
    const QByteArray bytes = in.readAll();
    if (out.write(bytes) != bytes.size() || !out.flush() || !syncToDisk(out.handle())) {
        out.remove();
        return QStringLiteral("فايل %1 کامل نوشته نشد.").arg(isolatedPath(target));
    }
    return {};
}

} // namespace

AppFolder AppFolder::ofExecutable() {
    return AppFolder(QCoreApplication::applicationDirPath());
}

Installation Installation::ofThisSystem() {
    Installation i;
    i.programFolder = QCoreApplication::applicationDirPath();
    i.sharedFolder = QDir::cleanPath(i.programFolder + kSharedFromProgram);
    i.userDataFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + kFolderName;
    i.namedDataFolder = hov::namedDataFolder();
    i.backupFolder =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/') + kFolderName;
    return i;
}

QString namedDataFolder() {
    // The user's file comes first, then the system's (/etc/xdg) for the whole clinic.
    for (const QString& file : QStandardPaths::locateAll(QStandardPaths::GenericConfigLocation, kSettingName)) {
        const QString line = firstSettingLine(file);
        if (!line.isEmpty())
            return QDir::cleanPath(line);
    }
    return {};
}

QString userDataFolderSettingFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           kSettingName;
}

QString storeNamedDataFolder(const QString& folder) {
    const QString file = userDataFolderSettingFile();
    QSaveFile out(file);
    if (!QDir().mkpath(QFileInfo(file).path()) || !out.open(QIODevice::WriteOnly) ||
        out.write(QDir::cleanPath(folder).toUtf8() + '\n') < 0 || !out.commit())
        return QStringLiteral("فايل تنظيم %1 نوشته نشد.").arg(isolatedPath(file));
    return {};
}

AppFolder chooseAppFolder(const Installation& installation) {
    const QString& program = installation.programFolder;
    const QFileInfo beside(program + QLatin1Char('/') + AppFolder::kSubjectDatabaseName);
    if (beside.exists() && QFileInfo(program).isWritable())
        return AppFolder(AppFolder::Places{program, program, program, installation.backupFolder});
    // An installed program; or an unpacked folder the user may not write, whose files then
    // serve as the templates.
    const QString shared = QFileInfo::exists(installation.sharedFolder + QStringLiteral("/dab.adz"))
                               ? installation.sharedFolder
                               : program;
    const QString data =
        installation.namedDataFolder.isEmpty() ? installation.userDataFolder : installation.namedDataFolder;
    return AppFolder(AppFolder::Places{data, program, shared, installation.backupFolder});
}

bool isNewDataFolder(const AppFolder& folder) {
    return !QFileInfo::exists(folder.subjectDatabase()) && !QFileInfo::exists(folder.settingsDatabase());
}

bool makePrivateFolder(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (QFileInfo(absolute).isDir())
        return true;
    QDir().mkpath(QFileInfo(absolute).path());
    // Made by another at the same moment: there all the same.
    return QDir().mkdir(absolute, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
           QFileInfo(absolute).isDir();
}

QString makeDataFolder(const AppFolder& folder) {
    const QString shared = folder.sharedFolder();
    if (!makePrivateFolder(folder.path()) || !QDir().mkpath(folder.skinFolder()))
        return QStringLiteral("پوشه %1 ساخته نشد.").arg(isolatedPath(folder.skinFolder()));
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    // An empty folder the user made beforehand becomes private too.
    QFile::setPermissions(folder.path(), ownerOnly | QFile::ExeOwner);
    for (const QString& name : {AppFolder::kSubjectDatabaseName, AppFolder::kSettingsDatabaseName}) {
        const QString error = copyTemplate(shared + QLatin1Char('/') + name, folder.file(name), ownerOnly);
        if (!error.isEmpty())
            return error;
    }
    // The chosen theme: without it the default theme is used, so a failure here is none.
    if (!QFileInfo::exists(folder.skinNumberFile()))
        copyTemplate(shared + QStringLiteral("/skin/skin.txt"), folder.skinNumberFile(),
                     ownerOnly | QFile::ReadGroup | QFile::ReadOther);
    return {};
}

} // namespace hov
