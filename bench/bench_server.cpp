// Several workstations on one PostgreSQL server against one workstation on the embedded
// file: client processes (hov_storeclient session) each register subjects, write their 480
// answers at the test window's write points (one write a step) and score them. Prints the
// write points lost or duplicated (must be 0), the throughput of both, and the 99th
// percentile of one write point on the server (target at most 10 ms) against the embedded
// store's.
//
//   bench_server [clients] [subjects-per-client]     (default 4 and 50)
//
// The server is a throwaway cluster (tests/support/pgserver.sh) with its durability on
// (fsync), as the embedded file has its own (synchronous=FULL).
#include "benchsupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <memory>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kServerScript = QStringLiteral(HOV_SOURCE_ROOT "/tests/support/pgserver.sh");

struct Run {
    double seconds = 0;
    std::vector<double> writesMs;
    int failures = 0;
    bool ok = true;
};

// Starts the clients together, each printing into a file of its own (a pipe nobody reads
// would hold a client up), and gathers what they printed once all have ended.
Run runClients(const QString& folder, int clients, int subjects) {
    Run run;
    QTemporaryDir outputs;
    const QString start = QString::number(QDateTime::currentMSecsSinceEpoch() + 1000);
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int c = 1; c <= clients; ++c) {
        auto p = std::make_unique<QProcess>();
        p->setStandardOutputFile(outputs.filePath(QStringLiteral("client%1.txt").arg(c)));
        p->start(QStringLiteral(HOV_STORECLIENT),
                 {QStringLiteral("session"), folder, QStringLiteral("w%1-").arg(c), QString::number(subjects), start});
        processes.push_back(std::move(p));
    }
    const qint64 startMs = start.toLongLong();
    for (auto& p : processes)
        if (!p->waitForFinished(3600 * 1000))
            run.ok = false;
    run.seconds = static_cast<double>(QDateTime::currentMSecsSinceEpoch() - startMs) / 1000.0;
    for (int c = 1; c <= clients; ++c) {
        QFile out(outputs.filePath(QStringLiteral("client%1.txt").arg(c)));
        if (!out.open(QIODevice::ReadOnly))
            run.ok = false;
        for (const QByteArray& line : out.readAll().split('\n')) {
            if (line.startsWith("write "))
                run.writesMs.push_back(line.mid(6).toDouble() / 1000.0);
            else if (line.startsWith("done "))
                run.failures += line.split(' ').value(2).toInt();
        }
    }
    return run;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[at];
}

// What the clients stored: subjects, answer rows and answers, by counting in the database.
struct Stored {
    long subjects = 0;
    long answerRows = 0;
    long answers = 0;
    long scored = 0;
};

Stored countStored(QSqlDatabase db) {
    Stored s;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT COUNT(*), COUNT(\"Do\") FROM \"IDE\"")) && q.next()) {
        s.subjects = q.value(0).toLongLong();
        s.scored = q.value(1).toLongLong();
    }
    for (int table = 0; table < 3; ++table) {
        QStringList columns;
        for (int item = table * 160 + 1; item <= table * 160 + 160; ++item)
            columns << QStringLiteral("COUNT(\"%1\")").arg(item);
        if (q.exec(QStringLiteral("SELECT COUNT(*), %1 FROM \"Answer%2\"").arg(columns.join(QLatin1Char('+'))).arg(table + 1)) &&
            q.next()) {
            s.answerRows += q.value(0).toLongLong();
            s.answers += q.value(1).toLongLong();
        }
    }
    return s;
}

bool serverCommand(const QString& command, const QString& state) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOV_PG_DURABLE"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(kServerScript, {command, state});
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

void printRun(const char* name, const Run& run, int clients) {
    std::printf("%s: %d client(s), %zu write points in %.1f s = %.0f write points/s, p50 %.2f ms, "
                "p99 %.2f ms, max %.2f ms\n",
                name, clients, run.writesMs.size(), run.seconds,
                static_cast<double>(run.writesMs.size()) / run.seconds, percentile(run.writesMs, 0.5),
                percentile(run.writesMs, 0.99), percentile(run.writesMs, 1.0));
}

} // namespace

int main(int argc, char** argv) {
    hovbench::prepareHeadless();
    QCoreApplication app(argc, argv);
    const int clients = argc > 1 ? std::atoi(argv[1]) : 4;
    const int subjects = argc > 2 ? std::atoi(argv[2]) : 50;
    const long expectedSubjects = static_cast<long>(clients) * subjects;

    // The embedded store, one client: the baseline.
    const QString embedded = hovbench::copyAppFolder();
    if (embedded.isEmpty())
        return 1;
    const Run file = runClients(embedded, 1, subjects);
    Stored fileStored;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count-file"));
        db.setDatabaseName(embedded + QStringLiteral("/HOVDB.mdb"));
        if (db.open())
            fileStored = countStored(db);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count-file"));

    // The server, several clients.
    QTemporaryDir stateDir;
    const QString state = stateDir.path() + QStringLiteral("/server.state");
    if (!serverCommand(QStringLiteral("start"), state)) {
        std::fprintf(stderr, "bench_server: no PostgreSQL server could be started (postgresql installed?)\n");
        return 1;
    }
    QFile stateFile(state);
    stateFile.open(QIODevice::ReadOnly);
    const int port = QString::fromUtf8(stateFile.readAll()).simplified().section(QLatin1Char(' '), 1, 1).toInt();
    bool ready = false;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        admin.setHostName(QStringLiteral("127.0.0.1"));
        admin.setPort(port);
        admin.setUserName(QStringLiteral("hovtest"));
        admin.setDatabaseName(QStringLiteral("postgres"));
        ready = admin.open() && QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE hov_bench"));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("admin"));
    const QString folder = QDir(embedded).filePath(QStringLiteral("server-folder"));
    QDir().mkpath(folder);
    for (const char* name : {"HOVDB.mdb", "Theme.adz", "dab.adz"})
        QFile::copy(QStringLiteral(HOV_APP_TEMPLATE_DIR "/") + QLatin1String(name), folder + QLatin1Char('/') + QLatin1String(name));
    QFile conf(folder + QStringLiteral("/database.conf"));
    ready = ready && conf.open(QIODevice::WriteOnly) &&
            conf.write(QStringLiteral("host=127.0.0.1\nport=%1\ndatabase=hov_bench\nuser=hovtest\nsslmode=disable\n")
                           .arg(port)
                           .toUtf8()) > 0;
    conf.close();
    Stored serverStored;
    Run server;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench"));
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(port);
        db.setUserName(QStringLiteral("hovtest"));
        db.setDatabaseName(QStringLiteral("hov_bench"));
        QFile schema(QStringLiteral(HOV_SOURCE_ROOT "/assets/server-schema.sql"));
        ready = ready && db.open() && schema.open(QIODevice::ReadOnly) &&
                QSqlQuery(db).exec(QString::fromUtf8(schema.readAll()));
        if (ready) {
            server = runClients(folder, clients, subjects);
            serverStored = countStored(db);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    serverCommand(QStringLiteral("stop"), state);
    if (!ready) {
        std::fprintf(stderr, "bench_server: the server database could not be made\n");
        return 1;
    }

    printRun("embedded", file, 1);
    printRun("server", server, clients);
    const long expectedAnswers = expectedSubjects * 480;
    std::printf("server: %ld of %ld subjects, %ld answer rows (expected %ld), %ld of %ld answers stored, "
                "%ld scored; failed calls %d\n",
                serverStored.subjects, expectedSubjects, serverStored.answerRows, expectedSubjects * 3,
                serverStored.answers, expectedAnswers, serverStored.scored, server.failures);
    std::printf("embedded: %ld of %d subjects, %ld of %ld answers stored; failed calls %d\n", fileStored.subjects,
                subjects, fileStored.answers, static_cast<long>(subjects) * 480, file.failures);
    const long lostOrDuplicated = std::labs(expectedAnswers - serverStored.answers) +
                                  std::labs(expectedSubjects * 3 - serverStored.answerRows) +
                                  std::labs(expectedSubjects - serverStored.subjects);
    std::printf("server: lost or duplicated writes %ld (target 0)\n", lostOrDuplicated);
    const double fileRate = static_cast<double>(file.writesMs.size()) / file.seconds;
    const double serverRate = static_cast<double>(server.writesMs.size()) / server.seconds;
    std::printf("throughput: server with %d clients %.2fx of embedded with one client\n", clients, serverRate / fileRate);
    const double p99 = percentile(server.writesMs, 0.99);
    const double fileP99 = percentile(file.writesMs, 0.99);
    std::printf("server write point p99: %.2fx of the embedded one's (%.2f ms vs %.2f ms), target <= 10 ms %s\n",
                fileP99 > 0 ? p99 / fileP99 : 0.0, p99, fileP99, p99 <= 10.0 ? "OK" : "MISSED");
    return lostOrDuplicated == 0 && server.failures == 0 && p99 <= 10.0 ? 0 : 1;
}
