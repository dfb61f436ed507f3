#pragma once

#include <QDir>
#include <QString>
#include <utility>

namespace hov {

// The folders the program works with and the names of every file in them. Everything that
// touches a file takes one of these, so a test can run the whole program in a temporary
// folder.
//
// A build folder, the unpacked .tar.gz folder and a test's copy keep everything in one
// folder (the one-path constructor). An installed program keeps its data apart: the
// subject and settings databases and the chosen theme in the user's (or the clinic's)
// data folder, the norms, the themes and the template databases in the installed shared
// folder, the programs in their own, and backups in the user's documents (docs/install.md).
class AppFolder {
public:
    struct Places {
        QString data;    // HOVDB.mdb, Theme.adz, skin/skin.txt
        QString program; // HOV-480, Hovupdate, update-server.txt
        QString shared;  // dab.adz, skin/N.skn, the template databases
        QString backups; // where the backup window proposes to write
    };

    explicit AppFolder(QString path)
        : AppFolder(Places{path, path, path, path + QStringLiteral("/Back")}) {}
    explicit AppFolder(const Places& places)
        : path_(QDir::cleanPath(places.data)), program_(QDir::cleanPath(places.program)),
          shared_(QDir::cleanPath(places.shared)), backups_(QDir::cleanPath(places.backups)) {}

    // Everything in the folder of the running executable.
    static AppFolder ofExecutable();

    // The data folder.
    const QString& path() const { return path_; }
    QString file(const QString& name) const { return path_ + QLatin1Char('/') + name; }
    const QString& programFolder() const { return program_; }
    QString programFile(const QString& name) const { return program_ + QLatin1Char('/') + name; }
    const QString& sharedFolder() const { return shared_; }

    QString subjectDatabase() const { return file(kSubjectDatabaseName); }
    QString settingsDatabase() const { return file(kSettingsDatabaseName); }
    QString normsDatabase() const { return shared_ + QStringLiteral("/dab.adz"); }
    // The theme chosen (skin.txt) is the data folder's; the themes themselves are shared.
    QString skinFolder() const { return file(QStringLiteral("skin")); }
    QString skinNumberFile() const { return skinFolder() + QStringLiteral("/skin.txt"); }
    QString skinFile(int number) const {
        return shared_ + QStringLiteral("/skin/") + QString::number(number) + QStringLiteral(".skn");
    }
    const QString& backupFolder() const { return backups_; }
    // The operator's password (its hash), private to the user: data/operatorpassword.h.
    QString operatorPasswordFile() const { return file(QStringLiteral("operator-password")); }

    static inline const QString kSubjectDatabaseName = QStringLiteral("HOVDB.mdb");
    static inline const QString kSettingsDatabaseName = QStringLiteral("Theme.adz");

private:
    QString path_;
    QString program_;
    QString shared_;
    QString backups_;
};

// Where a run of the program finds its folders.
struct Installation {
    QString programFolder;  // the running executable's folder
    QString sharedFolder;   // the installed shared files (may not exist: not installed)
    QString userDataFolder; // the per-user default under the XDG data folder
    QString namedDataFolder; // named by the data-folder setting; empty when none
    QString backupFolder;   // in the user's documents folder

    // This system's: the executable's folder, ../../share/hov480 beside it, the XDG
    // folders and the setting (the user's data-folder.txt, else the system's).
    static Installation ofThisSystem();
};

// The data folder's setting: "HOV-480/data-folder.txt" under the XDG configuration folders
// (the user's ~/.config first, then /etc/xdg), one line naming a folder. Lines starting
// with # are comments. Empty when no file names one.
QString namedDataFolder();
QString userDataFolderSettingFile();
// Writes the user's setting (through a temporary file); an error text, empty on success.
QString storeNamedDataFolder(const QString& folder);

// The folders of a run: the data beside the program when the program's folder holds the
// databases and may be written (a build folder, the unpacked .tar.gz folder); otherwise the
// named data folder, or the user's own, over the installed shared files.
AppFolder chooseAppFolder(const Installation& installation);

// True when the data folder holds neither database: a user's first start. A folder with
// one of them is not new; the start-up check names what is missing.
bool isNewDataFolder(const AppFolder& folder);

// Makes a folder only its owner may open (0700 from its making; missing folders above it are
// made as usual). A folder already there is left as it is. False when there is no folder
// at the path afterwards.
bool makePrivateFolder(const QString& path);

// Makes the data folder from the installed templates: the folder (0700), HOVDB.mdb and
// Theme.adz (0600 from the start) and skin/skin.txt. Never overwrites a file that is
// there. An error text naming the file, empty on success.
QString makeDataFolder(const AppFolder& folder);

} // namespace hov
