// Backup of a 200 MB subject database through the backup window, against `cp` of the same
// file in the same run, and the backup protected with a passphrase against the plain one (its
// key derived once a backup, as the operator's backup does). Our backup is a copy taken by SQLite, put on the disk and checked
// whole before it is said to be made, so `cp` is measured both alone and followed by
// `sync` of its copy. While the copy runs a 1 ms timer records the
// longest gap between two processed events.
#include "benchsupport.h"
#include "data/encryptedbackup.h"
#include "ui/backup/frmbackup.h"
#include "ui/kit/navigator.h"
#include "ui/kit/services.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

const QString kPassphrase = QStringLiteral("پشتيبان سه شنبه ها: blue-7-river");

// Says Yes to the overwrite question, gives the passphrase and keeps the last message.
class BenchDialogs : public hov::Dialogs {
public:
    QString lastMessage;
    void notice(QWidget*, const QString&) override {}
    void message(QWidget*, const QString&, const QString& text, Icon) override {
        lastMessage = text;
    }
    void error(QWidget*, const QString&, const QString& text, const QString&, Icon) override {
        lastMessage = text;
    }
    bool askYesNo(QWidget*, const QString&, const QString&, Icon, Default) override {
        return true;
    }
    Unsaved askUnsaved(QWidget*, const QString&, const QString&) override {
        return Unsaved::GoBack;
    }
    int askChoice(QWidget*, const QString&, const QString&, const QStringList&, int, int escape,
                  Icon) override {
        return escape;
    }
    QString input(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> askSecret(QWidget*, const SecretQuestion&) override { return kPassphrase; }
    QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return {}; }
};

constexpr qint64 kBytes = 200LL * 1024 * 1024;
constexpr double kTargetRatio = 0.8; // of cp's throughput
constexpr double kEncryptedTargetRatio = 0.5; // of the plain backup's throughput
constexpr double kTargetGapMs = 50;
constexpr int kRounds = 5;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool run(const QString& program, const QStringList& arguments) {
    return QProcess::execute(program, arguments) == 0;
}

struct Timed {
    double ms = 0;
    double longestGapMs = 0;
};

// One backup through the window's BACKUP button, timed to the outcome told, with the longest
// gap between processed events meanwhile; nullopt when it failed.
std::optional<Timed> backUp(hov::Frmbackup& window, BenchDialogs& dialogs, const QString& target,
                            qint64 databaseBytes) {
    QFile::remove(target);
    window.Text1->setText(target);
    dialogs.lastMessage.clear();
    QElapsedTimer since;
    qint64 lastEvent = 0;
    qint64 longestGap = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = since.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastEvent);
        lastEvent = now;
    });
    probe.start(1);
    // The click starts the copy on a worker; the window's event loop runs on until the
    // window has told the outcome.
    QEventLoop untilOver;
    QObject::connect(&window, &hov::Frmbackup::copyFinished, &untilOver, &QEventLoop::quit);
    since.start();
    window.VisualButtonEx2->click();
    if (window.isCopying())
        untilOver.exec();
    const qint64 elapsed = since.nsecsElapsed();
    longestGap = std::max(longestGap, elapsed - lastEvent);
    probe.stop();
    if (dialogs.lastMessage != QStringLiteral("نسخه پشتيبان تهيه گرديد") ||
        QFileInfo(target).size() < databaseBytes * 9 / 10) {
        QTextStream(stderr) << "bench_backup: the backup failed: " << dialogs.lastMessage << Qt::endl;
        return std::nullopt;
    }
    return Timed{static_cast<double>(elapsed) / 1e6, static_cast<double>(longestGap) / 1e6};
}

} // namespace

int main(int argc, char** argv) {
    hovbench::prepareHeadless();
    QApplication app(argc, argv);
    QTextStream out(stdout);

    // The folder and everything in it go when the bench ends.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        QTextStream(stderr) << "bench_backup: no temporary folder" << Qt::endl;
        return 1;
    }
    const hov::AppFolder folder(dir.path());
    // The program's own empty database, filled with 200 MB of subjects.
    if (!QFile::copy(QStringLiteral(HOV_APP_TEMPLATE_DIR "/HOVDB.mdb"), folder.subjectDatabase()))
        return 1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(folder.subjectDatabase());
        QSqlQuery fill(db);
        if (!db.open() ||
            !fill.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                      "WHERE i < %1) INSERT INTO \"IDE\" (\"Code\", \"FName\") "
                                      "SELECT 'c' || i, randomblob(2000) FROM n")
                           .arg(kBytes / 2048))) {
            QTextStream(stderr) << "bench_backup: no database: " << fill.lastError().text() << Qt::endl;
            return 1;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    const qint64 databaseBytes = QFileInfo(folder.subjectDatabase()).size();
    run(QStringLiteral("sync"), {});

    BenchDialogs dialogs;
    hov::ScopedServices services(&dialogs);
    hov::nav::setEndProgramHandler([] {});
    auto* window = new hov::Frmbackup(folder);
    window->show();
    QApplication::processEvents();

    const QString ours = dir.filePath(QStringLiteral("ours.mdbB"));
    const QString theirs = dir.filePath(QStringLiteral("cp.mdbB"));
    std::vector<double> oursMs, cpMs, cpSyncMs, gaps, encryptedMs, encryptedGaps;
    for (int round = 0; round < kRounds; ++round) {
        QFile::remove(theirs);
        QElapsedTimer t;
        t.start();
        run(QStringLiteral("cp"), {folder.subjectDatabase(), theirs});
        cpMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        run(QStringLiteral("sync"), {theirs});
        cpSyncMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        QFile::remove(theirs);
        run(QStringLiteral("sync"), {});

        for (const bool encrypted : {false, true}) {
            window->ChkEncrypt->setChecked(encrypted);
            const std::optional<Timed> timed = backUp(*window, dialogs, ours, databaseBytes);
            if (!timed || (encrypted && !hov::isEncryptedBackup(ours)))
                return 1;
            (encrypted ? encryptedMs : oursMs).push_back(timed->ms);
            (encrypted ? encryptedGaps : gaps).push_back(timed->longestGapMs);
            QFile::remove(ours);
            run(QStringLiteral("sync"), {});
        }
    }
    delete window;
    hov::nav::setEndProgramHandler({});

    const double megabytes = static_cast<double>(databaseBytes) / (1024.0 * 1024.0);
    const double oursRate = megabytes / (median(oursMs) / 1000.0);
    const double cpRate = megabytes / (median(cpMs) / 1000.0);
    const double cpSyncRate = megabytes / (median(cpSyncMs) / 1000.0);
    const double gap = *std::max_element(gaps.begin(), gaps.end());
    const double encryptedRate = megabytes / (median(encryptedMs) / 1000.0);
    const double encryptedGap = *std::max_element(encryptedGaps.begin(), encryptedGaps.end());
    // Like for like: a backup is only reported once its bytes are on the disk, so the
    // target is held against cp followed by sync of its copy. Plain cp, which leaves the
    // bytes in the system's cache, is printed beside it.
    const bool rateOk = oursRate >= kTargetRatio * cpSyncRate;
    const bool gapOk = gap <= kTargetGapMs;
    const bool encryptedRateOk = encryptedRate >= kEncryptedTargetRatio * oursRate;
    const bool encryptedGapOk = encryptedGap <= kTargetGapMs;
    out << "bench_backup: 200 MB backup " << QString::number(oursRate / cpSyncRate, 'f', 2)
        << "x of the throughput of cp followed by sync (" << QString::number(oursRate, 'f', 0)
        << " MB/s vs " << QString::number(cpSyncRate, 'f', 0)
        << " MB/s), target >= " << kTargetRatio << "x " << (rateOk ? "OK" : "MISSED") << Qt::endl;
    out << "bench_backup: " << QString::number(oursRate / cpRate, 'f', 2) << "x of plain cp ("
        << QString::number(cpRate, 'f', 0)
        << " MB/s, its copy still in the system's cache when it ends)" << Qt::endl;
    out << "bench_backup: longest gap between processed events during the copy "
        << QString::number(gap, 'f', 1) << " ms, target <= " << kTargetGapMs << " ms "
        << (gapOk ? "OK" : "MISSED") << Qt::endl;
    out << "bench_backup: encrypted backup " << QString::number(encryptedRate / oursRate, 'f', 2)
        << "x of the plain backup's throughput (" << QString::number(encryptedRate, 'f', 0)
        << " MB/s, key derivation included), target >= " << kEncryptedTargetRatio << "x "
        << (encryptedRateOk ? "OK" : "MISSED") << Qt::endl;
    out << "bench_backup: longest gap between processed events during the encrypted backup "
        << QString::number(encryptedGap, 'f', 1) << " ms, target <= " << kTargetGapMs << " ms "
        << (encryptedGapOk ? "OK" : "MISSED") << Qt::endl;
    return rateOk && gapOk && encryptedRateOk && encryptedGapOk ? 0 : 1;
}
