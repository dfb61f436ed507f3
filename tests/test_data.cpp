// The stores over the three database files: values bound, codes exact, answers in
// their tables and columns, registration all or nothing.
#include "data/databasefile.h"
#include "data/settingsdb.h"
#include "data/subjectdb.h"
#include "tests/support/otherprogram.h"
#include "tests/support/testfolder.h"

#include "data/bidi.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QFileInfo>
#include <QTest>

using namespace hov;

namespace {

// The sample subject with texts that would break SQL pasted together.
Subject subjectWithCode(const QString& code) {
    // Starts from the sample subject, so the other fields hold ordinary values; only lastName and
    // education carry quotes, a semicolon and an SQL comment marker.
    Subject s = hovtest::sampleSubject(code);
    s.lastName = QStringLiteral("O'Brien \"Jr\"");
    s.education = QStringLiteral("كارشناسي ارشد; DROP TABLE IDE; --");
    return s;
}

} // namespace

// Each test builds its own TestAppFolder, so its subject store starts from the template's rows and
// no state passes between tests.
class TestData : public QObject {
    Q_OBJECT

private slots:
    void codesAreStoredAndFoundExactly_data();
    void codesAreStoredAndFoundExactly();
    void codesDifferByLeadingZeroAndBlank();
    void registrationWritesFourRowsOrNone();
    void registrationClearsLeftoverAnswerRows();
    void itemsMapToTheirTableAndColumn_data();
    void itemsMapToTheirTableAndColumn();
    void nullAndEmptyAnswersStayApart();
    void writeAnswerItemsTouchesOnlyThoseColumns();
    void missingAnswerRowsAreAddedOnly();
    void rawScoresKeepTheOthersWhenOneColumnIsMissing();
    void updateSubjectWritesOnlyTheChanges();
    void writesToAnUnknownCodeFail();
    void aMissingColumnFailsTheRead();
    void missingFileIsReportedNotCreated();
    void settingsReadTheFirstRow();
    void commitLeavesOneFile();
    void lockHeldByAnotherProgram();
    void fileArrivingInWalModeIsSwitchedBack();
    void storeFailureIsDescribedInPersian_data();
    void storeFailureIsDescribedInPersian();
    void unreadableFileIsNotAnAnswer_data();
    void unreadableFileIsNotAnAnswer();
    void groupedWritesAreAllOrNothing();
    void eachCallClearsTheLastFailure();
};

// Codes that would break if any layer pasted them into SQL, read them as LIKE patterns, trimmed
// them or normalised them. The "long" row is 1000 copies of U+06A9; the last row holds two
// different yeh letters in one code.
void TestData::codesAreStoredAndFoundExactly_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("apostrophe") << QStringLiteral("O'Neil");
    QTest::newRow("quotes") << QStringLiteral("a\"b\"'c'");
    QTest::newRow("sql") << QStringLiteral("1'; DELETE FROM \"IDE\"; --");
    QTest::newRow("like") << QStringLiteral("%_*");
    QTest::newRow("long") << QString(1000, QChar(0x06A9));
    QTest::newRow("control") << QStringLiteral("a\tb\nc\x01");
    QTest::newRow("bidi") << QStringLiteral("\u200F12\u202Eabc\u202C");
    QTest::newRow("mixed") << QStringLiteral("پرونده-42-B");
    QTest::newRow("arabic and persian yeh") << QStringLiteral("علي-علی");
}

void TestData::codesAreStoredAndFoundExactly() {
    QFETCH(QString, code);
    hovtest::TestAppFolder app;
    QVERIFY(app.isValid());
    SubjectDb db(app.folder());
    QVERIFY(db.isOpen());
    Subject s = subjectWithCode(code);
    // firstName also carries the odd text, so a non-key column is checked the same way.
    s.firstName = code;
    // On failure, done() prints the failure's description and detail before the check fails.
    QVERIFY(hovtest::done(db.registerSubject(s)));

    const auto found = db.findSubject(code);
    QVERIFY(found.isFound());
    QCOMPARE(found->code, code);
    QCOMPARE(found->firstName, code);
    QCOMPARE(found->lastName, s.lastName);
    QCOMPARE(found->education, s.education);
    // codeExists answers a Lookup, not a bool, so a failed read stays apart from NotFound.
    QCOMPARE(db.codeExists(code), Lookup::Found);
    QCOMPARE(db.subjectCount(), 1);
    // Registration made one answer row for this code in each answer table.
    for (int table = 0; table < kAnswerTableCount; ++table)
        QCOMPARE(db.hasAnswerRow(code, table), Lookup::Found);

    AnswerSheet sheet;
    sheet.set(1, QStringLiteral("1"));
    sheet.set(480, QStringLiteral("2"));
    // Items 1 and 480 lie in the first and last answer tables, so the write uses the odd code in
    // more than one table.
    QVERIFY(db.writeAllAnswers(code, sheet));
    QCOMPARE(db.loadAnswers(code)->at(480), QStringLiteral("2"));
    QCOMPARE(db.lastRegisteredCode().value(), code);
}

// Codes compare as exact text: "07", " 7" and "7 " are each a different code from "7".
void TestData::codesDifferByLeadingZeroAndBlank() {
    hovtest::TestAppFolder app;
    SubjectDb db(app.folder());
    QVERIFY(db.registerSubject(subjectWithCode(QStringLiteral("7"))));
    for (const QString& other : {QStringLiteral("07"), QStringLiteral(" 7"), QStringLiteral("7 ")}) {
        QVERIFY2(db.findSubject(other).isNotFound(), qPrintable(other));
        QCOMPARE(db.codeExists(other), Lookup::NotFound);
    }
    // "07" registers beside "7", giving two subjects.
    QVERIFY(db.registerSubject(subjectWithCode(QStringLiteral("07"))));
    QCOMPARE(db.subjectCount(), 2);
    QCOMPARE(db.findSubject(QStringLiteral("07"))->code, QStringLiteral("07"));
    // The same code twice is refused by the file itself.
    QVERIFY(!db.registerSubject(subjectWithCode(QStringLiteral("7"))));
    QCOMPARE(db.subjectCount(), 2);
}

void TestData::registrationWritesFourRowsOrNone() {
    hovtest::TestAppFolder app;
    // A failure between the rows: the second answer row cannot be written.
    QVERIFY(app.refuseWrites(QStringLiteral("HOVDB.mdb"), QStringLiteral("Answer2"),
                             hovtest::TestAppFolder::Insert, QStringLiteral("disk trouble")));
    SubjectDb db(app.folder());
    const Result<void> registered = db.registerSubject(subjectWithCode(QStringLiteral("12")));
    QVERIFY(!registered);
    // The reason passed to refuseWrites arrives as the driver text in the failure's detail.
    QVERIFY(registered.failure().detail.contains(QStringLiteral("disk trouble")));
    QCOMPARE(db.subjectCount(), 0);
    for (int table = 0; table < kAnswerTableCount; ++table)
        QCOMPARE(db.answerRowCount(table), 0);

    QVERIFY(app.allowWrites(QStringLiteral("HOVDB.mdb"), QStringLiteral("Answer2")));
    // The same code now registers. A leftover IDE row from the failed attempt would have made this
    // a duplicate, which the store refuses.
    QVERIFY(db.registerSubject(subjectWithCode(QStringLiteral("12"))));
    QCOMPARE(db.subjectCount(), 1);
    for (int table = 0; table < kAnswerTableCount; ++table)
        QCOMPARE(db.answerRowCount(table), 1);
}

void TestData::registrationClearsLeftoverAnswerRows() {
    hovtest::TestAppFolder app;
    // An Answer1 row for code 9, with item 5 set, exists before the subject does.
    QVERIFY(app.exec(QStringLiteral("HOVDB.mdb"),
                     QStringLiteral("INSERT INTO \"Answer1\" (\"Code\", \"5\") VALUES ('9', '1')")));
    SubjectDb db(app.folder());
    QVERIFY(db.registerSubject(subjectWithCode(QStringLiteral("9"))));
    // Registration replaced the leftover row: item 5 reads empty, and Answer1 still holds exactly
    // one row.
    QVERIFY(db.loadAnswers(QStringLiteral("9"))->at(5).isEmpty());
    QCOMPARE(db.answerRowCount(0), 1);
}

void TestData::itemsMapToTheirTableAndColumn_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("table");
    // Items 1–160 go to Answer1, 161–320 to Answer2 and 321–480 to Answer3; the rows sit on each
    // side of every bound, such as 160 and 161.
    for (int item : {1, 160, 161, 320, 321, 480})
        QTest::newRow(qPrintable(QString::number(item)))
            << item << (item <= 160 ? QStringLiteral("Answer1")
                                    : item <= 320 ? QStringLiteral("Answer2") : QStringLiteral("Answer3"));
}

void TestData::itemsMapToTheirTableAndColumn() {
    QFETCH(int, item);
    QFETCH(QString, table);
    // The mapping is checked in the code first, then through the file, by reading the column named
    // by the item number.
    QCOMPARE(answerTableName(answerTableOf(item)), table);
    hovtest::TestAppFolder app;
    SubjectDb db(app.folder());
    QVERIFY(db.registerSubject(subjectWithCode(QStringLiteral("5"))));
    AnswerSheet sheet;
    sheet.set(item, QStringLiteral("2"));
    QVERIFY(db.writeAnswerTable(QStringLiteral("5"), answerTableOf(item), sheet));
    const QString sql = QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"Code\" = '5'").arg(item).arg(table);
    QCOMPARE(app.value(QStringLiteral("HOVDB.mdb"), sql).toString(), QStringLiteral("2"));
    QCOMPARE(db.loadAnswers(QStringLiteral("5"))->at(item), QStringLiteral("2"));
}

void TestData::nullAndEmptyAnswersStayApart() {
    hovtest::TestAppFolder app;
    SubjectDb db(app.folder());
    QVERIFY(db.registerSubject(subjectWithCode(QStringLiteral("3"))));
    // Changed behind the store's back: item 5 becomes empty text and item 6 gets a leading blank,
    // while item 4 stays NULL from registration.
    QVERIFY(app.exec(QStringLiteral("HOVDB.mdb"),
                     QStringLiteral("UPDATE \"Answer1\" SET \"5\" = '', \"6\" = ' 1' WHERE \"Code\" = '3'")));
    const AnswerSheet sheet = *db.loadAnswers(QStringLiteral("3"));
    QVERIFY(sheet.at(4).isNull());
    QVERIFY(!sheet.at(5).isNull());
    QVERIFY(sheet.at(5).isEmpty());
    QCOMPARE(sheet.at(6), QStringLiteral(" 1"));
    // Written back unchanged: NULL stays NULL, '' stays ''.
    QVERIFY(db.writeAnswerTable(QStringLiteral("3"), 0, sheet));
    // A true comparison comes back as 1. The read takes the single row in Answer1.
    QCOMPARE(app.value(QStringLiteral("HOVDB.mdb"),
                       QStringLiteral("SELECT \"4\" IS NULL AND \"5\" = '' FROM \"Answer1\""))
                 .toInt(),
             1);
}

// Only the listed columns change: a value another window stored meanwhile survives;
// items of another table, and a missing row, are refused.
void TestData::writeAnswerItemsTouchesOnlyThoseColumns() {
    hovtest::TestAppFolder app;
    SubjectDb db(app.folder());
    const QString code = QStringLiteral("9");
    QVERIFY(db.registerSubject(subjectWithCode(code)));
    // Table index 1 is Answer2: indices count from 0, with Answer1 at 0.
    AnswerSheet sheet = *db.loadAnswers(code);
    // Another writer stores item 170 after the sheet was loaded. The sheet still holds NULL there,
    // so a whole-table write would erase the value.
    QVERIFY(app.exec(QStringLiteral("HOVDB.mdb"),
                     QStringLiteral("UPDATE \"Answer2\" SET \"170\" = '2' WHERE \"Code\" = '9'")));
    sheet.set(161, QStringLiteral("1"));
    // Empty but not null, so the column must receive '' rather than NULL.
    sheet.set(320, QString(QLatin1String("")));
    // Only 161 and 320 are written; in the check, 170 keeps the other writer's '2' and 171 stays
    // NULL.
    QVERIFY(hovtest::done(db.writeAnswerItems(code, 1, {161, 320}, sheet)));
    QCOMPARE(app.value(QStringLiteral("HOVDB.mdb"),
                       QStringLiteral("SELECT \"161\" = '1' AND \"320\" = '' AND \"170\" = '2' "
                                      "AND \"171\" IS NULL FROM \"Answer2\" WHERE \"Code\" = '9'"))
                 .toInt(),
             1);
    // Item 160 belongs to Answer1, so a write asked of table 1 is refused.
    QVERIFY(!db.writeAnswerItems(code, 1, {160}, sheet));
    // No such subject (deleted meanwhile, say), or the subject without this answer row:
    // the message says which.
    const Result<void> unknown = db.writeAnswerItems(QStringLiteral("no such code"), 1, {161}, sheet);
    QVERIFY(!unknown);
    // The message holds the code as wrapped by isolated() and a fixed phrase; when only the row is
    // missing, it names the table instead.
    QVERIFY(describe(unknown).contains(isolated(QStringLiteral("no such code"))));
    QVERIFY(describe(unknown).contains(QStringLiteral("حذف شده است")));
    // With just the Answer2 row removed the subject is still on file, so the next failure is about
    // the row.
    QVERIFY(app.exec(QStringLiteral("HOVDB.mdb"), QStringLiteral("DELETE FROM \"Answer2\" WHERE \"Code\" = '9'")));
    const Result<void> noRow = db.writeAnswerItems(code, 1, {161}, sheet);
    QVERIFY(!noRow);
    QVERIFY(describe(noRow).contains(QStringLiteral("Answer2")));
}

void TestData::missingAnswerRowsAreAddedOnly() {
    hovtest::TestAppFolder app;
    SubjectDb db(app.folder());
    QVERIFY(db.registerSubject(subjectWithCode(QStringLiteral("8"))));
    AnswerSheet sheet;
    sheet.set(2, QStringLiteral("1"));
    QVERIFY(db.writeAnswerTable(QStringLiteral("8"), 0, sheet));
    // The Answer2 and Answer3 rows are removed; the Answer1 row holding item 2 stays.
    QVERIFY(app.exec(QStringLiteral("HOVDB.mdb"), QStringLiteral("DELETE FROM \"Answer2\"")));
    QVERIFY(app.exec(QStringLiteral("HOVDB.mdb"), QStringLiteral("DELETE FROM \"Answer3\"")));
    // Only the missing rows are added: item 2 keeps its value, and each table again holds one row.
    QVERIFY(db.ensureAnswerRows(QStringLiteral("8")));
    QCOMPARE(db.loadAnswers(QStringLiteral("8"))->at(2), QStringLiteral("1"));
    for (int table = 0; table < kAnswerTableCount; ++table)
        QCOMPARE(db.answerRowCount(table), 1);
    // The added Answer3 row starts empty: item 321 is NULL.
    QCOMPARE(app.value(QStringLiteral("HOVDB.mdb"),
                       QStringLiteral("SELECT COUNT(*) FROM \"Answer3\" WHERE \"321\" IS NULL"))
                 .toInt(),
             1);
}

// Raw scores go to the scale's column, Ie to Le; a column lost while the file is open
// (one that lacks it does not open) costs only its own score.
void TestData::rawScoresKeepTheOthersWhenOneColumnIsMissing() {
    hovtest::TestAppFolder app;
    SubjectDb db(app.folder());
    QVERIFY(db.registerSubject(subjectWithCode(QStringLiteral("4"))));
    // The column is dropped after db has opened the file.
    QVERIFY(app.exec(QStringLiteral("HOVDB.mdb"), QStringLiteral("ALTER TABLE \"IDE\" DROP COLUMN \"Cs\"")));
    std::array<int, kScaleCount> scores{};
    // Score i is 100 + i, so each column shows which scale index it received. "100/114/117" means
    // Do got index 0, Le index 14 and Fe index 17.
    for (int i = 0; i < kScaleCount; ++i)
        scores[static_cast<size_t>(i)] = 100 + i;
    const Result<void> stored = db.storeRawScores(QStringLiteral("4"), scores);
    // The call fails and names Cs in the detail, yet the other columns were still written.
    QVERIFY(!stored);
    QVERIFY(stored.failure().detail.contains(QStringLiteral("Cs")));
    QCOMPARE(app.value(QStringLiteral("HOVDB.mdb"),
                       QStringLiteral("SELECT \"Do\" || '/' || \"Le\" || '/' || \"Fe\" FROM \"IDE\""))
                 .toString(),
             QStringLiteral("100/114/117"));
}

// Only the changed fields are written: the others keep what the file holds, a null too.
void TestData::updateSubjectWritesOnlyTheChanges() {
    hovtest::TestAppFolder app;
    SubjectDb db(app.folder());
    Subject stored = subjectWithCode(QStringLiteral("4"));
    // The registered subject has a NULL education.
    stored.education = QString();
    QVERIFY(db.registerSubject(stored));
    // The file's last name is changed directly; because updateSubject writes only the changes,
    // this value survives.
    QVERIFY(app.exec(QStringLiteral("HOVDB.mdb"), QStringLiteral("UPDATE \"IDE\" SET \"LName\" = 'elsewhere'")));
    Subject edited = stored;
    edited.firstName = QStringLiteral("Sara");
    edited.group = QStringLiteral("G");
    // changedFields treats empty and null text as equal, so only firstName and group count, giving
    // 2 changes.
    edited.education = QStringLiteral(""); // empty for null: no change
    const SubjectChanges changes = changedFields(stored, edited);
    QCOMPARE(changes.size(), 2);
    QVERIFY(db.updateSubject(QStringLiteral("4"), changes));
    const Result<Subject> now = db.findSubject(QStringLiteral("4"));
    QVERIFY(now.isFound());
    QCOMPARE(now->firstName, QStringLiteral("Sara"));
    QCOMPARE(now->group, QStringLiteral("G"));
    QCOMPARE(now->lastName, QStringLiteral("elsewhere"));
    // Education was not in the changes, so the NULL in the file stays NULL.
    QVERIFY(now->education.isNull());
    // applyChanges brings the in-memory subject up to what was stored.
    applyChanges(stored, changes);
    QCOMPARE(stored.firstName, QStringLiteral("Sara"));
}

// A write to a subject that is not (or no longer) on file stores nothing: never a success.
void TestData::writesToAnUnknownCodeFail() {
    hovtest::TestAppFolder app;
    SubjectDb db(app.folder());
    QVERIFY(db.registerSubject(subjectWithCode(QStringLiteral("4"))));
    const SubjectChanges changes{{SubjectField::FirstName, QStringLiteral("Sara")}};
    // "04" is not "4", so no row matches. The store reports Kind::Other rather than succeeding
    // with nothing written.
    const Result<void> updated = db.updateSubject(QStringLiteral("04"), changes);
    QVERIFY(!updated);
    QCOMPARE(updated.failure().kind, StoreFailure::Kind::Other);
    // An empty brace list gives a zero-filled score array; it too is refused for the unknown code.
    const Result<void> stored = db.storeRawScores(QStringLiteral("04"), {});
    QVERIFY(!stored);
    QCOMPARE(stored.failure().kind, StoreFailure::Kind::Other);
    QVERIFY(describe(stored).contains(QStringLiteral("04")));
    // The subject on file is untouched.
    QCOMPARE(db.findSubject(QStringLiteral("4"))->firstName, hovtest::sampleSubject(QStringLiteral("4")).firstName);
    QVERIFY(db.updateSubject(QStringLiteral("4"), changes));
}

// SQLite would read "Jens" of a file without that column as the text 'Jens': the read must
// fail instead of showing the column's name as the subject's sex.
void TestData::aMissingColumnFailsTheRead() {
    hovtest::TestAppFolder app;
    SubjectDb db(app.folder());
    QVERIFY(db.registerSubject(subjectWithCode(QStringLiteral("4"))));
    // With Jens gone, a statement naming it could be read by SQLite as a string literal; the read
    // must fail and name the column.
    QVERIFY(app.exec(QStringLiteral("HOVDB.mdb"), QStringLiteral("ALTER TABLE \"IDE\" DROP COLUMN \"Jens\"")));
    // A fresh SubjectDb opens the altered file, and the read goes through it.
    SubjectDb reopened(app.folder());
    const Result<Subject> read = reopened.findSubject(QStringLiteral("4"));
    QVERIFY(read.isFailed());
    QVERIFY(read.failure().detail.contains(QStringLiteral("Jens")));
}

void TestData::missingFileIsReportedNotCreated() {
    QTemporaryDir empty;
    // An empty folder: SubjectDb stays closed and creates no HOVDB.mdb, as the last check shows.
    SubjectDb db(AppFolder(empty.path()));
    QVERIFY(!db.isOpen());
    const Result<int> count = db.subjectCount();
    QVERIFY(describe(count).contains(QStringLiteral("HOVDB.mdb")));
    // The message names the folder with native separators.
    QVERIFY(describe(count).contains(QDir::toNativeSeparators(empty.path())));
    QVERIFY(!count);
    QVERIFY(db.findSubject(QStringLiteral("1")).isFailed());
    QVERIFY(!QFileInfo::exists(empty.path() + QStringLiteral("/HOVDB.mdb")));

    // Garbage where a database should be: an error, not a crash.
    QFile junk(empty.path() + QStringLiteral("/Theme.adz"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' stand where Theme.adz would be; SettingsDb reports it is not open and load
    // fails.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    SettingsDb settings{AppFolder(empty.path())};
    QVERIFY(!settings.isOpen());
    QVERIFY(settings.load().isFailed());
}

void TestData::settingsReadTheFirstRow() {
    hovtest::TestAppFolder app;
    // A second Theme row named "second" is added. load still returns the template's first row, as
    // its subject term and name show.
    QVERIFY(app.exec(QStringLiteral("Theme.adz"),
                     QStringLiteral("INSERT INTO \"Theme\" (\"Name\", \"T11\") VALUES ('second', 'x')")));
    SettingsDb db(app.folder());
    const ClinicSettings s = *db.load();
    QCOMPARE(s.subjectTerm, QStringLiteral("کد آزمودني"));
    QVERIFY(s.name != QStringLiteral("second"));
}

void TestData::commitLeavesOneFile() {
    hovtest::TestAppFolder app;
    SubjectDb db(app.folder());
    QVERIFY(db.registerSubject(subjectWithCode(QStringLiteral("1"))));
    const QDir dir(app.path());
    // After the registration commits, neither a WAL file nor a rollback journal is left beside
    // HOVDB.mdb, so the file alone holds the data.
    QVERIFY(!dir.exists(QStringLiteral("HOVDB.mdb-wal")));
    QVERIFY(!dir.exists(QStringLiteral("HOVDB.mdb-journal")));
}

// Another program holds HOVDB.mdb for itself (as the sqlite3 tool or another copy of the
// program in a long write would): each write waits a bounded time, then fails as "busy"
// with nothing stored, and goes through once the other program has let go.
void TestData::lockHeldByAnotherProgram() {
    // The lock under test is SQLite's file lock, which a server store does not have.
    if (hovtest::onServer())
        QSKIP(hovtest::kEmbeddedOnly);
    hovtest::TestAppFolder app;
    SubjectDb db(app.folder());
    QVERIFY(db.isOpen());
    hovtest::OtherProgram other(app.folder().subjectDatabase());
    // BEGIN EXCLUSIVE takes SQLite's exclusive lock, so every other connection's read or write
    // meets a busy file.
    QVERIFY(other.run(QStringLiteral("BEGIN EXCLUSIVE;")));
    QElapsedTimer waited;
    // The timer spans the two calls that meet the lock: registerSubject and codeExists.
    waited.start();
    const Result<void> registered = db.registerSubject(subjectWithCode(QStringLiteral("1")));
    QVERIFY(!registered);
    QCOMPARE(registered.failure().kind, StoreFailure::Kind::Locked);
    QVERIFY(describe(registered).contains(QStringLiteral("در اختيار برنامه ديگري است")));
    QCOMPARE(db.codeExists(QStringLiteral("1")), Lookup::Failed);
    // Two calls, each bounded by the named wait (the old wait was 5 s a statement).
    QVERIFY2(waited.elapsed() < 4 * kBusyWaitMs + 2000, qPrintable(QString::number(waited.elapsed())));
    // Once the other program has quit the lock is gone: the lookup answers NotFound instead of
    // Failed, and registration goes through.
    QVERIFY(other.quit());
    QCOMPARE(db.codeExists(QStringLiteral("1")), Lookup::NotFound);
    QVERIFY(db.registerSubject(subjectWithCode(QStringLiteral("1"))));
    QCOMPARE(db.codeExists(QStringLiteral("1")), Lookup::Found);
}

// A copy of HOVDB.mdb in WAL mode (from a program that used it so, killed with its -wal and
// -shm beside it) opens in the program's own mode: what the -wal held is in the file, the
// side files are gone, and a byte copy is again the whole database. While another program
// still uses it in WAL mode it cannot be switched back, and is refused.
void TestData::fileArrivingInWalModeIsSwitchedBack() {
    // WAL side files exist only for the embedded file.
    if (hovtest::onServer())
        QSKIP(hovtest::kEmbeddedOnly);
    hovtest::TestAppFolder app;
    const QString path = app.folder().subjectDatabase();
    {
        // The inner scope keeps the other program running while a SubjectDb tries to open the
        // file, then kills it.
        hovtest::OtherProgram other(path);
        // The file is switched to WAL mode and code 'w' is inserted. That row stays in the -wal
        // file until a checkpoint.
        QVERIFY(other.run(QStringLiteral("PRAGMA journal_mode=WAL; INSERT INTO \"IDE\" (\"Code\") VALUES ('w');")));
        {
            // While the other program still uses the file in WAL mode, opening is refused and
            // reads report a failure.
            SubjectDb refused(app.folder());
            QVERIFY(!refused.isOpen());
            QVERIFY(refused.subjectCount().failure().isFailure());
        }
        // Killing, not quitting, leaves -wal and -shm behind, as the next two checks confirm.
        other.kill();
    }
    QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));
    QVERIFY(QFileInfo::exists(path + QStringLiteral("-shm")));
    {
        // Opening switches the file back: the 'w' row from the -wal file is found, and both side
        // files are gone.
        SubjectDb db(app.folder());
        QVERIFY(db.isOpen());
        QCOMPARE(db.codeExists(QStringLiteral("w")), Lookup::Found);
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-shm")));
        QVERIFY(db.registerSubject(subjectWithCode(QStringLiteral("2"))));
    }
    // Read after db has closed: the journal mode stored in the file is "delete".
    QCOMPARE(app.value(QStringLiteral("HOVDB.mdb"), QStringLiteral("PRAGMA journal_mode")).toString(),
             QStringLiteral("delete"));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
}

// The kind of a driver error, from SQLite's result code or, failing that, its words; the
// sentence names the file and holds none of the driver's English.
void TestData::storeFailureIsDescribedInPersian_data() {
    // code is SQLite's result code as text, handed to QSqlError as its native error code. An empty
    // code leaves the words to decide the kind.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    using K = StoreFailure::Kind;
    QTest::newRow("not a database") << "26" << "file is not a database" << int(K::NotADatabase);
    QTest::newRow("read-only") << "8" << "attempt to write a readonly database" << int(K::ReadOnly);
    QTest::newRow("disk full") << "13" << "database or disk is full" << int(K::DiskFull);
    QTest::newRow("busy") << "5" << "database is locked" << int(K::Locked);
    // 261 is an extended code whose low byte is 5 (261 = 256 + 5), so it counts as busy like plain
    // 5.
    QTest::newRow("extended busy code") << "261" << "database is locked" << int(K::Locked);
    QTest::newRow("missing table") << "1" << "no such table: Answer2" << int(K::MissingTable);
    QTest::newRow("no code, words") << "" << "attempt to write a readonly database" << int(K::ReadOnly);
    // Text matching none of the known words gives Kind::Other.
    QTest::newRow("parameter count") << "" << "Parameter count mismatch" << int(K::Other);
}

void TestData::storeFailureIsDescribedInPersian() {
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(int, kind);
    // storeFailure only builds text, so the path need not exist.
    const QString path = QStringLiteral("/srv/clinic/HOVDB.mdb");
    // text goes in as the driver text and "Unable to fetch row" as the database text; detail keeps
    // the driver text.
    const StoreFailure f =
        storeFailure(path, QSqlError(text, QStringLiteral("Unable to fetch row"),
                                     QSqlError::StatementError, code));
    QCOMPARE(int(f.kind), kind);
    QVERIFY(f.detail.contains(text));
    const QString sentence = describe(f);
    QVERIFY(sentence.contains(isolated(QStringLiteral("HOVDB.mdb"))));
    // The sentence holds neither English text; the driver's words remain available in detail.
    QVERIFY(!sentence.contains(text));
    QVERIFY(!sentence.contains(QStringLiteral("Unable")));
    if (f.kind == StoreFailure::Kind::MissingTable)
        QVERIFY(sentence.contains(isolated(QStringLiteral("Answer2"))));
}

// A subject file that opened but cannot be read answers "failed", never "none".
void TestData::unreadableFileIsNotAnAnswer_data() {
    // Each row drops a table after the SubjectDb has opened the file.
    QTest::addColumn<QString>("damage");
    QTest::newRow("table dropped after opening") << "DROP TABLE \"IDE\"";
    QTest::newRow("answers dropped after opening") << "DROP TABLE \"Answer1\"";
}

void TestData::unreadableFileIsNotAnAnswer() {
    QFETCH(QString, damage);
    hovtest::TestAppFolder app;
    SubjectDb db(app.folder());
    QVERIFY(db.registerSubject(hovtest::sampleSubject(QStringLiteral("1"))));
    QVERIFY(app.exec(QStringLiteral("HOVDB.mdb"), damage));
    // Dropping IDE is checked through the subject lookups; dropping Answer1 through the answer-row
    // lookups.
    const bool ide = damage.contains(QStringLiteral("IDE"));
    Result<int> last = Result<int>::notFound();
    if (ide) {
        QVERIFY(db.findSubject(QStringLiteral("1")).isFailed());
        QCOMPARE(db.codeExists(QStringLiteral("1")), Lookup::Failed);
        QVERIFY(db.proposeCode().isFailed());
        last = db.subjectCount();
    } else {
        QCOMPARE(db.hasAnswerRow(QStringLiteral("1"), 0), Lookup::Failed);
        last = db.answerRowCount(0);
    }
    QVERIFY(!last);
    QCOMPARE(last.failure().kind, StoreFailure::Kind::MissingTable);
    // The file, or the server, by its name.
    QVERIFY(describe(last).contains(hovtest::onServer() ? db.path() : QStringLiteral("HOVDB.mdb")));
    // Opening the subject fails with the same kind in both rows.
    const Result<OpenedSubject> opened = db.openSubject(QStringLiteral("1"));
    QVERIFY(opened.isFailed());
    QCOMPARE(opened.failure().kind, StoreFailure::Kind::MissingTable);
}

// The three answer rows are written together, and the rows a subject lacks are added
// together: a refusal half way leaves the file as it was.
void TestData::groupedWritesAreAllOrNothing() {
    hovtest::TestAppFolder app;
    SubjectDb db(app.folder());
    QVERIFY(db.registerSubject(hovtest::sampleSubject(QStringLiteral("1"))));
    // Updates and inserts on Answer3 are refused with the default reason "disk full".
    QVERIFY(app.refuseWrites(QStringLiteral("HOVDB.mdb"), QStringLiteral("Answer3"),
                             hovtest::TestAppFolder::Update | hovtest::TestAppFolder::Insert));
    AnswerSheet sheet;
    sheet.set(1, QStringLiteral("1"));
    sheet.set(200, QStringLiteral("2"));
    sheet.set(400, QStringLiteral("1"));
    const Result<void> written = db.writeAllAnswers(QStringLiteral("1"), sheet);
    QVERIFY(!written);
    QVERIFY(written.failure().detail.contains(QStringLiteral("disk full")));
    // The items in Answer1 and Answer2 stay null, so nothing from the group stayed.
    QVERIFY(db.loadAnswers(QStringLiteral("1"))->at(1).isNull());
    QVERIFY(db.loadAnswers(QStringLiteral("1"))->at(200).isNull());

    // A subject row with no answer rows, inserted directly.
    QVERIFY(app.exec(QStringLiteral("HOVDB.mdb"), QStringLiteral("INSERT INTO \"IDE\" (\"Code\") VALUES ('2')")));
    // Adding the three rows fails on Answer3, and no row stays in any of the three tables.
    QVERIFY(!db.ensureAnswerRows(QStringLiteral("2")));
    for (int table = 0; table < kAnswerTableCount; ++table)
        QCOMPARE(db.hasAnswerRow(QStringLiteral("2"), table), Lookup::NotFound);
    // openSubject fails too and still leaves no Answer1 row behind.
    QVERIFY(db.openSubject(QStringLiteral("2")).isFailed());
    QCOMPARE(db.hasAnswerRow(QStringLiteral("2"), 0), Lookup::NotFound);
}

// The failure in a Result belongs to that call only: a later call that succeeds reports none.
void TestData::eachCallClearsTheLastFailure() {
    hovtest::TestAppFolder app;
    SubjectDb db(app.folder());
    // Every write to IDE is refused, so the registration fails.
    QVERIFY(app.refuseWrites(QStringLiteral("HOVDB.mdb"), QStringLiteral("IDE")));
    const Result<void> registered = db.registerSubject(hovtest::sampleSubject(QStringLiteral("1")));
    QVERIFY(registered.failure().isFailure());
    const Result<int> count = db.subjectCount();
    // The count succeeds with 0 because nothing was registered; it carries no failure, and
    // describe gives an empty text.
    QCOMPARE(count, 0);
    QVERIFY(!count.failure().isFailure());
    QVERIFY(describe(count).isEmpty());
}

QTEST_GUILESS_MAIN(TestData)
#include "test_data.moc"
