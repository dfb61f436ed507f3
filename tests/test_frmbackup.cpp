// The backup window: its controls, the proposed name, backup and restore with their
// questions and messages in order, the check that keeps a bad file from replacing the
// subject database, the guard while a copy runs, and the ways out.
#include "data/backup.h"
#include "data/subjectdb.h"
#include "tests/support/diskfaults.h"
#include "tests/support/otherprogram.h"
#include "tests/support/testsupport.h"
#include "ui/backup/frmbackup.h"
#include "ui/kit/fonts.h"
#include "ui/kit/navigator.h"
#include "ui/kit/realdialogs.h"
#include "ui/kit/version.h"
#include "ui/main/exitpro.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include <algorithm>
#include <sys/stat.h>

using namespace hov;

namespace {

// The heading that every failed backup or refused restore message begins with; the tests expect a
// newline and then a reason after it.
const QString kCopyFailed = QStringLiteral("اشکال در ايجاد نسخه پشتيباني");

// Counts the program-end requests made while it lives by installing a handler in nav; the
// destructor clears the handler so a later test cannot count into a destroyed object.
struct Navigation {
    int ends = 0;
    Navigation() {
        nav::setEndProgramHandler([this] { ++ends; });
    }
    ~Navigation() { nav::setEndProgramHandler({}); }
};

// A file that cannot be opened reads as an empty array, so a missing file and a 0-byte file
// compare equal here.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only if every byte was written; with empty bytes it creates or truncates the file and still
// returns true, since write returns 0 and the size is 0.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Runs statements on a database file of the test's own (fixtures only).
bool execOn(const QString& path, const QStringList& statements) {
    // The static counter gives each call its own connection name, so two calls never share or
    // replace a registered QSqlDatabase connection.
    static int n = 0;
    const QString name = QStringLiteral("fixture-%1").arg(++n);
    bool ok = true;
    {
        // The inner scope destroys db and every query before removeDatabase runs, because Qt warns
        // when a connection is removed while handles to it still exist.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        for (const QString& sql : statements) {
            QSqlQuery q(db);
            // After the first failing statement ok stays false and the remaining statements are
            // skipped, so the result reports whether all of them ran.
            if (ok && !q.exec(sql)) {
                qWarning() << sql << q.lastQuery();
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// What a database file holds, as the sqlite3 tool writes it out: two files with the same
// text hold the same tables, rows and values, however their pages lie.
QString dumpOf(const QString& path) {
    // Waits up to 60 seconds; if sqlite3 cannot be started or fails, the text is empty.
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), path, QStringLiteral(".dump")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The files of the application folder other than the program's own: a leftover
// temporary file or an unexpected safety copy shows here.
QStringList strayFiles(const QString& folder) {
    // QDir::Hidden lets dot files such as a leftover journal or temporary file show up; only the
    // program's three own files are removed from the list.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const char* own : {"HOVDB.mdb", "Theme.adz", "dab.adz"})
        names.removeAll(QLatin1String(own));
    return names;
}

void press(Frmbackup* w, QPushButton* button) {
    hovtest::pressCopy(w, button);
}

// QDir returns an empty list when Back/ does not exist yet, so "no backups kept" and "no folder
// made" read the same.
QStringList backupsIn(const AppFolder& folder) {
    return QDir(folder.backupFolder()).entryList(QDir::Files | QDir::Hidden);
}

// A window test: folder, services, a clock at 23 Bahman 1402, 14:35, program ends counted.
struct Fixture : hovtest::WindowFixture {
    Navigation navigation;
    QList<Dialogs::Icon> icons;
    Fixture() {
        // The seconds count: the name of the copy kept on a restore shows 14.35.20, while the
        // proposed backup name drops them.
        clock.time = QDateTime(QDate(2024, 2, 12), QTime(14, 35, 20));
        // Recorded once per shown dialog, so icons[i] belongs to dialogs.shown[i].
        dialogs.onShow = [this](const hovtest::Shown&) { icons << dialogs.lastIcon; };
    }
    // The caller owns the window; tests hold it in a QScopedPointer, or in a QPointer when the
    // window deletes itself on the way out.
    Frmbackup* open() {
        auto* w = new Frmbackup(app.folder());
        w->show();
        return w;
    }
    QString database() const { return app.folder().subjectDatabase(); }
    // kind, caption and text of everything shown, in order.
    QList<QStringList> shownList() const {
        QList<QStringList> out;
        for (const hovtest::Shown& s : dialogs.shown)
            out << QStringList{s.kind, s.caption, s.text};
        return out;
    }
    // Every Yes/No box shown answers No to Enter: an Enter too many replaces no file.
    bool questionsDefaultToNo() const {
        return std::all_of(dialogs.shown.begin(), dialogs.shown.end(), [](const hovtest::Shown& s) {
            return s.kind != QLatin1String("yesno") || s.defaultNo;
        });
    }
};

} // namespace

// Every slot builds its own Fixture, so no test sees another test's folder, clock, queued answers
// or end count.
class TestFrmbackup : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all the slots.
    void initTestCase() { installFonts(); }
    void windowAsDesigned();
    void fileDialogs_data();
    void fileDialogs();
    void backupFolderThatCannotBeMade();
    void backupQuestionsAndMessages();
    void backupFailures_data();
    void backupFailures();
    void restoreQuestionsAndMessages();
    void restoreOfBadFiles_data();
    void restoreOfBadFiles();
    void restoreThatCannotReplaceTheDatabase();
    void copyKeepsTheWindowResponsiveAndGuarded();
    void copyIsNeitherStartedTwiceNorLeftHalfDone_data();
    void copyIsNeitherStartedTwiceNorLeftHalfDone();
    void everyWayOutEndsTheProgram_data();
    void everyWayOutEndsTheProgram();
    void exitWindowLeadsHereWhenTicked();
    void fileFilterForQtDialogs_data();
    void fileFilterForQtDialogs();
    void screenshot();
};

void TestFrmbackup::windowAsDesigned() {
    Fixture f;
    QScopedPointer<Frmbackup> w(f.open());
    QCOMPARE(w->windowTitle(), QStringLiteral("Back up ...  Reastor"));
    QCOMPARE(w->size(), QSize(495, 200));
    QCOMPARE(w->b1->text(), QStringLiteral("---"));
    QCOMPARE(w->b2->text(), QStringLiteral("---"));
    QCOMPARE(w->VisualButtonEx2->text(), QStringLiteral("BACKUP"));
    QCOMPARE(w->VisualButtonEx3->text(), QStringLiteral("REASTOR"));
    QCOMPARE(w->Command3->text(), QStringLiteral("راهنما"));
    QCOMPARE(w->Command1->text(), QStringLiteral("خروج"));
    // The fixture clock turned into the Persian calendar as year.month.day.
    QCOMPARE(w->Label1->text(), QStringLiteral("1402.11.23"));
    QCOMPARE(w->Label3->text(), w->Label1->text());
    // Label3 holds the same date but is never shown.
    QVERIFY(!w->Label3->isVisible());
    QCOMPARE(w->Label2->text(), QStringLiteral("14.35"));
    // The clock label is refreshed by this one-second timer.
    QCOMPARE(w->Timer1->interval(), 1000);
    // Moving the clock on makes the next tick write the new time; the hour has no leading zero but
    // the minutes keep two digits, so 9:05 reads "9.05".
    f.clock.time = QDateTime(QDate(2024, 2, 12), QTime(9, 5));
    // Waits up to three seconds so at least one tick of the 1000 ms timer has passed.
    QTRY_COMPARE_WITH_TIMEOUT(w->Label2->text(), QStringLiteral("9.05"), 3000);
    // The date stays the window's own.
    QCOMPARE(w->Label1->text(), QStringLiteral("1402.11.23"));

    // The help panel starts hidden; Command3 shows it over the window and Command2 hides it again.
    QVERIFY(!w->Frame1->isVisible());
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QVERIFY(w->Frame1->isVisible());
    QCOMPARE(w->Frame1->geometry(), QRect(78, 3, 369, 192));
    QVERIFY(w->Text3->isReadOnly());
    QCOMPARE(w->Text3->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    const QString help = w->Text3->toPlainText();
    for (const char* point :
         {"BACKUP", "REASTOR", "Documents", "نسخه پشتيبان تهيه گرديد", "درايو سيستم", "پيش از بازيابي"})
        QVERIFY2(help.contains(QString::fromUtf8(point)), point);
    QCOMPARE(w->Command2->text(), QStringLiteral("خروج"));
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    QVERIFY(!w->Frame1->isVisible());
    QVERIFY(w->isVisible());
    // Closing the help panel leaves the window open and asks for no program end.
    QCOMPARE(f.navigation.ends, 0);
}

void TestFrmbackup::fileDialogs_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("name");
    // The proposed name uses the window's date and the click's hour and minute, with the seconds
    // left out: 14:35:41 gives "14.35".
    QTest::newRow("14:35") << QTime(14, 35, 41)
                           << QStringLiteral("HOV-Longformدر تاريخ1402.11.23 ساعت)14.35).mdbB");
    QTest::newRow("9:05") << QTime(9, 5, 2)
                          << QStringLiteral("HOV-Longformدر تاريخ1402.11.23 ساعت)9.05).mdbB");
}

void TestFrmbackup::fileDialogs() {
    QFETCH(QTime, time);
    QFETCH(QString, name);
    Fixture f;
    // The window opened the day before midnight passed; the date is the window's.
    QScopedPointer<Frmbackup> w(f.open());
    // The clock is moved to the next day after the window opened, yet the expected names still
    // carry 1402.11.23.
    f.clock.time = QDateTime(QDate(2024, 2, 13), time);
    const QString back = f.app.folder().backupFolder();
    // Back/ is not made up front; the first press of b1 creates it.
    QVERIFY(!QFileInfo::exists(back));

    // An empty answer acts as a cancelled dialog.
    f.dialogs.queueFile(QString()); // cancelled
    QTest::mouseClick(w->b1, Qt::LeftButton);
    QVERIFY(QFileInfo(back).isDir());
    // The backups' folder is the owner's alone from its making.
    QCOMPARE(QFile::permissions(back) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(f.dialogs.shown.last().kind, QStringLiteral("save"));
    // The save dialog's caption carries the full proposed path in Back/; its text is the filter in
    // the program's own "name |pattern" form.
    QCOMPARE(f.dialogs.shown.last().caption, back + QLatin1Char('/') + name);
    QCOMPARE(f.dialogs.shown.last().text, QStringLiteral("Database Backup |*.mdbB"));
    // A cancelled dialog leaves the path box empty.
    QCOMPARE(w->Text1->text(), QString());
    f.dialogs.queueFile(back + QLatin1Char('/') + name);
    QTest::mouseClick(w->b1, Qt::LeftButton);
    // The chosen path is shown with the platform's native separators.
    QCOMPARE(w->Text1->text(), QDir::toNativeSeparators(back + QLatin1Char('/') + name));

    f.dialogs.queueFile(QString());
    QTest::mouseClick(w->b2, Qt::LeftButton);
    QCOMPARE(f.dialogs.shown.last().kind, QStringLiteral("open"));
    // The open dialog starts in Back/ itself, with no file proposed.
    QCOMPARE(f.dialogs.shown.last().caption, back);
    QCOMPARE(f.dialogs.shown.last().text, QStringLiteral("Database Backup |*.mdbB"));
    QCOMPARE(w->Text2->text(), QString());
    f.dialogs.queueFile(back + QStringLiteral("/x.mdbB"));
    QTest::mouseClick(w->b2, Qt::LeftButton);
    QCOMPARE(w->Text2->text(), QDir::toNativeSeparators(back + QStringLiteral("/x.mdbB")));
    // Every queued answer was taken, so no dialog was skipped.
    QVERIFY(f.dialogs.allAnswersUsed());
}

// A file named Back where the folder should be: the operator hears of it, and the dialog
// still opens, in the program's folder.
void TestFrmbackup::backupFolderThatCannotBeMade() {
    Fixture f;
    // A plain file named like Back/ makes creating the folder fail.
    QVERIFY(writeFile(f.app.folder().backupFolder(), "not a folder"));
    QScopedPointer<Frmbackup> w(f.open());
    f.dialogs.queueFile(QString());
    QTest::mouseClick(w->b2, Qt::LeftButton);
    // A warning first, then the open dialog, which starts in the program's folder instead of
    // Back/.
    QCOMPARE(f.dialogs.shown.size(), 2);
    QCOMPARE(f.dialogs.shown[0].caption, QStringLiteral("Error"));
    QVERIFY(f.dialogs.shown[0].text.contains(QStringLiteral("ساخته نشد")));
    QCOMPARE(f.icons[0], Dialogs::Icon::Warning);
    QCOMPARE(f.dialogs.shown[1].kind, QStringLiteral("open"));
    QCOMPARE(f.dialogs.shown[1].caption, f.app.path());
}

void TestFrmbackup::backupQuestionsAndMessages() {
    Fixture f;
    QScopedPointer<Frmbackup> w(f.open());
    // The target sits in the program folder, so strayFiles at the end shows every backup made
    // there.
    const QString target = f.app.path() + QStringLiteral("/old.mdbB");
    const QByteArray earlier(300000, 'x'); // longer than the database
    QVERIFY(writeFile(target, earlier));

    // Empty path.
    press(w.data(), w->VisualButtonEx2);
    // Existing target, No.
    w->Text1->setText(target);
    f.dialogs.queueYesNo(false);
    press(w.data(), w->VisualButtonEx2);
    // The No answer leaves the old file byte for byte; expected shows that a message still follows
    // it.
    QCOMPARE(readFile(target), earlier);
    QCOMPARE(f.navigation.ends, 0);
    // Existing target, Yes: replaced whole by a copy of what HOVDB.mdb holds.
    const QString database = dumpOf(f.database());
    // Proves the dump worked, so the later dump comparisons are not between two empty texts.
    QVERIFY(database.contains(QStringLiteral("CREATE TABLE")));
    f.dialogs.queueYesNo(true);
    press(w.data(), w->VisualButtonEx2);
    QCOMPARE(dumpOf(target), database);
    // The copy must also pass the same check a restore applies.
    QVERIFY(checkSubjectDatabase(target).ok);
    // Each successful backup asks once for the program to end.
    QCOMPARE(f.navigation.ends, 1);
    // A new file: no question.
    w->Text1->setText(f.app.path() + QStringLiteral("/new.mdbB"));
    // No queued answer: a target that does not exist must not raise the replace question.
    press(w.data(), w->VisualButtonEx2);
    QCOMPARE(dumpOf(f.app.path() + QStringLiteral("/new.mdbB")), database);
    QCOMPARE(f.navigation.ends, 2);

    const QString title = kProgramTitle;
    // In order: the empty-path error, the question answered No and the message after it, the
    // question answered Yes and its success, and the success for the new file.
    const QList<QStringList> expected{
        {"message", "خطا", "لطفا مسير تهيه نسخه پشتيبان را وارد کنيد"},
        {"yesno", title,
         "فايل پشتيباني با اين نام قبلا ايجاد شده آيا ميخواهيد اين فايل را جايگزين کنيد؟"},
        {"message", title, "عدم موفقيت در تهيه نسخه پشتيبان"},
        {"yesno", title,
         "فايل پشتيباني با اين نام قبلا ايجاد شده آيا ميخواهيد اين فايل را جايگزين کنيد؟"},
        {"message", title, "نسخه پشتيبان تهيه گرديد"},
        {"message", title, "نسخه پشتيبان تهيه گرديد"},
    };
    QCOMPARE(f.shownList(), expected);
    QVERIFY(f.questionsDefaultToNo());
    // Only the empty-path error warns and only the message after the No answer carries the
    // information icon; questions and successes show none.
    QCOMPARE(f.icons, (QList<Dialogs::Icon>{Dialogs::Icon::Warning, Dialogs::Icon::None,
                                            Dialogs::Icon::Information, Dialogs::Icon::None,
                                            Dialogs::Icon::None, Dialogs::Icon::None}));
    // Only the two backups remain, with no temporary or journal file beside them.
    QCOMPARE(strayFiles(f.app.path()), (QStringList{"new.mdbB", "old.mdbB"}));
}

void TestFrmbackup::backupFailures_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("disk full") << "full";
    QTest::newRow("path is a folder") << "folder";
    QTest::newRow("folder gone") << "gone";
    QTest::newRow("database unreadable") << "no database";
}

// Each row makes one write fail and checks that the operator is told why, the window stays usable,
// and neither the old target nor HOVDB.mdb is touched.
void TestFrmbackup::backupFailures() {
    QFETCH(QString, fault);
    Fixture f;
    const QByteArray database = readFile(f.database());
    const QByteArray earlier(20000, 'e');
    // A 64 KB file system for "full" is smaller than the database, so the copy runs out of room;
    // other faults get 1 MB.
    hovtest::ScopedTmpfs disk(fault == "full" ? 64 * 1024 : 1024 * 1024);
    QTemporaryDir dir;
    QString folder = dir.path();
    std::unique_ptr<hovtest::ScopedFileSizeLimit> limit;
    // Only these two faults move to the mounted file system; when none could be mounted, "full"
    // falls back to the size limit below and "read-only" to folder permissions.
    if (fault == "read-only" || fault == "full") {
        if (disk.isMounted())
            folder = disk.path();
        else if (fault == "read-only" && ::geteuid() == 0)
            QSKIP("root writes into any folder, and no read-only file system can be mounted here");
    }
    QString target = folder + QStringLiteral("/old.mdbB");
    // The earlier file is written before the fault is set, so it exists for the replace question.
    QVERIFY(writeFile(target, earlier));
    bool question = true;
    if (fault == "read-only") {
        if (disk.isMounted())
            QVERIFY(disk.makeReadOnly());
        else
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    } else if (fault == "full" && !disk.isMounted()) {
        // Simulated: writes past 64 KB fail as on a full disk.
        limit = std::make_unique<hovtest::ScopedFileSizeLimit>(64 * 1024);
    } else if (fault == "folder") {
        // A folder as target: it does not count as an existing backup, so no question is queued.
        target = folder;
        question = false;
    } else if (fault == "gone") {
        // A subfolder that was never made, so the file does not exist and no question comes.
        target = folder + QStringLiteral("/gone/new.mdbB");
        question = false;
    } else if (fault == "no database") {
        // With the database gone the source cannot be read; old.mdbB still exists, so the question
        // still comes.
        QVERIFY(QFile::remove(f.database()));
    }
    QScopedPointer<Frmbackup> w(f.open());
    w->Text1->setText(target);
    if (question)
        f.dialogs.queueYesNo(true);
    press(w.data(), w->VisualButtonEx2);
    // The limit and the permissions are undone before the checks, so the test's own reads succeed
    // and QTemporaryDir can remove the folder.
    limit.reset();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const hovtest::Shown& last = f.dialogs.shown.last();
    QCOMPARE(last.kind, QStringLiteral("message"));
    QCOMPARE(last.caption, kProgramTitle);
    // The heading, a newline, then the reason; more than five characters must follow the heading.
    QVERIFY2(last.text.startsWith(kCopyFailed + QLatin1Char('\n')), qPrintable(last.text));
    QVERIFY(last.text.size() > kCopyFailed.size() + 5); // the reason follows
    // The system's words for a write that failed, in the details.
    if (fault == "read-only" || fault == "full")
        QVERIFY2(!last.details.isEmpty(), qPrintable(last.text));
    if (fault == "full")
        QVERIFY2(last.text.contains(QStringLiteral("\nديسک پر است")), qPrintable(last.text));
    // A failed copy is shown with the critical icon and does not end the program.
    QCOMPARE(f.icons.last(), Dialogs::Icon::Critical);
    QCOMPARE(f.navigation.ends, 0);
    QVERIFY(w->isVisible());
    // The controls the copy disabled are enabled again for another try.
    QVERIFY(w->VisualButtonEx2->isEnabled() && w->b1->isEnabled() && w->Text1->isEnabled());
    if (fault != "folder" && fault != "gone")
        QCOMPARE(readFile(folder + QStringLiteral("/old.mdbB")), earlier);
    // Only the earlier file stays in the folder: a failed copy leaves no partial or temporary
    // file.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"old.mdbB"});
    if (fault != "no database")
        QCOMPARE(readFile(f.database()), database);
}

void TestFrmbackup::restoreQuestionsAndMessages() {
    Fixture f;
    const AppFolder folder = f.app.folder();
    const QByteArray before = readFile(f.database());
    // A backup that holds one subject more than the database.
    QTemporaryDir dir;
    const QString backup = dir.filePath("b.mdbB");
    QVERIFY(QFile::copy(f.database(), backup));
    // The extra 'restored' row tells the restored database apart from the current one.
    QVERIFY(execOn(backup, {"INSERT INTO \"IDE\" (\"Code\") VALUES ('restored')"}));
    const QByteArray backupBytes = readFile(backup);

    QScopedPointer<Frmbackup> w(f.open());
    press(w.data(), w->VisualButtonEx3); // empty path
    w->Text2->setText(backup);
    // The No answer keeps the database and the window; expected shows the message that follows.
    f.dialogs.queueYesNo(false);
    press(w.data(), w->VisualButtonEx3);
    QCOMPARE(readFile(f.database()), before);
    QCOMPARE(f.navigation.ends, 0);
    QVERIFY(w->isVisible());
    f.dialogs.queueYesNo(true);
    press(w.data(), w->VisualButtonEx3);
    QCOMPARE(f.navigation.ends, 1);

    const QString title = kProgramTitle;
    const QList<QStringList> expected{
        {"message", "خطا", "لطفا مسير فايل مربوطه را وارد کنيد"},
        {"yesno", title, "آيا ميخواهيد اطلاعات را بازيابي کنيد؟"},
        {"message", title, "عدم موفقيت در بازيابي اطلاعات "},
        {"yesno", title, "آيا ميخواهيد اطلاعات را بازيابي کنيد؟"},
        {"message", title, "بازيابي اطلاعات انجام شد"},
    };
    QCOMPARE(f.shownList(), expected);
    QVERIFY(f.questionsDefaultToNo());
    QCOMPARE(f.icons.first(), Dialogs::Icon::Warning);
    // The database becomes exactly the backup's bytes.
    QCOMPARE(readFile(f.database()), backupBytes);
    QCOMPARE(SubjectDb(folder).codeExists(QStringLiteral("restored")), Lookup::Found);
    // The database as it was is kept in Back/, named with the restore's date and time.
    const QStringList kept = backupsIn(folder);
    // The kept copy's name carries the restore's date and time with seconds: 14:35:20 gives
    // "14.35.20".
    QCOMPARE(kept,
             QStringList{QStringLiteral("HOVDB پيش از بازيابي 1402.11.23 ساعت 14.35.20.mdbB")});
    // The kept copy holds the database exactly as it was before the restore.
    QCOMPARE(readFile(folder.backupFolder() + QLatin1Char('/') + kept.first()), before);
    // No journal or temporary file is left beside HOVDB.mdb.
    QCOMPARE(strayFiles(f.app.path()), QStringList());
}

// Each row is a file offered for restore; "refused" ones must leave HOVDB.mdb byte for
// byte as it was, "restored" ones must replace it by exactly their bytes.
void TestFrmbackup::restoreOfBadFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("restores");
    QTest::addColumn<QString>("reason"); // a piece of the Persian reason, for refusals
    // Decides the expectation for the unreadable file from the effective user at run time.
    const bool root = ::geteuid() == 0;
    QTest::newRow("empty file") << "empty" << false << "خالي";
    QTest::newRow("0-byte .mdbB") << "empty.mdbB" << false << "خالي";
    // An empty reason is contained in any text, so these rows check only the heading and the
    // unchanged database.
    QTest::newRow("truncated to half") << "half" << false << "";
    QTest::newRow("truncated to its header") << "header" << false << "";
    QTest::newRow("SQLite header, then noise") << "magic noise" << false << "";
    QTest::newRow("damaged pages") << "damaged" << false << "آسيب";
    QTest::newRow("another program's SQLite file") << "foreign" << false << "جدول IDE";
    QTest::newRow("Theme.adz") << "Theme.adz" << false << "جدول IDE";
    QTest::newRow("dab.adz") << "dab.adz" << false << "جدول IDE";
    QTest::newRow("IDE missing") << "drop IDE" << false << "جدول IDE";
    QTest::newRow("Answer1 missing") << "drop Answer1" << false << "جدول Answer1";
    QTest::newRow("Answer2 missing") << "drop Answer2" << false << "جدول Answer2";
    QTest::newRow("Answer3 missing") << "drop Answer3" << false << "جدول Answer3";
    QTest::newRow("QUS missing") << "drop QUS" << false << "جدول QUS";
    QTest::newRow("Theme missing") << "drop Theme" << false << "جدول Theme";
    QTest::newRow("IDE without a scale column") << "no Fe" << false << "ستون Fe";
    QTest::newRow("Answer2 without item 200") << "no 200" << false << "ستون 200";
    QTest::newRow("Answer3 is a view") << "view" << false << "جدول Answer3";
    QTest::newRow("text file renamed .mdbB") << "text" << false << "نيست";
    QTest::newRow("picture renamed .mdbB") << "png" << false << "نيست";
    QTest::newRow("a folder") << "folder" << false << "پوشه";
    QTest::newRow("file gone") << "gone" << false << "پيدا نشد";
    // Opening one for reading would wait for a writer for good.
    QTest::newRow("named pipe") << "pipe" << false << "يک فايل معمولي نيست";
    QTest::newRow("a -journal beside it") << "journal" << false << "candidate.mdbB-journal";
    // Root reads any file; anyone else is refused.
    QTest::newRow("no read permission") << "unreadable" << root << "خوانده نشد";
    QTest::newRow("Persian letters and blanks in the path") << "persian path" << true << "";
    QTest::newRow("extra table and column") << "extra" << true << "";
    QTest::newRow("the database itself") << "itself" << true << "";
}

void TestFrmbackup::restoreOfBadFiles() {
    QFETCH(QString, kind);
    QFETCH(bool, restores);
    QFETCH(QString, reason);
    Fixture f;
    const AppFolder folder = f.app.folder();
    const QByteArray before = readFile(f.database());
    QTemporaryDir dir;
    // Most rows write to this name; a few rows point path elsewhere.
    QString path = dir.filePath("candidate.mdbB");
    // Starts from a copy of the real database and changes it, so each such row differs from a
    // valid backup in one respect.
    const auto fromDatabase = [&](const QStringList& statements) {
        QVERIFY(QFile::copy(f.database(), path));
        QVERIFY(execOn(path, statements));
    };
    if (kind == "empty") {
        // The same content as the 0-byte .mdbB row, but the name has no extension.
        path = dir.filePath("empty");
        QVERIFY(writeFile(path, {}));
    } else if (kind == "empty.mdbB") {
        QVERIFY(writeFile(path, {}));
    } else if (kind == "half") {
        QVERIFY(writeFile(path, before.left(before.size() / 2)));
    } else if (kind == "header") {
        // Keeps only the 100-byte SQLite file header and no pages.
        QVERIFY(writeFile(path, before.left(100)));
    } else if (kind == "magic noise") {
        // The 16-byte SQLite magic string followed by 8000 bytes of noise.
        QVERIFY(writeFile(path, QByteArray("SQLite format 3\0", 16) + QByteArray(8000, '\x5a')));
    } else if (kind == "damaged") {
        // Page headers of the second to fourth page overwritten.
        QByteArray bytes = before;
        // Assumes 4096-byte pages and a database of at least four pages; the first 12 bytes of
        // pages two to four, their b-tree page headers, are overwritten.
        for (int page = 1; page <= 3; ++page)
            for (int i = 0; i < 12; ++i)
                bytes[page * 4096 + i] = '\x5a';
        QVERIFY(writeFile(path, bytes));
    } else if (kind == "foreign") {
        // execOn on a path that does not exist yet creates a new SQLite file that holds only this
        // table.
        QVERIFY(execOn(path, {"CREATE TABLE notes (id INTEGER, text TEXT)",
                              "INSERT INTO notes VALUES (1, 'x')"}));
    } else if (kind == "Theme.adz" || kind == "dab.adz") {
        // The program's own .adz files, copied under the candidate name.
        QVERIFY(QFile::copy(f.app.path() + QLatin1Char('/') + kind, path));
    } else if (kind.startsWith("drop ")) {
        // mid(5) strips "drop ", so "drop Answer1" drops the table Answer1.
        fromDatabase({QStringLiteral("DROP TABLE \"%1\"").arg(kind.mid(5))});
    } else if (kind == "no Fe") {
        fromDatabase({"ALTER TABLE \"IDE\" DROP COLUMN \"Fe\""});
    } else if (kind == "no 200") {
        fromDatabase({"ALTER TABLE \"Answer2\" DROP COLUMN \"200\""});
    } else if (kind == "view") {
        // Answer3 still exists under its name, but as a view instead of a table.
        fromDatabase(
            {"DROP TABLE \"Answer3\"", "CREATE VIEW \"Answer3\" AS SELECT * FROM \"Answer2\""});
    } else if (kind == "text") {
        QVERIFY(writeFile(path, QStringLiteral("نسخه پشتيبان\r\nCode;FName\r\n1;x\r\n").toUtf8()));
    } else if (kind == "png") {
        // The 8-byte PNG signature followed by zeros.
        QVERIFY(writeFile(path, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(5000, '\0')));
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "gone") {
        path = dir.filePath("gone.mdbB");
    } else if (kind == "pipe") {
        // A FIFO with no writer at the candidate's name.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "journal") {
        fromDatabase({"INSERT INTO \"IDE\" (\"Code\") VALUES ('j')"});
        // A valid copy with a journal of noise beside it; the expected reason names the journal
        // file.
        QVERIFY(writeFile(path + "-journal", QByteArray(512, '\x5a')));
    } else if (kind == "unreadable") {
        fromDatabase({"INSERT INTO \"IDE\" (\"Code\") VALUES ('u')"});
        // All permission bits are cleared, so only root can still read the file.
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    } else if (kind == "persian path") {
        QVERIFY(QDir().mkpath(dir.filePath("پشتيبان ها/نسخه دوم")));
        // Folders and a file name with Persian letters, blanks and parentheses, in the same form
        // as the proposed backup name.
        path = dir.filePath("پشتيبان ها/نسخه دوم/HOV-Longformدر تاريخ1402.11.23 ساعت)9.05).mdbB");
        fromDatabase({"INSERT INTO \"IDE\" (\"Code\") VALUES ('p')"});
    } else if (kind == "extra") {
        fromDatabase({"CREATE TABLE \"Notes\" (\"x\" TEXT)",
                      "ALTER TABLE \"IDE\" ADD COLUMN \"Extra\" TEXT"});
    } else if (kind == "itself") {
        // The database offered as its own backup must restore, and the kept copy must equal it.
        path = f.database();
    }
    // What HOVDB.mdb must hold after a restore; the FIFO is not read, so the test does not block.
    const QByteArray candidate = kind == "pipe" ? QByteArray() : readFile(path);

    QScopedPointer<Frmbackup> w(f.open());
    // Given with native separators, as a path chosen in the dialog would be shown.
    w->Text2->setText(QDir::toNativeSeparators(path));
    f.dialogs.queueYesNo(true);
    press(w.data(), w->VisualButtonEx3);
    // Gives the owner read and write back, so the temporary folder can be removed.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    const hovtest::Shown& last = f.dialogs.shown.last();
    // Whichever way it goes, no journal or temporary file is left in the program folder.
    QCOMPARE(strayFiles(f.app.path()), QStringList());
    if (restores) {
        QCOMPARE(last.text, QStringLiteral("بازيابي اطلاعات انجام شد"));
        QCOMPARE(readFile(f.database()), candidate);
        QCOMPARE(f.navigation.ends, 1);
        // Exactly one copy of the old database is kept in Back/, and it holds the old bytes.
        QCOMPARE(backupsIn(folder).size(), 1);
        QCOMPARE(readFile(folder.backupFolder() + QLatin1Char('/') + backupsIn(folder).first()),
                 before);
        QVERIFY(SubjectDb(folder).isOpen());
    } else {
        QVERIFY2(last.text.startsWith(kCopyFailed + QLatin1Char('\n')), qPrintable(last.text));
        QVERIFY2(last.text.contains(reason), qPrintable(last.text));
        // A refusal also says that the program's current data did not change.
        QVERIFY2(last.text.contains(QStringLiteral("اطلاعات فعلي برنامه تغيير نکرد")),
                 qPrintable(last.text));
        QCOMPARE(f.icons.last(), Dialogs::Icon::Critical);
        QCOMPARE(readFile(f.database()), before);
        QCOMPARE(f.navigation.ends, 0);
        QVERIFY(w->isVisible());
        // A refused file makes no kept copy.
        QCOMPARE(backupsIn(folder), QStringList());
    }
}

// Another program is writing in HOVDB.mdb (the sqlite3 tool here, as another copy of the
// program on the same folder would): the restore waits a bounded time for it, then says
// the file is busy and asks for the other windows to be closed; HOVDB.mdb and the other
// program's work stay. Once it has committed, the restore goes through.
void TestFrmbackup::restoreThatCannotReplaceTheDatabase() {
    Fixture f;
    const AppFolder folder = f.app.folder();
    QTemporaryDir dir;
    const QString backup = dir.filePath("b.mdbB");
    QVERIFY(QFile::copy(f.database(), backup));
    QVERIFY(execOn(backup, {"INSERT INTO \"IDE\" (\"Code\") VALUES ('restored')"}));
    // Read before the other program starts writing.
    const QByteArray before = readFile(f.database());
    hovtest::OtherProgram other(f.database());
    // BEGIN IMMEDIATE takes SQLite's write lock and keeps it while the transaction stays open.
    QVERIFY(other.run("BEGIN IMMEDIATE; INSERT INTO \"IDE\" (\"Code\") VALUES ('theirs');"));

    QScopedPointer<Frmbackup> w(f.open());
    w->Text2->setText(backup);
    f.dialogs.queueYesNo(true);
    press(w.data(), w->VisualButtonEx3);
    const hovtest::Shown& last = f.dialogs.shown.last();
    // Unlike a refused file, a busy database comes under the error caption with the warning icon.
    QCOMPARE(last.caption, QStringLiteral("خطا"));
    QVERIFY2(last.text.contains(QStringLiteral("در اختيار برنامه ديگري است")), qPrintable(last.text));
    QVERIFY2(
        last.text.endsWith(QStringLiteral("\nتمامي فرم ها را ببندبد به جز فرم اصلي و اين پنجره")),
        qPrintable(last.text));
    QCOMPARE(f.icons.last(), Dialogs::Icon::Warning);
    QCOMPARE(f.navigation.ends, 0);
    // The restore button is enabled again, so the operator can retry once the other program is
    // done.
    QVERIFY(w->VisualButtonEx3->isEnabled());
    QCOMPARE(readFile(f.database()), before);
    QCOMPARE(backupsIn(folder), QStringList());
    // The only file left is the other program's journal of its open transaction.
    QCOMPARE(strayFiles(f.app.path()), QStringList{"HOVDB.mdb-journal"});

    // Once the other program has committed and quit, the same restore goes through.
    QVERIFY(other.run("COMMIT;"));
    QVERIFY(other.quit());
    f.dialogs.queueYesNo(true);
    press(w.data(), w->VisualButtonEx3);
    QCOMPARE(f.dialogs.shown.last().text, QStringLiteral("بازيابي اطلاعات انجام شد"));
    QCOMPARE(f.navigation.ends, 1);
    QCOMPARE(SubjectDb(folder).codeExists(QStringLiteral("restored")), Lookup::Found);
    // The other program's commit is in the copy kept of HOVDB.mdb as it was.
    QCOMPARE(backupsIn(folder).size(), 1);
    const QString kept = folder.backupFolder() + QLatin1Char('/') + backupsIn(folder).first();
    // The kept copy has the committed 'theirs' row, so it was taken after the commit.
    QVERIFY(dumpOf(kept).contains(QStringLiteral("'theirs'")));
    QCOMPARE(strayFiles(f.app.path()), QStringList());
}

void TestFrmbackup::copyKeepsTheWindowResponsiveAndGuarded() {
    Fixture f;
    // A database of several megabytes.
    QVERIFY(execOn(f.database(),
                   {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                    "INSERT INTO \"IDE\" (\"Code\", \"FName\") SELECT 'c' || i, hex(randomblob(400)) FROM n"}));
    QVERIFY(QFileInfo(f.database()).size() > 4 * 1024 * 1024);
    QScopedPointer<Frmbackup> w(f.open());
    QPointer<Frmbackup> guard(w.data());
    w->Text1->setText(f.app.path() + QStringLiteral("/big.mdbB"));

    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // A zero-interval timer fires only when the event loop turns, so ticks above zero show that
    // events were handled during the copy.
    timer.start(0);
    QList<qint64> steps;
    bool guarded = true;
    bool shown = false;
    // Checked at every step: the total is the database size, and guarded stays true only if every
    // step saw isCopying with all six inputs disabled.
    connect(w.data(), &Frmbackup::copyStepped, this, [&](qint64 done, qint64 total) {
        QCOMPARE(total, QFileInfo(f.database()).size());
        guarded = guarded && w->isCopying() && !w->VisualButtonEx2->isEnabled() &&
                  !w->VisualButtonEx3->isEnabled() && !w->b1->isEnabled() && !w->b2->isEnabled() &&
                  !w->Text1->isEnabled() && !w->Text2->isEnabled();
        shown = shown || w->ProgressBar1->isVisible();
        // Only at the first step, so the repeated calls are tried once while the copy is under
        // way.
        if (steps.isEmpty()) {
            // A second copy cannot start, and leaving waits for the copy.
            w->makeBackup();
            w->restore();
            w->close();
            // The close is held back while copying.
            QVERIFY(w->isVisible());
        }
        steps << done;
    });
    press(w.data(), w->VisualButtonEx2);
    // How far the copy has come, by the size it has reached, up to the whole.
    QVERIFY(!steps.isEmpty());
    // done never goes back, and the last step reaches the whole size.
    QVERIFY(std::is_sorted(steps.begin(), steps.end()));
    QCOMPARE(steps.last(), QFileInfo(f.database()).size());
    QVERIFY(guarded);
    QVERIFY(shown);
    QVERIFY(ticks > 0);
    QCOMPARE(dumpOf(f.app.path() + QStringLiteral("/big.mdbB")), dumpOf(f.database()));
    // Only the success message: the repeated calls showed nothing.
    QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("نسخه پشتيبان تهيه گرديد")});
    // The success ends the program once, the close asked for meanwhile adds nothing.
    QCOMPARE(f.navigation.ends, 1);
    QVERIFY(w->VisualButtonEx2->isEnabled());
    // The progress bar is hidden again and the button enabled once the copy is over.
    QVERIFY(!w->ProgressBar1->isVisible());
}

// While a copy runs on its worker the operator goes on pressing keys: a second Enter on the
// button (which is disabled by then, and must not pass the press on to the help or the
// leave button), the close box or Escape. Nothing starts twice, nothing is cut short: the
// copy ends, its outcome is told, and a leave asked for meanwhile ends the program once,
// after that.
void TestFrmbackup::copyIsNeitherStartedTwiceNorLeftHalfDone_data() {
    QTest::addColumn<bool>("restoring");
    QTest::addColumn<bool>("damaged"); // the backup offered for restore is damaged
    QTest::addColumn<QString>("meanwhile");
    // How many program ends the test expects once the copy is over.
    QTest::addColumn<int>("ends");
    QTest::newRow("Enter twice on BACKUP") << false << false << "enter" << 1;
    QTest::newRow("Enter twice on REASTOR") << true << false << "enter" << 1;
    // A failing restore with a second Enter ends nothing, while the close box during a failing
    // restore still ends the program once.
    QTest::newRow("Enter twice on a REASTOR that fails") << true << true << "enter" << 0;
    QTest::newRow("close box during BACKUP") << false << false << "close" << 1;
    QTest::newRow("Esc during REASTOR") << true << false << "escape" << 1;
    QTest::newRow("close box during a REASTOR that fails") << true << true << "close" << 1;
}

void TestFrmbackup::copyIsNeitherStartedTwiceNorLeftHalfDone() {
    QFETCH(bool, restoring);
    QFETCH(bool, damaged);
    QFETCH(QString, meanwhile);
    QFETCH(int, ends);
    Fixture f;
    const AppFolder folder = f.app.folder();
    const QByteArray before = readFile(f.database());
    QTemporaryDir dir;
    const QString backup = dir.filePath("b.mdbB");
    QVERIFY(QFile::copy(f.database(), backup));
    QVERIFY(execOn(backup, {"INSERT INTO \"IDE\" (\"Code\") VALUES ('restored')"}));
    // Overwrites the page header of the backup's second page, so the restore refuses it.
    if (damaged) {
        QByteArray bytes = readFile(backup);
        for (int i = 0; i < 12; ++i)
            bytes[4096 + i] = '\x5a';
        QVERIFY(writeFile(backup, bytes));
    }
    const QString target = f.app.path() + QStringLiteral("/new.mdbB");

    QScopedPointer<Frmbackup> w(f.open());
    // Waits until the window is active, so the keys below reach its focus widget.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.data()));
    QPushButton* button = restoring ? w->VisualButtonEx3 : w->VisualButtonEx2;
    if (restoring) {
        w->Text2->setText(backup);
        // The restore asks its question before copying; the one Yes queued here is also the only
        // answer a second question could take.
        f.dialogs.queueYesNo(true);
    } else {
        w->Text1->setText(target);
    }
    button->setFocus();
    // Counts the finished copies: exactly one must come.
    QSignalSpy over(w.data(), &Frmbackup::copyFinished);
    // Keys go where the keyboard is, as the operator's would.
    const auto key = [&](Qt::Key k) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : w.data(), k);
    };
    key(Qt::Key_Return);
    // The first Return returns while the copy is still running.
    QVERIFY(w->isCopying());
    if (meanwhile == "enter")
        key(Qt::Key_Return);
    else if (meanwhile == "escape")
        key(Qt::Key_Escape);
    else
        w->close();
    // Whatever came meanwhile, the window stays and nothing ends before the copy finishes.
    QVERIFY(w->isVisible());
    QCOMPARE(f.navigation.ends, 0);
    // Waits up to two minutes for the copy to finish.
    QVERIFY(over.wait(120000));

    QCOMPARE(over.size(), 1);
    // The help panel stayed hidden, so the second Enter did not reach the help button.
    QVERIFY(!w->Frame1->isVisible());
    QCOMPARE(f.navigation.ends, ends);
    const QStringList kinds = [&] {
        QStringList out;
        for (const hovtest::Shown& s : f.dialogs.shown)
            out << s.kind;
        return out;
    }();
    // A restore shows its question and one message, a backup only its message: no second question
    // and no second run.
    const QStringList expectedKinds =
        restoring ? QStringList{"yesno", "message"} : QStringList{"message"};
    QCOMPARE(kinds, expectedKinds);
    const QString told = f.dialogs.shown.last().text;
    // The backup leaves its new file; a restore leaves nothing in the program folder.
    const QStringList expectedFiles = restoring ? QStringList() : QStringList{"new.mdbB"};
    QCOMPARE(strayFiles(f.app.path()), expectedFiles);
    if (damaged) {
        QVERIFY2(told.startsWith(kCopyFailed + QLatin1Char('\n')), qPrintable(told));
        QCOMPARE(readFile(f.database()), before);
        // Back where it was, for another try once the operator has read the reason.
        if (meanwhile == "enter")
            QCOMPARE(QApplication::focusWidget(), button);
    } else if (restoring) {
        QCOMPARE(told, QStringLiteral("بازيابي اطلاعات انجام شد"));
        QCOMPARE(SubjectDb(folder).codeExists(QStringLiteral("restored")), Lookup::Found);
        QCOMPARE(backupsIn(folder).size(), 1);
    } else {
        QCOMPARE(told, QStringLiteral("نسخه پشتيبان تهيه گرديد"));
        QVERIFY(checkSubjectDatabase(target).ok);
    }
}

void TestFrmbackup::everyWayOutEndsTheProgram_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("خروج") << "Command1";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close box") << "close";
}

void TestFrmbackup::everyWayOutEndsTheProgram() {
    QFETCH(QString, way);
    Fixture f;
    // A QPointer, since the window deletes itself on the way out.
    QPointer<Frmbackup> w(f.open());
    if (way == "Command1")
        QTest::mouseClick(w->Command1, Qt::LeftButton);
    else if (way == "Esc")
        QTest::keyClick(w, Qt::Key_Escape);
    else
        w->close();
    QCOMPARE(f.navigation.ends, 1);
    // Waits until the window is deleted.
    QTRY_VERIFY(!w);
    // Leaving asks no question.
    QVERIFY(f.dialogs.shown.isEmpty());
}

void TestFrmbackup::exitWindowLeadsHereWhenTicked() {
    Fixture f;
    // Gives nav the folder that the backup window opened from here is built on.
    nav::setAppFolder(f.app.folder());
    // Both the k1 button and Escape with Check1 ticked open the backup window instead of ending
    // the program.
    for (const bool escape : {false, true}) {
        QPointer<Exitpro> exit(new Exitpro);
        exit->show();
        exit->Check1->setChecked(true);
        if (escape)
            QTest::keyClick(exit, Qt::Key_Escape);
        else
            QTest::mouseClick(exit->k1, Qt::LeftButton);
        QCOMPARE(f.navigation.ends, 0);
        QTRY_VERIFY(!exit);
        // The backup window is the only window left: nothing else can write meanwhile.
        QList<QWidget*> open;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible())
                open << t;
        // Exactly one visible top-level window, and it is the backup window.
        QCOMPARE(open.size(), 1);
        auto* backup = qobject_cast<Frmbackup*>(open.first());
        QVERIFY(backup);
        // The window opened here reads the fixture's clock.
        QCOMPARE(backup->Label1->text(), QStringLiteral("1402.11.23"));
        // Deleted before the second round, so only one backup window is visible then.
        delete backup;
    }
}

void TestFrmbackup::fileFilterForQtDialogs_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qt");
    // The blank before "|" is not doubled: "Database Backup |*.mdbB" becomes "Database Backup
    // (*.mdbB)".
    QTest::newRow("backup") << "Database Backup |*.mdbB"
                            << "Database Backup (*.mdbB)";
    // Patterns split by ";" are joined with a space inside the parentheses.
    QTest::newRow("two patterns") << "Pictures|*.bmp;*.jpg"
                                  << "Pictures (*.bmp *.jpg)";
    // Each name|pattern pair becomes one Qt filter, and the filters are joined by ";;".
    QTest::newRow("two filters") << "A|*.a|B|*.b"
                                 << "A (*.a);;B (*.b)";
    // A filter already in Qt's form, and an empty one, pass through unchanged.
    QTest::newRow("Qt's own") << "CSV (*.csv)"
                              << "CSV (*.csv)";
    QTest::newRow("none") << ""
                          << "";
}

void TestFrmbackup::fileFilterForQtDialogs() {
    QFETCH(QString, filter);
    QFETCH(QString, qt);
    QCOMPARE(qtFileFilter(filter), qt);
}

void TestFrmbackup::screenshot() {
    // Runs only when this variable names a folder for the pictures.
    const QString out = qEnvironmentVariable("HOV_SCREENSHOT_DIR");
    if (out.isEmpty())
        QSKIP("set HOV_SCREENSHOT_DIR to save pictures of the window");
    Fixture f;
    QScopedPointer<Frmbackup> w(f.open());
    w->Text1->setText(
        QStringLiteral("/opt/hov/Back/HOV-Longformدر تاريخ1402.11.23 ساعت)14.35).mdbB"));
    // Shows the progress bar at 40 just for the picture.
    w->ProgressBar1->show();
    w->ProgressBar1->setValue(40);
    // Gives the window 200 ms to paint before it is grabbed.
    QTest::qWait(200);
    QVERIFY(w->grab().save(out + QStringLiteral("/frmbackup.png")));
    w->Command3->click();
    QTest::qWait(200);
    QVERIFY(w->grab().save(out + QStringLiteral("/frmbackup-help.png")));
    w->Command2->click();
    // The real save dialog, as the operator meets it.
    RealDialogs real;
    ScopedServices services(&real);
    bool saved = false;
    // mouseClick below blocks inside the modal save dialog, so this timer, 1.5 s later, grabs the
    // active modal widget and closes it to let the click return.
    QTimer::singleShot(1500, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            saved = dialog->grab().save(out + QStringLiteral("/frmbackup-save.png"));
            dialog->close();
        }
    });
    QTest::mouseClick(w->b1, Qt::LeftButton);
    // saved stays false if no modal dialog was up when the timer fired.
    QVERIFY(saved);
}

// QTEST_MAIN builds the program's main, which creates the application object and runs every slot
// above.
QTEST_MAIN(TestFrmbackup)
#include "test_frmbackup.moc"
