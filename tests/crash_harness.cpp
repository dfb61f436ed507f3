// Crash harness: kills a child that runs the program's write paths with SIGKILL at random
// moments and checks the files after every kill.
//
//   crash_harness [--kills N] [--seed S] [--max-delay MS]
//
// The child (the same program with --child) opens the application folder as the program
// does (single-instance lock, start-up check) and then loops over the writes the windows
// make, through the same store calls they make: registration, the test window's steps and
// its close, the answer sheet's save, the raw scores, the interpretation, the roster's
// delete, a backup and a restore, plain and encrypted. Before each call it writes a line saying what it is
// about to store, after it one saying the call reported success, each with one write(2) on
// a pipe, so nothing the child was told is lost with it.
//
// After each kill the parent runs the program's start-up as the next copy would (the
// single-instance lock and checkDatabaseFiles) and then checks HOVDB.mdb against what the
// child reported: the whole state (subjects, answers, identity, raw scores,
// interpretations) is either the state after the last reported success or that state
// with the interrupted call applied in full; the integrity check passes; every subject
// has its IDE row and its three answer rows or none of them; every backup reported made
// is as it was made, and one interrupted is either the earlier file or a whole new copy
// (an encrypted one decrypts to it); nothing of a copy, hidden file or private working
// folder, is left after the start-up.

#include "data/appfolder.h"
#include "data/backup.h"
#include "data/databasecheck.h"
#include "data/encryptedbackup.h"
#include "data/subjectdb.h"
#include "scoring/rawscores.h"
#include "tests/support/testfolder.h"
#include "ui/main/singleinstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>

#include <array>
#include <memory>
#include <csignal>
#include <cstdio>
#include <optional>
#include <random>
#include <unistd.h>

using namespace hov;

namespace {

QByteArray hexOf(const QString& text) {
    return text.isNull() ? QByteArray("~") : text.toUtf8().toHex() + '.';
}
QString fromHex(const QByteArray& hex) {
    if (hex == "~")
        return QString();
    return QString::fromUtf8(QByteArray::fromHex(hex.chopped(1))) + QLatin1String("");
}

QByteArray sha256(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

// An answer as one character of a report line.
char answerChar(const QString& v) {
    if (v.isNull())
        return 'n';
    if (v.isEmpty())
        return 'e';
    if (v == QLatin1String("1"))
        return '1';
    if (v == QLatin1String("2"))
        return '2';
    return '?';
}
QString answerOf(char c) {
    switch (c) {
    case '1': return QStringLiteral("1");
    case '2': return QStringLiteral("2");
    case 'e': return QStringLiteral("");
    default: return QString();
    }
}

const char* const kBackupNames[] = {"b0", "b1", "b2", "b3"};
const char* const kEncryptedNames[] = {"e0", "e1"};
const QString kPassphrase = QStringLiteral("رمز پشتيبان x'y");

bool isEncryptedName(const QString& name) {
    return name.startsWith(QLatin1Char('e'));
}

QString backupPath(const AppFolder& folder, const QString& name) {
    return folder.backupFolder() + QLatin1Char('/') + name + kBackupExtension;
}

// ---- The child -------------------------------------------------------------------------

class Child {
public:
    Child(const AppFolder& folder, quint32 seed)
        : folder_(folder), db_(std::make_unique<SubjectDb>(folder)), rng_(seed) {}

    [[noreturn]] void run() {
        reloadCodes();
        say("ready");
        for (;;) {
            std::uniform_int_distribution<int> pick(0, 99);
            const int p = pick(rng_);
            if (p < 14 || codes_.size() < 3) registerOne();
            else if (p < 32) testStep();
            else if (p < 40) testClose();
            else if (p < 52) answerSheetSave();
            else if (p < 62) rawScores();
            else if (p < 72) interpretation();
            else if (p < 78) deleteOne();
            else if (p < 86) backup();
            else if (p < 90) encryptedBackup();
            else if (p < 95) restore();
            else encryptedRestore();
        }
    }

private:
    void say(const QByteArray& line) {
        const QByteArray l = line + '\n';
        if (::write(STDOUT_FILENO, l.constData(), static_cast<size_t>(l.size())) != l.size())
            _exit(4);
    }
    [[noreturn]] void fail(const QByteArray& what, const QString& why) {
        say("FAIL " + what + ' ' + hexOf(why));
        _exit(3);
    }
    [[noreturn]] void fail(const QByteArray& what, const StoreFailure& failure) {
        fail(what, describe(failure) + QLatin1Char(' ') + failure.detail);
    }
    int random(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    QString someCode() { return codes_[random(0, static_cast<int>(codes_.size()) - 1)]; }
    QString someText(int longest) {
        static const QString pieces[] = {QStringLiteral("آزمودني "), QStringLiteral("كيفيت "),
                                         QStringLiteral("\r\n"),      QStringLiteral("x'y\"z "),
                                         QStringLiteral("۱۲۳ "),      QStringLiteral("ی‌ک ")};
        QString t;
        const int n = random(0, longest);
        for (int i = 0; i < n; ++i)
            t += pieces[random(0, 5)];
        return t;
    }

    void reloadCodes() {
        const auto rows = db_->rosterRows();
        if (!rows)
            fail("roster", rows.failure());
        codes_.clear();
        for (const auto& r : *rows)
            codes_ << r.code;
    }

    void registerOne() {
        // As the registration panel: look the code up, then the four rows in one go.
        const QString code = QStringLiteral("%1-%2").arg(random(1, 1 << 30)).arg(
            random(0, 1) ? QStringLiteral("ک") : QStringLiteral("a"));
        if (db_->codeExists(code) != Lookup::NotFound)
            return;
        Subject s = hovtest::sampleSubject(code);
        s.firstName = someText(3);
        say("B reg " + hexOf(code) + ' ' + hexOf(s.firstName));
        if (const auto done = db_->registerSubject(s); !done)
            fail("reg", done.failure());
        say("OK");
        codes_ << code;
    }

    // The test window's step: the items of one row changed since its last write.
    void writeItems(const QString& code, int table) {
        AnswerSheet sheet;
        QList<int> items;
        QByteArray line = "B ans " + hexOf(code) + ' ' + QByteArray::number(table);
        const int n = random(1, 6);
        for (int i = 0; i < n; ++i) {
            const int item = firstItemOf(table) + random(0, kItemsPerTable - 1);
            if (items.contains(item))
                continue;
            const QString v = random(0, 9) == 0 ? QStringLiteral("") : QString::number(random(1, 2));
            sheet.set(item, v);
            items << item;
            line += ' ' + QByteArray::number(item) + ':' + answerChar(v);
        }
        say(line);
        if (const auto done = db_->writeAnswerItems(code, table, items, sheet); !done)
            fail("ans", done.failure());
        say("OK");
    }
    void writeIdentity(const QString& code) {
        const QString name = someText(4);
        say("B ide " + hexOf(code) + ' ' + hexOf(name));
        if (const auto done = db_->updateSubject(code, {{SubjectField::FirstName, name}}); !done)
            fail("ide", done.failure());
        say("OK");
    }
    void testStep() { writeItems(someCode(), random(0, 2)); }
    // Closing the test window: the pending rows and the identity panel, in its order.
    void testClose() {
        const QString code = someCode();
        writeItems(code, 0);
        writeIdentity(code);
        writeItems(code, 1);
        writeItems(code, 2);
    }

    void answerSheetSave() {
        // As the answer sheet: the subject opened (missing rows added), all three rows written.
        const QString code = someCode();
        const Result<OpenedSubject> opened = db_->openSubject(code);
        if (!opened.isFound())
            fail("open", opened.failure());
        AnswerSheet sheet = opened->answers;
        QByteArray all;
        for (int item = 1; item <= kItemCount; ++item) {
            if (random(0, 3) == 0)
                sheet.set(item, QString::number(random(1, 2)));
            all += answerChar(sheet.at(item));
        }
        say("B sheet " + hexOf(code) + ' ' + all);
        if (const auto done = db_->writeAllAnswers(code, sheet); !done)
            fail("sheet", done.failure());
        say("OK");
    }

    void rawScores() {
        const QString code = someCode();
        std::array<int, kScaleCount> scores{};
        QByteArray line = "B raw " + hexOf(code);
        for (int& s : scores) {
            s = random(0, 60);
            line += ' ' + hexOf(scoreText(s));
        }
        say(line);
        if (const auto done = db_->storeRawScores(code, scores); !done)
            fail("raw", done.failure());
        say("OK");
    }

    void interpretation() {
        const QString code = someCode();
        const QString text = someText(400);
        say("B taf " + hexOf(code) + ' ' + hexOf(text));
        if (const auto done = db_->storeInterpretation(code, text); !done)
            fail("taf", done.failure());
        say("OK");
    }

    void deleteOne() {
        if (codes_.size() <= 3)
            return;
        const QString code = someCode();
        say("B del " + hexOf(code));
        if (const Result<void> deleted = db_->deleteSubject(code); !deleted)
            fail("del", deleted.failure());
        say("OK");
        codes_.removeAll(code);
    }

    void backup() {
        const QString name = QLatin1String(kBackupNames[random(0, 3)]);
        QDir().mkpath(folder_.backupFolder());
        const QString target = backupPath(folder_, name);
        say("B bak " + name.toUtf8());
        const CopyResult r = backupDatabase(folder_, target);
        if (!r.ok)
            fail("bak", r.error + QLatin1Char(' ') + r.detail);
        say("OK " + sha256(target));
    }

    void encryptedBackup() {
        const QString name = QLatin1String(kEncryptedNames[random(0, 1)]);
        QDir().mkpath(folder_.backupFolder());
        const QString target = backupPath(folder_, name);
        say("B ebak " + name.toUtf8());
        const CopyResult r = backupDatabaseEncrypted(folder_, target, kPassphrase, {},
                                                     KeyDerivationCost::lightest());
        if (!r.ok)
            fail("ebak", r.error + QLatin1Char(' ') + r.detail);
        say("OK " + sha256(target));
    }

    void restore() { restoreFrom(kBackupNames, "res"); }
    void encryptedRestore() { restoreFrom(kEncryptedNames, "eres"); }

    template <size_t N>
    void restoreFrom(const char* const (&names)[N], const QByteArray& op) {
        QStringList present;
        for (const char* name : names)
            if (QFileInfo::exists(backupPath(folder_, QLatin1String(name))))
                present << QLatin1String(name);
        if (present.isEmpty())
            return;
        const QString name = present[random(0, static_cast<int>(present.size()) - 1)];
        say("B " + op + ' ' + name.toUtf8());
        const QString source = backupPath(folder_, name);
        const RestoreResult r =
            op == "eres" ? restoreEncryptedDatabase(folder_, source, kPassphrase,
                                                    QDateTime::currentDateTime())
                         : restoreDatabase(folder_, source, QDateTime::currentDateTime());
        if (!r.ok)
            fail(op, r.error + QLatin1Char(' ') + r.detail);
        say("OK " + hexOf(QFileInfo(r.safetyCopy).fileName()) + ' ' + sha256(r.safetyCopy));
        // The program ends after a restore; the next start opens the new file afresh.
        db_ = std::make_unique<SubjectDb>(folder_);
        reloadCodes();
    }

    AppFolder folder_;
    std::unique_ptr<SubjectDb> db_;
    std::mt19937 rng_;
    QStringList codes_;
};

// ---- The parent ------------------------------------------------------------------------

struct SubjectState {
    QString firstName;
    std::array<QString, kScaleCount> raw;
    QString interpretation;
    std::array<QString, kItemCount> answers;
    bool operator==(const SubjectState&) const = default;
};
using State = QMap<QString, SubjectState>;

const char* const kRawColumns[kScaleCount] = {"Do", "Cs", "Sy", "Sp", "Sa", "Wb", "Re", "So", "Sc",
                                              "To", "Gi", "Cm", "Ac", "Ai", "Le", "Py", "Fx", "Fe"};

QString valueText(const QVariant& v) {
    return v.isNull() ? QString() : v.toString() + QLatin1String("");
}

class Checker {
public:
    explicit Checker(const hovtest::TestAppFolder& dir, quint32 seed, int maxDelay)
        : dir_(dir), folder_(dir.folder()), rng_(seed), maxDelay_(maxDelay) {}

    bool prepare() {
        const auto s = readState(folder_.subjectDatabase(), false);
        if (!s) {
            std::fprintf(stderr, "the starting HOVDB.mdb could not be read\n");
            return false;
        }
        committed_ = *s;
        return true;
    }

    void runOnce(int round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), folder_.path(), lockPath(),
                     QString::number(rng_())});
        if (!child.waitForStarted(10000)) {
            failure(round, "the child did not start");
            return;
        }
        QByteArray out;
        while (!out.contains("ready\n") && child.waitForReadyRead(10000))
            out += child.readAllStandardOutput();
        if (!out.contains("ready\n")) {
            failure(round, "the child never said it was ready");
            child.kill();
            child.waitForFinished();
            return;
        }
        QThread::usleep(static_cast<unsigned long>(
            std::uniform_int_distribution<int>(0, maxDelay_ * 1000)(rng_)));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        child.waitForFinished(10000);
        out += child.readAllStandardOutput();
        ++kills_;
        if (child.exitStatus() != QProcess::CrashExit)
            failure(round, "the child ended on its own");
        check(round, out);
    }

    int kills() const { return kills_; }
    int checks() const { return checks_; }
    int failures() const { return failures_; }
    const QMap<QByteArray, int>& killedDuring() const { return during_; }
    int leftovers() const { return leftovers_; }
    int coldJournals() const { return coldJournals_; }

private:
    QString lockPath() const { return folder_.path() + QStringLiteral("/HOV-480.lock"); }

    void failure(int round, const QByteArray& what) {
        ++failures_;
        std::fprintf(stderr, "round %d: %s\n", round, what.constData());
    }
    bool expect(int round, bool ok, const QByteArray& what) {
        ++checks_;
        if (!ok)
            failure(round, what);
        return ok;
    }

    // Applies one reported call to a state.
    static void apply(State& s, const QList<QByteArray>& f, const QMap<QString, State>& backups,
                      const State& committed) {
        const QByteArray& op = f[1];
        if (op == "reg") {
            SubjectState fresh;
            fresh.firstName = fromHex(f[3]);
            s[fromHex(f[2])] = fresh;
        } else if (op == "ans") {
            SubjectState& subject = s[fromHex(f[2])];
            for (qsizetype i = 4; i < f.size(); ++i) {
                const QList<QByteArray> pair = f[i].split(':');
                subject.answers[static_cast<size_t>(pair[0].toInt() - 1)] = answerOf(pair[1][0]);
            }
        } else if (op == "ide") {
            s[fromHex(f[2])].firstName = fromHex(f[3]);
        } else if (op == "sheet") {
            SubjectState& subject = s[fromHex(f[2])];
            for (int i = 0; i < kItemCount; ++i)
                subject.answers[static_cast<size_t>(i)] = answerOf(f[3][i]);
        } else if (op == "raw") {
            SubjectState& subject = s[fromHex(f[2])];
            for (int i = 0; i < kScaleCount; ++i)
                subject.raw[static_cast<size_t>(i)] = fromHex(f[3 + i]);
        } else if (op == "taf") {
            s[fromHex(f[2])].interpretation = fromHex(f[3]);
        } else if (op == "del") {
            s.remove(fromHex(f[2]));
        } else if (op == "res" || op == "eres") {
            s = backups.value(QString::fromUtf8(f[2]), committed);
        }
    }

    // The subjects of a file as the harness reads it itself, with plain SQL; nullopt when
    // the file cannot be read or a subject lacks a row.
    std::optional<State> readState(const QString& path, bool checkPairs, int round = 0) {
        const QString name = QStringLiteral("crash-check");
        std::optional<State> state;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open())
                state = readFrom(db, checkPairs, round);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return state;
    }

    std::optional<State> readFrom(QSqlDatabase& db, bool checkPairs, int round) {
        QSqlQuery q(db);
        if (checkPairs) {
            q.exec(QStringLiteral("PRAGMA integrity_check"));
            QStringList findings;
            while (q.next())
                findings << q.value(0).toString();
            expect(round, findings == QStringList{QStringLiteral("ok")},
                   "integrity_check: " + findings.join(u' ').toUtf8().left(300));
            // Each code once in IDE and once in each answer table, or in none of them.
            const bool paired = q.exec(QStringLiteral(
                "SELECT COUNT(*) FROM (SELECT Code FROM IDE UNION SELECT Code FROM Answer1 "
                "UNION SELECT Code FROM Answer2 UNION SELECT Code FROM Answer3) AS c WHERE "
                "(SELECT COUNT(*) FROM IDE WHERE Code = c.Code) <> 1 OR "
                "(SELECT COUNT(*) FROM Answer1 WHERE Code = c.Code) <> 1 OR "
                "(SELECT COUNT(*) FROM Answer2 WHERE Code = c.Code) <> 1 OR "
                "(SELECT COUNT(*) FROM Answer3 WHERE Code = c.Code) <> 1")) &&
                                q.next();
            expect(round, paired && q.value(0).toInt() == 0,
                   "codes without their four rows: " + q.value(0).toString().toUtf8() +
                       q.lastError().text().toUtf8());
        }
        State state;
        QStringList columns{QStringLiteral("Code"), QStringLiteral("FName"), QStringLiteral("Taf")};
        for (const char* c : kRawColumns)
            columns << QLatin1String(c);
        if (!q.exec(QStringLiteral("SELECT \"%1\" FROM IDE").arg(columns.join(QStringLiteral("\", \"")))))
            return std::nullopt;
        while (q.next()) {
            SubjectState s;
            s.firstName = valueText(q.value(1));
            s.interpretation = valueText(q.value(2));
            for (int i = 0; i < kScaleCount; ++i)
                s.raw[static_cast<size_t>(i)] = valueText(q.value(3 + i));
            state[valueText(q.value(0))] = s;
        }
        for (int table = 0; table < kAnswerTableCount; ++table) {
            if (!q.exec(QStringLiteral("SELECT * FROM Answer%1").arg(table + 1)))
                return std::nullopt;
            while (q.next()) {
                const QString code = valueText(q.value(QStringLiteral("Code")));
                if (!state.contains(code))
                    continue;
                const QSqlRecord r = q.record();
                for (int item = firstItemOf(table); item < firstItemOf(table) + kItemsPerTable; ++item)
                    state[code].answers[static_cast<size_t>(item - 1)] =
                        valueText(q.value(r.indexOf(QString::number(item))));
            }
        }
        return state;
    }

    // A stored answer the model keeps as it was read (interpretation texts "" when null).
    static State normalised(State s) {
        for (SubjectState& subject : s)
            if (subject.interpretation.isNull())
                subject.interpretation = QLatin1String("");
        for (SubjectState& subject : s)
            for (QString& r : subject.raw)
                if (r.isNull())
                    r = QLatin1String("");
        return s;
    }

    void check(int round, const QByteArray& out) {
        QList<QByteArray> lines = out.split('\n');
        // Only whole lines count: the kill may cut the child's last write short (a line longer
        // than the pipe writes at once), and a call whose line was not whole had not begun.
        lines.removeLast();
        // Replay what the child reported: everything that ended in OK is committed; the
        // last call, begun but not reported, is the one the kill interrupted.
        std::optional<QList<QByteArray>> interrupted;
        for (const QByteArray& line : lines) {
            if (line.startsWith("B ")) {
                interrupted = line.split(' ');
            } else if (line.startsWith("OK") && interrupted) {
                const QList<QByteArray> ok = line.split(' ');
                const QList<QByteArray>& f = *interrupted;
                if (f[1] == "bak" || f[1] == "ebak") {
                    backupHash_[QString::fromUtf8(f[2])] = ok.value(1);
                    backups_[QString::fromUtf8(f[2])] = committed_;
                } else if (f[1] == "res" || f[1] == "eres") {
                    safety_[fromHex(ok.value(1))] = {ok.value(2), committed_};
                }
                apply(committed_, f, backups_, committed_);
                interrupted.reset();
            } else if (line.startsWith("FAIL")) {
                failure(round, "the child's write failed: " + line.split(' ').value(1) + ' ' +
                                   fromHex(line.split(' ').value(2)).toUtf8());
            }
        }
        during_[interrupted ? (*interrupted)[1] : QByteArray("between calls")]++;
        // HOVDB.mdb as it stood when the interrupted call began.
        const State reported = committed_;

        // The next start of the program: the lock of the killed copy is not in the way, and
        // the start-up check passes (a hot journal is rolled back here).
        {
            SingleInstance next(lockPath());
            expect(round, next.acquire(), "the single-instance lock is still held");
        }
        const QList<StoreFailure> startFailures = checkDatabaseFiles(folder_);
        leftovers_ += static_cast<int>(removeLeftoverCopies(folder_).size());
        expect(round, startFailures.isEmpty(),
               "the start-up check refused: " +
                   (startFailures.isEmpty() ? QByteArray() : describe(startFailures.first()).toUtf8()));
        // A journal that still starts with SQLite's journal header would be replayed into
        // the file by the next connection: the start-up must have done that already. A
        // kill before the header was written leaves a journal with a zeroed header, which
        // SQLite ignores and the next commit removes.
        {
            QFile journal(folder_.subjectDatabase() + QStringLiteral("-journal"));
            static const QByteArray journalMagic = QByteArray::fromHex("d9d505f920a163d7");
            if (journal.open(QIODevice::ReadOnly)) {
                ++coldJournals_;
                expect(round, journal.read(8) != journalMagic,
                       "a hot HOVDB.mdb-journal is left after the start-up");
            }
        }

        const std::optional<State> actual = readState(folder_.subjectDatabase(), true, round);
        if (!expect(round, actual.has_value(), "HOVDB.mdb could not be read"))
            return;
        State alternative = committed_;
        if (interrupted)
            apply(alternative, *interrupted, backups_, committed_);
        const State a = normalised(*actual);
        const bool asBefore = a == normalised(committed_);
        const bool asAfter = a == normalised(alternative);
        if (!expect(round, asBefore || asAfter,
                    "HOVDB.mdb holds neither what was reported saved nor that with the interrupted "
                    "call done: " +
                        (interrupted ? interrupted->join(' ').left(200) : QByteArray("none")) + ' ' +
                        describeDifference(a, normalised(committed_))))
            return;
        committed_ = *actual;

        checkBackups(round, interrupted, reported);
    }

    static QByteArray describeDifference(const State& a, const State& b) {
        for (auto it = b.cbegin(); it != b.cend(); ++it) {
            if (!a.contains(it.key()))
                return "missing subject " + it.key().toUtf8();
            if (a[it.key()] != it.value())
                return "subject differs " + it.key().toUtf8();
        }
        for (auto it = a.cbegin(); it != a.cend(); ++it)
            if (!b.contains(it.key()))
                return "extra subject " + it.key().toUtf8();
        return {};
    }

    void checkBackups(int round, const std::optional<QList<QByteArray>>& interrupted,
                      const State& reported) {
        const QString inFlightBackup =
            interrupted && ((*interrupted)[1] == "bak" || (*interrupted)[1] == "ebak")
                ? QString::fromUtf8((*interrupted)[2])
                : QString();
        // Reported backups: as they were made. The interrupted one: the earlier file, or a
        // whole new copy of the database as it stood.
        QStringList names;
        for (const char* n : kBackupNames)
            names << QLatin1String(n);
        for (const char* n : kEncryptedNames)
            names << QLatin1String(n);
        for (const QString& name : names) {
            const QString path = backupPath(folder_, name);
            const QByteArray hash = sha256(path);
            if (hash == backupHash_.value(name))
                continue;
            if (name == inFlightBackup && checkNewCopy(round, path, reported)) {
                backupHash_[name] = hash;
                backups_[name] = reported;
                continue;
            }
            expect(round, false, "backup " + name.toUtf8() + " changed");
        }
        // Safety copies of restores: as they were kept. One the harness was not told of can
        // only come from the interrupted restore: a whole copy of HOVDB.mdb as it was.
        const bool restoring =
            interrupted && ((*interrupted)[1] == "res" || (*interrupted)[1] == "eres");
        const QStringList files = QDir(folder_.backupFolder()).entryList(QDir::Files | QDir::Hidden);
        for (const QString& file : files) {
            const QString path = folder_.backupFolder() + QLatin1Char('/') + file;
            if (file.startsWith(QLatin1Char('.'))) {
                expect(round, false, "a hidden copy left after the start-up: " + file.toUtf8());
                QFile::remove(path);
                continue;
            }
            if (file.startsWith(QLatin1Char('b')) || file.startsWith(QLatin1Char('e')))
                continue;
            ++checks_;
            if (safety_.contains(file)) {
                if (sha256(path) != safety_[file].first)
                    failure(round, "safety copy changed: " + file.toUtf8());
                continue;
            }
            if (restoring && checkNewCopy(round, path, reported))
                safety_[file] = {sha256(path), reported};
            else
                failure(round, "unexpected file in Back/: " + file.toUtf8());
        }
        for (const QString& file : QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden)) {
            if (file.startsWith(QLatin1Char('.'))) {
                expect(round, false, "a hidden copy left after the start-up: " + file.toUtf8());
                QFile::remove(folder_.path() + QLatin1Char('/') + file);
            }
        }
        // The private working folders of encrypted backups and restores hold plain copies.
        for (const QString& dir :
             QDir(folder_.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            ++checks_;
            if (dir.startsWith(QLatin1Char('.'))) {
                failure(round, "a private working folder left after the start-up: " + dir.toUtf8());
                QDir(folder_.path() + QLatin1Char('/') + dir).removeRecursively();
            }
        }
        // Old safety copies, once checked, go: the folder stays small over a long run.
        while (safety_.size() > 3) {
            QFile::remove(folder_.backupFolder() + QLatin1Char('/') + safety_.firstKey());
            safety_.remove(safety_.firstKey());
        }
    }

    bool checkNewCopy(int round, const QString& path, const State& expected) {
        if (isEncryptedName(QFileInfo(path).completeBaseName())) {
            QTemporaryDir plain;
            const QString copy = plain.filePath(QStringLiteral("plain.mdb"));
            const CopyResult opened = decryptBackup(path, kPassphrase, copy);
            if (!expect(round, opened.ok, "an encrypted copy does not decrypt: " + opened.error.toUtf8()))
                return false;
            return checkPlainCopy(round, copy, expected);
        }
        return checkPlainCopy(round, path, expected);
    }

    bool checkPlainCopy(int round, const QString& path, const State& expected) {
        const CopyResult usable = checkSubjectDatabase(path);
        if (!expect(round, usable.ok, "a copy is not a usable database: " + usable.error.toUtf8()))
            return false;
        const std::optional<State> held = readState(path, false);
        return expect(round, held && normalised(*held) == normalised(expected),
                      "a copy does not hold the database as it was: " + path.toUtf8());
    }

    const hovtest::TestAppFolder& dir_;
    AppFolder folder_;
    std::mt19937 rng_;
    int maxDelay_;
    State committed_;
    QMap<QString, State> backups_;
    QMap<QString, QByteArray> backupHash_;
    QMap<QString, QPair<QByteArray, State>> safety_;
    QMap<QByteArray, int> during_;
    int kills_ = 0;
    int checks_ = 0;
    int failures_ = 0;
    int leftovers_ = 0;
    int coldJournals_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--child")) {
        const AppFolder folder(args.value(2));
        // As the program starts: one copy, the files checked, then the windows' writes.
        SingleInstance instance(args.value(3));
        if (!instance.acquire() || !checkDatabaseFiles(folder).isEmpty())
            return 2;
        Child(folder, args.value(4).toUInt()).run();
    }

    int kills = 100;
    quint32 seed = std::random_device{}();
    int maxDelay = 250;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--kills"))
            kills = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--seed"))
            seed = args[i + 1].toUInt();
        else if (args[i] == QLatin1String("--max-delay"))
            maxDelay = args[i + 1].toInt();
    }
    std::printf("crash harness: seed %u, %d kills, kill within %d ms of the child's start\n", seed,
                kills, maxDelay);
    std::fflush(stdout);

    hovtest::TestAppFolder dir;
    if (!dir.isValid())
        return 1;
    Checker checker(dir, seed, maxDelay);
    if (!checker.prepare())
        return 1;
    for (int round = 1; round <= kills; ++round)
        checker.runOnce(round);

    QStringList during;
    for (auto it = checker.killedDuring().cbegin(); it != checker.killedDuring().cend(); ++it)
        during << QStringLiteral("%1 %2").arg(QString::fromUtf8(it.key())).arg(it.value());
    std::printf("killed during: %s\n", during.join(QStringLiteral(", ")).toUtf8().constData());
    std::printf("left by kills: %d hidden part-made copies (removed at start); a journal with no header "
                "(ignored by SQLite) found after %d kills\n",
                checker.leftovers(), checker.coldJournals());
    std::printf("crash harness: kills %d, checks %d, failures %d\n", checker.kills(),
                checker.checks(), checker.failures());
    return checker.failures() == 0 && checker.kills() == kills ? 0 : 1;
}
