// The encrypted backup of a 200 MB subject database through the backup window, against the
// plain backup of the same database through the same window in the same run. Each
// encrypted backup derives its key once, at the standard cost, and that time is counted.
// While a backup runs a 1 ms timer records the longest gap between two processed events.
#include "benchsupport.h"
#include "data/encryptedbackup.h"
#include "ui/backup/frmbackup.h"
#include "ui/kit/navigator.h"
#include "ui/kit/services.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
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
#include <vector>

namespace {

const QString kPassphrase = QStringLiteral("پشتيبان سه شنبه ها: blue-7-river");

// Says Yes to the overwrite question, gives the passphrase, keeps the last message.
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
    QString input(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> askSecret(QWidget*, const SecretQuestion&) override { return kPassphrase; }
    QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return {}; }
};

constexpr qint64 kBytes = 200LL * 1024 * 1024;
constexpr double kTargetRatio = 0.5; // of the plain backup's throughput
constexpr double kTargetGapMs = 50;
constexpr int kRounds = 3;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void syncDisks() {
    QProcess::execute(QStringLiteral("sync"), {});
}

struct Run {
    double ms = 0;
    double longestGapMs = 0;
};

// One backup through the window's BACKUP button, timed, with the longest event gap.
bool backUp(hov::Frmbackup& window, BenchDialogs& dialogs, const QString& target, Run& run) {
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
    since.start();
    window.VisualButtonEx2->click();
    const qint64 elapsed = since.nsecsElapsed();
    longestGap = std::max(longestGap, elapsed - lastEvent);
    probe.stop();
    run.ms = static_cast<double>(elapsed) / 1e6;
    run.longestGapMs = static_cast<double>(longestGap) / 1e6;
    if (dialogs.lastMessage != QStringLiteral("نسخه پشتيبان تهيه گرديد")) {
        QTextStream(stderr) << "bench_encryptedbackup: the backup failed: " << dialogs.lastMessage
                            << Qt::endl;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    hovbench::prepareHeadless();
    QApplication app(argc, argv);
    QTextStream out(stdout);

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const hov::AppFolder folder(dir.path());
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
            QTextStream(stderr) << "bench_encryptedbackup: no database: " << fill.lastError().text()
                                << Qt::endl;
            return 1;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    const qint64 databaseBytes = QFileInfo(folder.subjectDatabase()).size();
    syncDisks();

    BenchDialogs dialogs;
    hov::ScopedServices services(&dialogs);
    hov::nav::setEndProgramHandler([] {});
    auto* window = new hov::Frmbackup(folder);
    window->show();
    QApplication::processEvents();

    const QString target = dir.filePath(QStringLiteral("backup.mdbB"));
    std::vector<double> plainMs, encryptedMs;
    double plainGap = 0, encryptedGap = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (const bool encrypted : {false, true}) {
            window->ChkEncrypt->setChecked(encrypted);
            Run run;
            if (!backUp(*window, dialogs, target, run))
                return 1;
            if (encrypted && !hov::isEncryptedBackup(target))
                return 1;
            (encrypted ? encryptedMs : plainMs).push_back(run.ms);
            double& gap = encrypted ? encryptedGap : plainGap;
            gap = std::max(gap, run.longestGapMs);
            QFile::remove(target);
            syncDisks();
        }
    }
    delete window;
    hov::nav::setEndProgramHandler({});

    const double megabytes = static_cast<double>(databaseBytes) / (1024.0 * 1024.0);
    const double plainRate = megabytes / (median(plainMs) / 1000.0);
    const double encryptedRate = megabytes / (median(encryptedMs) / 1000.0);
    const bool rateOk = encryptedRate >= kTargetRatio * plainRate;
    const bool gapOk = encryptedGap <= kTargetGapMs;
    out << "bench_encryptedbackup: 200 MB encrypted backup " << QString::number(encryptedRate / plainRate, 'f', 2)
        << "x of the plain backup's throughput (" << QString::number(encryptedRate, 'f', 0)
        << " MB/s vs " << QString::number(plainRate, 'f', 0) << " MB/s, key derivation "
        << "included), target >= " << kTargetRatio << "x " << (rateOk ? "OK" : "MISSED") << Qt::endl;
    out << "bench_encryptedbackup: longest gap between processed events during the encrypted backup "
        << QString::number(encryptedGap, 'f', 1) << " ms (plain: " << QString::number(plainGap, 'f', 1)
        << " ms), target <= " << kTargetGapMs << " ms " << (gapOk ? "OK" : "MISSED") << Qt::endl;
    return rateOk && gapOk ? 0 : 1;
}
