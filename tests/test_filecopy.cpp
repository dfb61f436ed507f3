// The copy behind backup and restore: chunks, exact length, and a target that is either
// left as it was or holds the whole source, whatever fails on the way.
#include "data/backup.h"
#include "data/filecopy.h"
#include "data/jalali.h"
#include "data/result.h"
#include "data/subjectdb.h"
#include "tests/support/diskfaults.h"
#include "tests/support/otherprogram.h"
#include "tests/support/testfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

using namespace hov;

namespace {

QByteArray randomBytes(qsizetype size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(generator.bounded(256));
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What lies in a folder besides the given names: a leftover temporary file shows here.
QStringList othersIn(const QString& folder, const QStringList& expected) {
    QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : expected)
        names.removeAll(e);
    return names;
}

// Hidden files in the program's folder: a copy that got a name and stayed.
QStringList strayCopies(const QString& folder) {
    return QDir(folder).entryList(QStringList{".*"}, QDir::Files | QDir::Hidden);
}

} // namespace

class TestFileCopy : public QObject {
    Q_OBJECT

private slots:
    void copiesInChunksOf4048();
    void longerTargetTakesTheSourceLengthExactly();
    void emptySourceGivesAnEmptyTarget();
    void failureLeavesTheTargetAsItWas_data();
    void failureLeavesTheTargetAsItWas();
    void fullDiskOnASmallFileSystem();
    void readOnlyFileSystem();
    void proposedName_data();
    void proposedName();
    void beforeReplaceCanStopTheCopy();
    void whatIsNotARegularFileIsRefusedAtOnce();
    void backupWhileAnotherProgramHoldsTheDatabase_data();
    void backupWhileAnotherProgramHoldsTheDatabase();
    void backupOntoAFullDisk();
    void restoreWhileAnotherProgramHoldsTheDatabase_data();
    void restoreWhileAnotherProgramHoldsTheDatabase();
    void restoreOfABackupInWalMode();
    void copiesHaveNoNameUntilTheyAreInPlace();
    void leftoverCopiesAreRemoved();
};

void TestFileCopy::copiesInChunksOf4048() {
    QTemporaryDir dir;
    const QByteArray source = randomBytes(10000, 1);
    QVERIFY(writeFile(dir.filePath("a"), source));
    QList<qint64> chunks;
    qint64 last = 0;
    CopyProgress progress;
    progress.chunkCopied = [&](qint64 done, qint64 total) {
        QCOMPARE(total, 10000);
        chunks << done - last;
        last = done;
    };
    const CopyResult r = copyFileSafely(dir.filePath("a"), dir.filePath("b"), progress);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(chunks, (QList<qint64>{4048, 4048, 1904}));
    QCOMPARE(readFile(dir.filePath("b")), source);
    QCOMPARE(othersIn(dir.path(), {"a", "b"}), QStringList());
}

void TestFileCopy::longerTargetTakesTheSourceLengthExactly() {
    QTemporaryDir dir;
    const QByteArray source = randomBytes(5000, 2);
    QVERIFY(writeFile(dir.filePath("a"), source));
    QVERIFY(writeFile(dir.filePath("b.mdbB"), randomBytes(50000, 3)));
    const CopyResult r = copyFileSafely(dir.filePath("a"), dir.filePath("b.mdbB"));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(QFileInfo(dir.filePath("b.mdbB")).size(), 5000);
    QCOMPARE(readFile(dir.filePath("b.mdbB")), source);
}

void TestFileCopy::emptySourceGivesAnEmptyTarget() {
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("a"), QByteArray()));
    QVERIFY(writeFile(dir.filePath("b"), "old"));
    int steps = 0;
    CopyProgress progress;
    progress.chunkCopied = [&](qint64, qint64) { ++steps; };
    QVERIFY(copyFileSafely(dir.filePath("a"), dir.filePath("b"), progress).ok);
    QCOMPARE(steps, 0);
    QCOMPARE(QFileInfo(dir.filePath("b")).size(), 0);
}

// Each case starts from a 3 MB source "db" (several blocks of chunks) and an earlier
// 30,000-byte backup "old.mdbB" in one folder; what breaks differs.
void TestFileCopy::failureLeavesTheTargetAsItWas_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // a piece of the Persian reason
    QTest::newRow("source missing") << "source missing"
                                    << "پيدا نشد";
    QTest::newRow("source is a folder") << "source folder"
                                        << "پوشه";
    QTest::newRow("target is a folder") << "target folder"
                                        << "پوشه";
    QTest::newRow("target folder missing") << "no target folder"
                                           << "وجود ندارد";
    QTest::newRow("disk fills half way") << "file size limit"
                                         << "کامل نشد";
    QTest::newRow("folder removed during the copy") << "folder removed"
                                                    << "جايگزين نشد";
    QTest::newRow("source shrinks during the copy") << "source shrinks"
                                                    << "خواندن";
    QTest::newRow("source grows during the copy") << "source grows"
                                                  << "تغيير کرد";
}

void TestFileCopy::failureLeavesTheTargetAsItWas() {
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString source = dir.filePath("db");
    QString folder = dir.filePath("Back");
    QVERIFY(QDir().mkpath(folder));
    QString target = folder + "/old.mdbB";
    const QByteArray earlier = randomBytes(30000, 4);
    QVERIFY(writeFile(source, randomBytes(3000000, 5)));
    QVERIFY(writeFile(target, earlier));

    std::function<void(qint64, qint64)> step;
    std::unique_ptr<hovtest::ScopedFileSizeLimit> limit;
    if (fault == "source missing") {
        source = dir.filePath("gone");
    } else if (fault == "source folder") {
        source = folder;
    } else if (fault == "target folder") {
        target = folder;
    } else if (fault == "no target folder") {
        target = dir.filePath("nowhere/new.mdbB");
    } else if (fault == "file size limit") {
        limit = std::make_unique<hovtest::ScopedFileSizeLimit>(20000);
        QVERIFY(limit->isActive());
    } else if (fault == "folder removed") {
        // The copy goes on into an unlinked file; the final rename finds no folder.
        step = [&, done = false](qint64, qint64) mutable {
            if (!done)
                done = QDir(folder).removeRecursively();
        };
    } else if (fault == "source shrinks") {
        step = [&](qint64 done, qint64) {
            if (done == 4048)
                QFile::resize(source, 2000000);
        };
    } else if (fault == "source grows") {
        step = [&](qint64 done, qint64) {
            if (done == 4048) {
                QFile f(source);
                QVERIFY(f.open(QIODevice::Append));
                f.write("more");
            }
        };
    }
    const CopyResult r = copyFileSafely(source, target, CopyProgress{step});
    limit.reset();
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(reason), qPrintable(r.error));
    // The system's own words, where it gave any, go to the details.
    if (fault == "file size limit" || fault == "folder removed")
        QVERIFY(!r.detail.isEmpty());
    if (fault != "folder removed") {
        QCOMPARE(readFile(folder + "/old.mdbB"), earlier);
        QCOMPARE(othersIn(folder, {"old.mdbB"}), QStringList());
    } else {
        QVERIFY(!QFileInfo::exists(folder));
    }
}

void TestFileCopy::fullDiskOnASmallFileSystem() {
    hovtest::ScopedTmpfs disk(256 * 1024);
    if (!disk.isMounted())
        QSKIP("no small file system can be mounted here (needs root and mount rights); the "
              "file size limit case covers a disk that fills up");
    QTemporaryDir dir;
    const QByteArray earlier = randomBytes(100 * 1024, 6);
    const QString target = disk.path() + "/old.mdbB";
    QVERIFY(writeFile(target, earlier));
    QVERIFY(writeFile(dir.filePath("db"), randomBytes(200 * 1024, 7)));
    const CopyResult r = copyFileSafely(dir.filePath("db"), target);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains("کامل نشد"), qPrintable(r.error));
    QCOMPARE(readFile(target), earlier);
    QCOMPARE(othersIn(disk.path(), {"old.mdbB"}), QStringList());
}

void TestFileCopy::readOnlyFileSystem() {
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("db"), randomBytes(9000, 8)));
    const QByteArray earlier = randomBytes(3000, 9);
    hovtest::ScopedTmpfs disk(256 * 1024);
    QString folder;
    if (disk.isMounted()) {
        folder = disk.path();
        QVERIFY(writeFile(folder + "/old.mdbB", earlier));
        QVERIFY(disk.makeReadOnly());
    } else if (::geteuid() != 0) {
        folder = dir.filePath("ro");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + "/old.mdbB", earlier));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    } else {
        QSKIP("root writes into any folder, and no read-only file system can be mounted here");
    }
    const CopyResult r = copyFileSafely(dir.filePath("db"), folder + "/old.mdbB");
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains("نمي توان نوشت"), qPrintable(r.error));
    QCOMPARE(readFile(folder + "/old.mdbB"), earlier);
}

void TestFileCopy::proposedName_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("name");
    QTest::newRow("14:35") << QTime(14, 35, 59)
                           << QStringLiteral("HOV-Longformدر تاريخ1402.11.23 ساعت)14.35).mdbB");
    QTest::newRow("9:05") << QTime(9, 5)
                          << QStringLiteral("HOV-Longformدر تاريخ1402.11.23 ساعت)9.05).mdbB");
    QTest::newRow("0:00") << QTime(0, 0)
                          << QStringLiteral("HOV-Longformدر تاريخ1402.11.23 ساعت)0.00).mdbB");
}

void TestFileCopy::proposedName() {
    QFETCH(QTime, time);
    QFETCH(QString, name);
    // 12 February 2024 is 23 Bahman 1402.
    const QString date = jalali::dateText(QDate(2024, 2, 12), 4);
    QCOMPARE(date, QStringLiteral("1402.11.23"));
    QCOMPARE(proposedBackupName(date, time), name);
}

void TestFileCopy::beforeReplaceCanStopTheCopy() {
    QTemporaryDir dir;
    const QByteArray source = randomBytes(6000, 10);
    QVERIFY(writeFile(dir.filePath("a"), source));
    QVERIFY(writeFile(dir.filePath("b"), "before"));
    QStringList namesMeanwhile{"not called"};
    const CopyResult r = copyFileSafely(dir.filePath("a"), dir.filePath("b"), {}, [&] {
        // The whole copy is on the disk by now, and still has no name.
        namesMeanwhile = othersIn(dir.path(), {"a", "b"});
        return CopyResult::failure(QStringLiteral("نه"));
    });
    QCOMPARE(namesMeanwhile, QStringList());
    QVERIFY(!r.ok);
    QCOMPARE(r.error, QStringLiteral("نه"));
    QCOMPARE(readFile(dir.filePath("b")), QByteArray("before"));
    QCOMPARE(othersIn(dir.path(), {"a", "b"}), QStringList());
}

// A named pipe waits for a writer that never comes: opening one for reading would hold
// the window for good. It and a device are refused as they are, without waiting.
void TestFileCopy::whatIsNotARegularFileIsRefusedAtOnce() {
    hovtest::TestAppFolder app;
    QVERIFY(app.isValid());
    const QByteArray before = readFile(app.folder().subjectDatabase());
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.mdbB");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& path : {pipe, QStringLiteral("/dev/zero")}) {
        const QString reason = QStringLiteral("يک فايل معمولي نيست");
        CopyResult r = checkSubjectDatabase(path);
        QVERIFY2(!r.ok && r.error.contains(reason), qPrintable(path + ": " + r.error));
        r = copyFileSafely(path, dir.filePath("copy"));
        QVERIFY2(!r.ok && r.error.contains(reason), qPrintable(path + ": " + r.error));
        r = restoreDatabase(app.folder(), path, QDateTime::currentDateTime());
        QVERIFY2(!r.ok && r.error.contains(reason), qPrintable(path + ": " + r.error));
    }
    QCOMPARE(readFile(app.folder().subjectDatabase()), before);
    QCOMPARE(othersIn(dir.path(), {"pipe.mdbB"}), QStringList());
    QVERIFY(!QFileInfo::exists(app.folder().backupFolder()));
}

namespace {

const QString kBusy = QStringLiteral("در اختيار برنامه ديگري است");
const QString kIde = QStringLiteral("\"IDE\"");

// How many subjects with this code a database file holds; -1 if it cannot be read.
int subjectsIn(const QString& path, const QString& code) {
    const QVariant n =
        hovtest::valueIn(path, QStringLiteral("SELECT count(*) FROM \"IDE\" WHERE \"Code\" = '%1'").arg(code));
    return n.isValid() ? n.toInt() : -1;
}

QString integrityOf(const QString& path) {
    return hovtest::valueIn(path, QStringLiteral("PRAGMA integrity_check")).toString();
}

// A write of more than the other program keeps in memory: its pages go into the file
// before it commits, and it holds the file for itself meanwhile.
const QString kSpillingWrite = QStringLiteral(
    "PRAGMA cache_size=10; BEGIN IMMEDIATE; "
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
    "INSERT INTO \"IDE\" (\"Code\", \"FName\") SELECT 'theirs' || i, hex(randomblob(300)) FROM n;");

QString insertSubject(const QString& code) {
    return QStringLiteral("INSERT INTO \"IDE\" (\"Code\") VALUES ('%1');").arg(code);
}

} // namespace

// Another program (the sqlite3 tool, as another copy of this program would) works on
// HOVDB.mdb while a backup is made.
void TestFileCopy::backupWhileAnotherProgramHoldsTheDatabase_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("made");
    // Its changes are still in its memory: the file holds the last commit.
    QTest::newRow("writing, not yet committed") << "writing" << true;
    // Its changes no longer fit in its memory and go into the file before the commit: it
    // holds the file for itself meanwhile (a byte copy would be malformed).
    QTest::newRow("writing more than it keeps in memory") << "spilling" << false;
    QTest::newRow("died in the middle of such a write") << "died" << true;
    // Its commits are in its -wal file, not yet in HOVDB.mdb itself.
    QTest::newRow("committed in WAL mode") << "wal" << true;
}

void TestFileCopy::backupWhileAnotherProgramHoldsTheDatabase() {
    QFETCH(QString, state);
    QFETCH(bool, made);
    hovtest::TestAppFolder app;
    QVERIFY(app.isValid());
    const QString database = app.folder().subjectDatabase();
    QVERIFY(app.exec("HOVDB.mdb", insertSubject("committed")));
    QTemporaryDir dir;
    const QString target = dir.filePath("b.mdbB");
    const QByteArray earlier = randomBytes(1000, 11);
    QVERIFY(writeFile(target, earlier));

    hovtest::OtherProgram other(database);
    if (state == "writing") {
        QVERIFY(other.run("BEGIN IMMEDIATE; " + insertSubject("theirs1")));
    } else if (state == "wal") {
        QVERIFY(other.run("PRAGMA journal_mode=WAL; " + insertSubject("theirs1")));
        QVERIFY(QFileInfo::exists(database + "-wal"));
    } else {
        QVERIFY(other.run(kSpillingWrite));
    }
    if (state == "died") {
        other.kill();
        QVERIFY(QFileInfo::exists(database + "-journal"));
    }

    QElapsedTimer waited;
    waited.start();
    const CopyResult r = backupDatabase(app.folder(), target);
    if (!made) {
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(kBusy), qPrintable(r.error));
        // A bounded wait, not the old 5 s per statement.
        QVERIFY2(waited.elapsed() < 3000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(readFile(target), earlier);
        QCOMPARE(othersIn(dir.path(), {"b.mdbB"}), QStringList());
        // Once the other program lets go, the same backup goes through.
        QVERIFY(other.quit());
        const CopyResult again = backupDatabase(app.folder(), target);
        QVERIFY2(again.ok, qPrintable(again.error));
    } else {
        QVERIFY2(r.ok, qPrintable(r.error + "\n" + r.detail));
    }
    // What the other program had not committed is not in the backup; what was committed is.
    QCOMPARE(integrityOf(target), QStringLiteral("ok"));
    QCOMPARE(subjectsIn(target, "committed"), 1);
    QCOMPARE(subjectsIn(target, "theirs1"), state == "wal" ? 1 : 0);
    QCOMPARE(othersIn(dir.path(), {"b.mdbB"}), QStringList());
    if (state == "writing") {
        // It commits after the backup: its work is in HOVDB.mdb, not lost.
        QVERIFY(other.run("COMMIT;"));
        QCOMPARE(subjectsIn(database, "theirs1"), 1);
    }
    QCOMPARE(integrityOf(database), QStringLiteral("ok"));
}

void TestFileCopy::backupOntoAFullDisk() {
    hovtest::TestAppFolder app;
    QVERIFY(app.isValid());
    QVERIFY(app.exec("HOVDB.mdb",
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                     "INSERT INTO \"IDE\" (\"Code\", \"FName\") SELECT 'c' || i, hex(randomblob(200)) FROM n"));
    hovtest::ScopedTmpfs disk(512 * 1024);
    QTemporaryDir dir;
    const QString folder = disk.isMounted() ? disk.path() : dir.path();
    const QString target = folder + "/old.mdbB";
    const QByteArray earlier = randomBytes(100 * 1024, 12);
    QVERIFY(writeFile(target, earlier));
    std::unique_ptr<hovtest::ScopedFileSizeLimit> limit;
    if (!disk.isMounted()) // simulated: writes past 300 KB fail as on a full disk
        limit = std::make_unique<hovtest::ScopedFileSizeLimit>(300 * 1024 + 100);
    const CopyResult r = backupDatabase(app.folder(), target);
    limit.reset();
    QVERIFY(!r.ok);
    QVERIFY2(r.error.startsWith(QStringLiteral("ديسک پر است")), qPrintable(r.error + "\n" + r.detail));
    QCOMPARE(readFile(target), earlier);
    QCOMPARE(othersIn(folder, {"old.mdbB"}), QStringList());
}

// Another program works on HOVDB.mdb when a backup is restored over it.
void TestFileCopy::restoreWhileAnotherProgramHoldsTheDatabase_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("restored");
    QTest::newRow("writing, then commits") << "writing" << false;
    QTest::newRow("reading") << "reading" << false;
    QTest::newRow("in WAL mode") << "wal" << false;
    QTest::newRow("died in the middle of a write") << "died" << true;
    QTest::newRow("open, doing nothing") << "idle" << true;
}

void TestFileCopy::restoreWhileAnotherProgramHoldsTheDatabase() {
    QFETCH(QString, state);
    QFETCH(bool, restored);
    hovtest::TestAppFolder app;
    QVERIFY(app.isValid());
    const AppFolder folder = app.folder();
    const QString database = folder.subjectDatabase();
    QTemporaryDir dir;
    const QString backup = dir.filePath("b.mdbB");
    QVERIFY(QFile::copy(database, backup));
    hovtest::valueIn(backup, insertSubject("restored"));
    QCOMPARE(subjectsIn(backup, "restored"), 1);
    const QByteArray backupBytes = readFile(backup);

    hovtest::OtherProgram other(database);
    if (state == "writing")
        QVERIFY(other.run("BEGIN IMMEDIATE; " + insertSubject("theirs1")));
    else if (state == "died")
        QVERIFY(other.run(kSpillingWrite));
    else if (state == "reading")
        QVERIFY(other.run("BEGIN; SELECT count(*) FROM \"IDE\";"));
    else if (state == "wal")
        QVERIFY(other.run("PRAGMA journal_mode=WAL; " + insertSubject("theirs1")));
    else
        QVERIFY(other.run("SELECT count(*) FROM \"IDE\";"));
    if (state == "died") {
        other.kill();
        QVERIFY(QFileInfo::exists(database + "-journal"));
    }
    const QByteArray before = readFile(database);

    const RestoreResult r = restoreDatabase(folder, backup, QDateTime(QDate(2024, 2, 12), QTime(9, 5)));
    if (!restored) {
        QVERIFY(!r.ok);
        QVERIFY(r.atReplace);
        QVERIFY2(r.error.contains(kBusy), qPrintable(r.error));
        QVERIFY(r.error.contains(QStringLiteral("اطلاعات فعلي برنامه تغيير نکرد")));
        QCOMPARE(readFile(database), before);
        QCOMPARE(strayCopies(app.path()), QStringList());
        // The other program's work is kept: it commits, or its file stays as it wrote it.
        if (state == "writing") {
            QVERIFY(other.run("COMMIT;"));
            QCOMPARE(subjectsIn(database, "theirs1"), 1);
        }
        QVERIFY(other.quit());
        QVERIFY(!QFileInfo::exists(database + "-wal"));
        if (state != "reading")
            QCOMPARE(subjectsIn(database, "theirs1"), 1);
        // Once it has let go, the same restore goes through and keeps its work.
        const RestoreResult again = restoreDatabase(folder, backup, QDateTime(QDate(2024, 2, 12), QTime(9, 6)));
        QVERIFY2(again.ok, qPrintable(again.error));
        if (state != "reading")
            QCOMPARE(subjectsIn(again.safetyCopy, "theirs1"), 1);
    } else {
        QVERIFY2(r.ok, qPrintable(r.error + "\n" + r.detail));
        // What the dead program had not committed was rolled back before HOVDB.mdb was kept.
        QCOMPARE(integrityOf(r.safetyCopy), QStringLiteral("ok"));
        QCOMPARE(subjectsIn(r.safetyCopy, "theirs1"), 0);
        if (state == "idle") {
            // The program that had the old file open cannot write into it unseen: SQLite
            // refuses, and nothing it reports saved is lost.
            QVERIFY(other.run(insertSubject("late")));
            QVERIFY2(other.errors().contains("readonly"), qPrintable(other.errors()));
        }
    }
    QCOMPARE(readFile(database), backupBytes);
    QVERIFY(!QFileInfo::exists(database + "-journal"));
    QCOMPARE(strayCopies(app.path()), QStringList());
    SubjectDb db(folder);
    QVERIFY(db.isOpen());
    QCOMPARE(db.codeExists("restored"), Lookup::Found);
    QCOMPARE(db.codeExists("late"), Lookup::NotFound);
}

// A backup whose file says WAL (written by a program that used it so) holds all its data
// in itself once its -wal is gone; restored, HOVDB.mdb is switched back at its first
// opening, so that a byte copy of it is again the whole database. One with its -wal
// still beside it is not whole and is refused.
void TestFileCopy::restoreOfABackupInWalMode() {
    hovtest::TestAppFolder app;
    QVERIFY(app.isValid());
    QTemporaryDir dir;
    const QString backup = dir.filePath("wal.mdbB");
    QVERIFY(QFile::copy(app.folder().subjectDatabase(), backup));
    {
        hovtest::OtherProgram writer(backup);
        QVERIFY(writer.run("PRAGMA journal_mode=WAL; " + insertSubject("in the wal")));
        QVERIFY(QFileInfo::exists(backup + "-wal"));
        const RestoreResult refused = restoreDatabase(app.folder(), backup, QDateTime::currentDateTime());
        QVERIFY(!refused.ok);
        QVERIFY2(refused.error.contains("wal.mdbB-wal"), qPrintable(refused.error));
        QVERIFY(writer.quit());
    }
    QVERIFY(!QFileInfo::exists(backup + "-wal"));
    QCOMPARE(readFile(backup).at(18), '\x02');
    const RestoreResult r = restoreDatabase(app.folder(), backup, QDateTime::currentDateTime());
    QVERIFY2(r.ok, qPrintable(r.error + "\n" + r.detail));
    // Nothing was left beside the backup by reading it.
    QCOMPARE(othersIn(dir.path(), {"wal.mdbB"}), QStringList());
    const QString database = app.folder().subjectDatabase();
    {
        SubjectDb db(app.folder());
        QVERIFY(db.isOpen());
        QCOMPARE(db.codeExists("in the wal"), Lookup::Found);
    }
    QCOMPARE(readFile(database).at(18), '\x01');
    QVERIFY(!QFileInfo::exists(database + "-wal"));
    QVERIFY(!QFileInfo::exists(database + "-shm"));
}

// A restore's copy of the backup lies beside HOVDB.mdb without a name until it replaces
// it; a backup's copy (SQLite writes through a name) is marked as in use, so that another
// copy of the program starting meanwhile leaves it alone.
void TestFileCopy::copiesHaveNoNameUntilTheyAreInPlace() {
    hovtest::TestAppFolder app;
    QVERIFY(app.isValid());
    QVERIFY(app.exec("HOVDB.mdb",
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                     "INSERT INTO \"IDE\" (\"Code\", \"FName\") SELECT 'c' || i, hex(randomblob(500)) FROM n"));
    const AppFolder folder = app.folder();
    QVERIFY(QDir().mkpath(folder.backupFolder()));
    const QString target = folder.backupFolder() + "/b.mdbB";
    QStringList removedMeanwhile;
    int polls = 0;
    CopyProgress progress;
    progress.chunkCopied = [&](qint64, qint64) {
        ++polls;
        removedMeanwhile << removeLeftoverCopies(folder);
    };
    const CopyResult made = backupDatabase(folder, target, progress);
    QVERIFY2(made.ok, qPrintable(made.error + "\n" + made.detail));
    QVERIFY(polls > 0);
    QCOMPARE(removedMeanwhile, QStringList());

    QStringList namedMeanwhile;
    int chunks = 0;
    progress.chunkCopied = [&](qint64, qint64) {
        ++chunks;
        namedMeanwhile << strayCopies(app.path());
    };
    const RestoreResult restored = restoreDatabase(folder, target, QDateTime::currentDateTime(), progress);
    QVERIFY2(restored.ok, qPrintable(restored.error));
    QVERIFY(chunks > 0);
    QCOMPARE(namedMeanwhile, QStringList());
}

void TestFileCopy::leftoverCopiesAreRemoved() {
    hovtest::TestAppFolder app;
    QVERIFY(app.isValid());
    const AppFolder folder = app.folder();
    QVERIFY(QDir().mkpath(folder.backupFolder()));
    const QStringList leftovers{app.path() + "/.HOVDB.mdb.a1B2c3",
                                folder.backupFolder() + "/.HOVDB پيش از بازيابي 1402.11.23 ساعت 9.05.00.mdbB.Zz9y8X",
                                folder.backupFolder() + "/.HOV-Longformدر تاريخ1402.11.23 ساعت)9.05).mdbB.q1w2e3"};
    const QStringList others{app.path() + "/.config", folder.backupFolder() + "/.notes.txt.a1b2c3",
                             folder.backupFolder() + "/old.mdbB"};
    for (const QString& path : leftovers + others)
        QVERIFY(writeFile(path, "x"));
    // One being made right now by another copy of the program.
    const QString live = folder.backupFolder() + "/.b.mdbB.LiVe01";
    QVERIFY(writeFile(live, "x"));
    const int fd = ::open(QFile::encodeName(live).constData(), O_RDONLY);
    QVERIFY(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0);

    QStringList removed = removeLeftoverCopies(folder);
    ::close(fd);
    removed.sort();
    QStringList expected = leftovers;
    expected.sort();
    QCOMPARE(removed, expected);
    for (const QString& path : others + QStringList{live})
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
}

QTEST_GUILESS_MAIN(TestFileCopy)
#include "test_filecopy.moc"
