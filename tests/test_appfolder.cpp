// Where the program's data lives: beside the program in a writable folder, else in the
// user's (or the clinic's) data folder over the installed shared files; the first start
// that makes the user's folder from the templates; the data-folder setting.
#include "data/appfolder.h"
#include "data/databasecheck.h"
#include "tests/support/testsupport.h"
#include "ui/main/firststart.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace hov;
using namespace hovtest;

namespace {

// Gives an empty array when the file cannot be opened, so two missing files compare equal.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parent folders are made first and that result is ignored. The function reports success only if
// every byte was written; the file is closed when f leaves scope.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// QtTest runs init() before each test function, so every function starts with fresh XDG folders.
class TestAppFolderPlaces : public QObject {
    Q_OBJECT
private slots:
    void init();
    void theDataLivesBesideAWritableProgramOnly_data();
    void theDataLivesBesideAWritableProgramOnly();
    void makingTheDataFolderCopiesTheTemplatesPrivately();
    void makingTheDataFolderNeverOverwrites();
    void privateFolders_data();
    void privateFolders();
    void theSettingNamesTheClinicFolder();
    void firstStartOffersTheThreeWays();

private:
    // Held by a unique_ptr so that init() can replace it; reassigning the pointer removes the
    // previous test's temporary folder.
    std::unique_ptr<QTemporaryDir> home_;
};

void TestAppFolderPlaces::init() {
    // The XDG folders of each test are its own.
    home_ = std::make_unique<QTemporaryDir>();
    // Points the per-user config, the system config list and the user data location into the
    // temporary folder. The data-folder setting files these tests read and write never touch the
    // real user's.
    qputenv("XDG_CONFIG_HOME", home_->filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", home_->filePath(QStringLiteral("etc-xdg")).toUtf8());
    qputenv("XDG_DATA_HOME", home_->filePath(QStringLiteral("data")).toUtf8());
}

// HOVDB.mdb beside the program and write access together put the data there, and the setting is
// then ignored. Shared files come from the program folder whenever it holds the databases, even an
// unwritable one, and otherwise from share/hov480. For example, "unpacked where the user may not
// write" expects data in the user's folder but norms beside the program.
void TestAppFolderPlaces::theDataLivesBesideAWritableProgramOnly_data() {
    QTest::addColumn<bool>("programHoldsDatabases");
    QTest::addColumn<bool>("programWritable");
    QTest::addColumn<bool>("sharedInstalled");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("data");   // "program", "user" or "named"
    QTest::addColumn<QString>("shared"); // "program" or "shared"
    QTest::newRow("build or unpacked folder") << true << true << false << "" << "program" << "program";
    QTest::newRow("unpacked, setting ignored") << true << true << true << "clinic" << "program" << "program";
    QTest::newRow("installed") << false << true << true << "" << "user" << "shared";
    QTest::newRow("installed, clinic folder") << false << true << true << "clinic" << "named" << "shared";
    QTest::newRow("unpacked where the user may not write") << true << false << false << "" << "user" << "program";
}

void TestAppFolderPlaces::theDataLivesBesideAWritableProgramOnly() {
    QFETCH(bool, programHoldsDatabases);
    QFETCH(bool, programWritable);
    QFETCH(bool, sharedInstalled);
    QFETCH(QString, named);
    QFETCH(QString, data);
    QFETCH(QString, shared);
    // Root ignores permission bits, so the read-only program folder would stay writable and the
    // row's expectation would not hold.
    if (!programWritable && ::geteuid() == 0)
        QSKIP("root writes every folder");
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("lib/hov480"));
    QVERIFY(QDir().mkpath(program));
    if (programHoldsDatabases)
        QVERIFY(writeFile(program + QStringLiteral("/HOVDB.mdb"), "x"));
    if (sharedInstalled)
        QVERIFY(writeFile(root.filePath(QStringLiteral("share/hov480/dab.adz")), "x"));
    // Owner read and execute only: the folder can be listed and entered but not written.
    if (!programWritable)
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));

    // Every place is set from root, so chooseAppFolder looks at no real system path.
    Installation i;
    i.programFolder = program;
    i.sharedFolder = root.filePath(QStringLiteral("share/hov480"));
    i.userDataFolder = root.filePath(QStringLiteral("home/.local/share/HOV-480"));
    i.namedDataFolder = named.isEmpty() ? QString() : root.filePath(named);
    i.backupFolder = root.filePath(QStringLiteral("home/Documents/HOV-480"));
    const AppFolder f = chooseAppFolder(i);
    // Write access is restored before any QCOMPARE can return early on failure, so QTemporaryDir
    // can still delete the folder.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Turns the row's word into a path; "installed, clinic folder", for example, expects
    // root/clinic.
    const QString expectedData = data == QLatin1String("program") ? program
                                 : data == QLatin1String("user")  ? i.userDataFolder
                                                                  : i.namedDataFolder;
    QCOMPARE(f.path(), expectedData);
    QCOMPARE(f.subjectDatabase(), expectedData + QStringLiteral("/HOVDB.mdb"));
    QCOMPARE(f.skinNumberFile(), expectedData + QStringLiteral("/skin/skin.txt"));
    const QString expectedShared = shared == QLatin1String("program") ? program : i.sharedFolder;
    QCOMPARE(f.normsDatabase(), expectedShared + QStringLiteral("/dab.adz"));
    QCOMPARE(f.skinFile(7), expectedShared + QStringLiteral("/skin/7.skn"));
    // Program files come from the program folder in every row.
    QCOMPARE(f.programFile(QStringLiteral("Hovupdate")), program + QStringLiteral("/Hovupdate"));
    // Backups go where the user finds them, never into the program's folder.
    QCOMPARE(f.backupFolder(), i.backupFolder);
}

void TestAppFolderPlaces::makingTheDataFolderCopiesTheTemplatesPrivately() {
    TestAppFolder templates;
    QVERIFY(templates.isValid());
    QTemporaryDir home;
    // The data folder does not exist yet; the template folder serves as the source of the copied
    // files.
    const AppFolder f(AppFolder::Places{home.filePath(QStringLiteral(".local/share/HOV-480")),
                                        templates.path(), templates.path(),
                                        home.filePath(QStringLiteral("Documents/HOV-480"))});
    // isNewDataFolder turns false once the folder is made; makeDataFolder's empty string means no
    // error.
    QVERIFY(isNewDataFolder(f));
    QCOMPARE(makeDataFolder(f), QString());
    QVERIFY(!isNewDataFolder(f));

    // All group and other bits. Each masked result must be empty, leaving the files and the folder
    // open to the owner only.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    for (const QString& name : {QStringLiteral("HOVDB.mdb"), QStringLiteral("Theme.adz")}) {
        QCOMPARE(bytesOf(f.file(name)), bytesOf(templates.path() + QLatin1Char('/') + name));
        QCOMPARE(QFile::permissions(f.file(name)) & others, QFile::Permissions());
    }
    QCOMPARE(QFile::permissions(f.path()) & others, QFile::Permissions());
    QCOMPARE(bytesOf(f.skinNumberFile()), bytesOf(templates.folder().skinNumberFile()));
    // The made folder passes the start-up check: norms and themes come from the shared files.
    QVERIFY(checkDatabaseFiles(f).isEmpty());
}

void TestAppFolderPlaces::makingTheDataFolderNeverOverwrites() {
    TestAppFolder templates;
    QVERIFY(templates.isValid());
    QTemporaryDir home;
    // Both the data folder and the backup folder are home.path(), which already exists.
    const AppFolder f(AppFolder::Places{home.path(), templates.path(), templates.path(), home.path()});
    // A subject database already there (its settings file lost): kept byte for byte.
    QVERIFY(writeFile(f.subjectDatabase(), "the clinic's records"));
    // A folder already holding HOVDB.mdb is not new. makeDataFolder is called anyway to show that
    // it refuses: the error names HOVDB.mdb, and the bytes written above are unchanged.
    QVERIFY(!isNewDataFolder(f));
    const QString error = makeDataFolder(f);
    QVERIFY(error.contains(QStringLiteral("HOVDB.mdb")));
    QCOMPARE(bytesOf(f.subjectDatabase()), QByteArray("the clinic's records"));
}

void TestAppFolderPlaces::privateFolders_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("made");
    QTest::addColumn<int>("mode"); // of the folder afterwards; 0: none there
    // mode is octal. "open" already exists with 0755 and is left as it is. A regular file at the
    // path, or above it, means nothing is made.
    QTest::newRow("new, its parents missing") << QStringLiteral("Documents/HOV-480") << true << 0700;
    QTest::newRow("there already: left open") << QStringLiteral("open") << true << 0755;
    QTest::newRow("a file in the way") << QStringLiteral("file") << false << 0;
    QTest::newRow("under a file") << QStringLiteral("file/HOV-480") << false << 0;
}

void TestAppFolderPlaces::privateFolders() {
    QFETCH(QString, path);
    QFETCH(bool, made);
    QFETCH(int, mode);
    QTemporaryDir home;
    // The fixtures for every row: "open" with mode 0755 and a regular file named "file".
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                               QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                               QFile::ExeOther));
    QVERIFY(writeFile(home.filePath(QStringLiteral("file")), "not a folder"));
    const QString folder = home.filePath(path);
    QCOMPARE(makePrivateFolder(folder), made);
    QCOMPARE(QFileInfo(folder).isDir(), mode != 0);
    // The user bits are masked off because they describe the running user rather than the folder.
    // The expected mode is spread into Qt's owner, group and other nibbles. For example, 0755
    // gives owner 7 at bits 12–14, group 5 at 4–6 and other 5 at 0–2; 0700 gives ReadOwner,
    // WriteOwner and ExeOwner only.
    if (mode != 0)
        QCOMPARE(QFileInfo(folder).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::Permissions::fromInt(((mode >> 6 & 7) << 12) | ((mode >> 3 & 7) << 4) | (mode & 7)));
}

void TestAppFolderPlaces::theSettingNamesTheClinicFolder() {
    // init() left no setting file in either XDG folder, so no folder is named.
    QCOMPARE(namedDataFolder(), QString());
    // The system's file names the clinic's folder for everyone; comments are skipped.
    QVERIFY(writeFile(home_->filePath(QStringLiteral("etc-xdg/HOV-480/data-folder.txt")),
                      "# the clinic's shared folder\n\n/srv/clinic/HOV-480/\n"));
    // Comment and blank lines are skipped, and the trailing slash is dropped.
    QCOMPARE(namedDataFolder(), QStringLiteral("/srv/clinic/HOV-480"));
    // A user's own choice comes first.
    QCOMPARE(storeNamedDataFolder(QStringLiteral("/home/u/clinic")), QString());
    QCOMPARE(userDataFolderSettingFile(), home_->filePath(QStringLiteral("config/HOV-480/data-folder.txt")));
    QCOMPARE(namedDataFolder(), QStringLiteral("/home/u/clinic"));
}

void TestAppFolderPlaces::firstStartOffersTheThreeWays() {
    TestAppFolder templates;
    QVERIFY(templates.isValid());
    QTemporaryDir home;
    const AppFolder own(AppFolder::Places{home.filePath(QStringLiteral("own")), templates.path(),
                                          templates.path(), home.filePath(QStringLiteral("backups"))});
    ScriptedDialogs dialogs;
    ScopedServices services(&dialogs);
    // The order matches the button indices of the first-start box: Make 0, Choose 1, Leave 2.
    enum { Make, Choose, Leave };

    // Leaving makes nothing. The box names the folder; Enter makes it, Escape leaves.
    dialogs.queueChoice(Leave);
    // Leaving gives an empty optional and creates no folder.
    QVERIFY(!offerDataFolder(own));
    QVERIFY(!QFileInfo::exists(own.path()));
    QCOMPARE(dialogs.shown.size(), 1);
    const Shown box = dialogs.shown.front();
    QCOMPARE(box.kind, QStringLiteral("choice"));
    QCOMPARE(box.caption, kFirstStartCaption);
    QVERIFY(box.text.contains(own.path()));
    QCOMPARE(box.choices, QStringList({QStringLiteral("ساختن پوشه تازه"), QStringLiteral("انتخاب پوشه موجود..."),
                                       QStringLiteral("خروج")}));
    QCOMPARE(box.preset, int(Make));
    QCOMPARE(box.escape, int(Leave));

    // An existing clinic folder, chosen by its HOVDB.mdb, is used and remembered; a file
    // dialog left without a choice goes nowhere.
    TestAppFolder clinic;
    dialogs.queueChoice(Choose);
    // An empty path is the file dialog closed without a choice; nothing is remembered.
    dialogs.queueFile(QString());
    QVERIFY(!offerDataFolder(own));
    QCOMPARE(namedDataFolder(), QString());
    dialogs.queueChoice(Choose);
    dialogs.queueFile(clinic.folder().subjectDatabase());
    // The clinic folder is chosen through its HOVDB.mdb. The result keeps own's shared files, as
    // the normsDatabase comparison shows, and the choice is stored as the named data folder.
    const std::optional<AppFolder> chosen = offerDataFolder(own);
    QVERIFY(chosen);
    QCOMPARE(chosen->path(), clinic.path());
    QCOMPARE(chosen->normsDatabase(), own.normsDatabase());
    QCOMPARE(namedDataFolder(), clinic.path());
    // Choosing an existing folder never creates own.
    QVERIFY(!QFileInfo::exists(own.path()));

    // A new folder is made from the templates.
    dialogs.clear();
    dialogs.queueChoice(Make);
    const std::optional<AppFolder> made = offerDataFolder(own);
    QVERIFY(made);
    QCOMPARE(made->path(), own.path());
    QVERIFY(checkDatabaseFiles(*made).isEmpty());
    QCOMPARE(dialogs.shown.size(), 1); // no error on the way

    // A folder that cannot be made is said so, naming it, and the start goes no further.
    QVERIFY(writeFile(home.filePath(QStringLiteral("blocked")), "a file where the folder would go"));
    const AppFolder blocked(AppFolder::Places{home.filePath(QStringLiteral("blocked/own")), templates.path(),
                                              templates.path(), home.filePath(QStringLiteral("backups"))});
    dialogs.clear();
    dialogs.queueChoice(Make);
    QVERIFY(!offerDataFolder(blocked));
    // First the choice box, then the error message.
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.shown.back().kind, QStringLiteral("message"));
    QVERIFY(dialogs.shown.back().text.startsWith(QStringLiteral("پوشه داده ها ساخته نشد.")));
    QVERIFY(dialogs.shown.back().text.contains(blocked.path()));
    // Every queued answer was consumed: five choices and two files.
    QVERIFY(dialogs.allAnswersUsed());
}

QTEST_MAIN(TestAppFolderPlaces)
#include "test_appfolder.moc"
