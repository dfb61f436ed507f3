#include "tests/support/testfolder.h"

#include "data/serverconfig.h"

#include <QAtomicInteger>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>

namespace hovtest {

namespace {

// Offscreen test programs: a private runtime folder keeps QStandardPaths quiet.
void prepareEnvironment() {
    static QTemporaryDir runtime;
    if (runtime.isValid()) {
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
Q_CONSTRUCTOR_FUNCTION(prepareEnvironment)

bool copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    bool ok = true;
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + it.fileName();
        if (it.fileInfo().isDir())
            ok = copyTree(source, target) && ok;
        else if (!it.fileInfo().isExecutable() || it.fileName().contains(QLatin1Char('.')))
            ok = QFile::copy(source, target) && ok;
    }
    return ok;
}

QAtomicInteger<int> fixtureConnections;

template <typename F> auto withDatabase(const QString& path, F f) {
    const QString name = QStringLiteral("hovtest-%1").arg(fixtureConnections.fetchAndAddRelaxed(1));
    decltype(f(std::declval<QSqlDatabase&>())) result{};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open())
            result = f(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// ---- The test server ----------------------------------------------------------------

const QString kSubjectFile = QStringLiteral("HOVDB.mdb");
const QString kTemplateDatabase = QStringLiteral("hov_template");

// A connection of its own to one database of a test server (the one at `port` of
// 127.0.0.1), for fixtures.
template <typename F> auto withServer(int port, const QString& database, F f) {
    const QString name = QStringLiteral("hovtest-%1").arg(fixtureConnections.fetchAndAddRelaxed(1));
    decltype(f(std::declval<QSqlDatabase&>())) result{};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(port);
        db.setUserName(QStringLiteral("hovtest"));
        db.setDatabaseName(database);
        db.setConnectOptions(QStringLiteral("sslmode=disable;connect_timeout=10"));
        if (db.open())
            result = f(db);
        else
            qWarning() << "test server:" << db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

bool run(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    qWarning() << "fixture SQL failed:" << sql.left(200) << q.lastError().text();
    return false;
}

// Every row of a table of the template file, into the same table on the server.
bool copyRows(const QString& file, QSqlDatabase& to, const QString& table) {
    return withDatabase(file, [&](QSqlDatabase& from) {
        QSqlQuery read(from);
        if (!read.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table)))
            return false;
        const QSqlRecord record = read.record();
        QStringList columns;
        QStringList marks;
        for (int i = 0; i < record.count(); ++i) {
            columns << QLatin1Char('"') + record.fieldName(i) + QLatin1Char('"');
            marks << QStringLiteral("?");
        }
        QSqlQuery write(to);
        if (!write.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                               .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))))
            return false;
        while (read.next()) {
            for (int i = 0; i < record.count(); ++i)
                write.bindValue(i, read.value(i));
            if (!write.exec()) {
                qWarning() << "fixture copy failed:" << table << write.lastError().text();
                return false;
            }
        }
        return true;
    });
}

// The database every test database is made from: the schema and the template's rows.
// Made once per server, by whichever test comes first.
bool ensureTemplate(int port) {
    return withServer(port, QStringLiteral("postgres"), [port](QSqlDatabase& admin) {
        if (!run(admin, QStringLiteral("SELECT pg_advisory_lock(480480)")))
            return false;
        QSqlQuery exists(admin);
        bool ok = exists.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'")
                                  .arg(kTemplateDatabase));
        if (ok && !exists.next()) {
            const QString building = kTemplateDatabase + QStringLiteral("_building");
            ok = run(admin, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building)) &&
                 run(admin, QStringLiteral("CREATE DATABASE %1").arg(building));
            ok = ok && withServer(port, building, [](QSqlDatabase& db) {
                     QFile schema(QStringLiteral(HOV_SOURCE_ROOT "/assets/server-schema.sql"));
                     const QString file = QStringLiteral(HOV_APP_TEMPLATE_DIR "/HOVDB.mdb");
                     return schema.open(QIODevice::ReadOnly) &&
                            run(db, QString::fromUtf8(schema.readAll())) &&
                            copyRows(file, db, QStringLiteral("QUS")) &&
                            copyRows(file, db, QStringLiteral("Theme"));
                 });
            ok = ok && run(admin, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, kTemplateDatabase));
        }
        exists = QSqlQuery();
        run(admin, QStringLiteral("SELECT pg_advisory_unlock(480480)"));
        return ok;
    });
}

} // namespace

bool onServer() {
    return !qEnvironmentVariableIsEmpty("HOV_TEST_SERVER");
}

namespace {

TestServer serverOf(const char* variable) {
    TestServer server;
    server.stateFile = qEnvironmentVariable(variable);
    QFile state(server.stateFile);
    if (!server.stateFile.isEmpty() && state.open(QIODevice::ReadOnly)) {
        const QStringList words = QString::fromUtf8(state.readAll()).simplified().split(QLatin1Char(' '));
        if (words.size() == 2) {
            server.host = QStringLiteral("127.0.0.1");
            server.folder = words[0];
            server.port = words[1].toInt();
        }
    }
    return server;
}

} // namespace

TestServer testServer() {
    return serverOf("HOV_TEST_SERVER");
}

TestServer tlsTestServer() {
    return serverOf("HOV_TEST_TLS_SERVER");
}

bool controlTestServer(const QString& command) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral(HOV_SOURCE_ROOT "/tests/support/pgserver.sh"),
            {command, testServer().stateFile});
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

TestAppFolder::~TestAppFolder() {
    if (serverDatabase_.isEmpty())
        return;
    withServer(serverPort_, QStringLiteral("postgres"), [&](QSqlDatabase& admin) {
        return run(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(serverDatabase_));
    });
}

TestAppFolder::TestAppFolder() : TestAppFolder(onServer() ? testServer() : TestServer()) {}

TestAppFolder::TestAppFolder(const TestServer& server) {
    if (!dir_.isValid())
        return;
    const QString source = QStringLiteral(HOV_APP_TEMPLATE_DIR);
    ok_ = true;
    if (!server.stateFile.isEmpty()) {
        serverPort_ = server.port;
        static QAtomicInteger<int> databases;
        serverDatabase_ = QStringLiteral("hov_%1_%2_%3")
                              .arg(QCoreApplication::applicationPid())
                              .arg(databases.fetchAndAddRelaxed(1))
                              .arg(QRandomGenerator::global()->bounded(1000000));
        QFile conf(dir_.path() + QStringLiteral("/database.conf"));
        ok_ = server.isValid() && ensureTemplate(serverPort_) &&
              withServer(serverPort_, QStringLiteral("postgres"), [&](QSqlDatabase& admin) {
                  return run(admin, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                                        .arg(serverDatabase_, kTemplateDatabase));
              }) &&
              conf.open(QIODevice::WriteOnly) &&
              conf.write(QStringLiteral("host = %1\nport = %2\ndatabase = %3\nuser = hovtest\nsslmode = disable\n")
                             .arg(server.host)
                             .arg(server.port)
                             .arg(serverDatabase_)
                             .toUtf8()) > 0;
        conf.close();
    }
    // On the server too: HOVDB.mdb is then the template of a backup's layout, as in an
    // installed program's shared folder, and stays as it is.
    for (const char* name : {"HOVDB.mdb", "Theme.adz", "dab.adz"})
        ok_ = QFile::copy(source + QLatin1Char('/') + QLatin1String(name),
                          dir_.path() + QLatin1Char('/') + QLatin1String(name)) &&
              ok_;
    ok_ = copyTree(source + QStringLiteral("/skin"), dir_.path() + QStringLiteral("/skin")) && ok_;
}

bool TestAppFolder::exec(const QString& fileName, const QString& sql) {
    if (!serverDatabase_.isEmpty() && fileName == kSubjectFile)
        return withServer(serverPort_, serverDatabase_, [&](QSqlDatabase& db) { return run(db, sql); });
    return withDatabase(dir_.path() + QLatin1Char('/') + fileName, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        const bool ok = q.exec(sql);
        if (!ok)
            qWarning() << "fixture SQL failed:" << sql << q.lastError().text();
        return ok;
    });
}

namespace {

// The first value of the statement's first row, the values bound in order.
QVariant firstValue(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    QSqlQuery q(db);
    bool ok = q.prepare(sql);
    for (const QVariant& v : binds)
        q.addBindValue(v);
    ok = ok && q.exec();
    if (!ok) {
        qWarning() << "fixture SQL failed:" << sql << q.lastError().text();
        return QVariant();
    }
    return q.next() ? q.value(0) : QVariant();
}

} // namespace

QVariant TestAppFolder::value(const QString& fileName, const QString& sql, const QVariantList& binds) {
    if (!serverDatabase_.isEmpty() && fileName == kSubjectFile)
        return withServer(serverPort_, serverDatabase_, [&](QSqlDatabase& db) { return firstValue(db, sql, binds); });
    return withDatabase(dir_.path() + QLatin1Char('/') + fileName,
                        [&](QSqlDatabase& db) { return firstValue(db, sql, binds); });
}

QString TestAppFolder::subjectStoreName() const {
    return serverDatabase_.isEmpty() ? kSubjectFile : hov::subjectStoreAddress(folder()).server->displayName();
}

QVariant valueIn(const QString& path, const QString& sql) {
    return withDatabase(path, [&](QSqlDatabase& db) { return firstValue(db, sql, {}); });
}

namespace {

const char* const kWrites[] = {"INSERT", "UPDATE", "DELETE"};

QString triggerName(const QString& table, int write) {
    return QStringLiteral("\"hovtest_refuse_%1_%2\"").arg(table, QLatin1String(kWrites[write]));
}

} // namespace

bool TestAppFolder::refuseWrites(const QString& fileName, const QString& table, int writes,
                                 const QString& reason) {
    QString message = reason;
    message.replace(QLatin1Char('\''), QStringLiteral("''"));
    bool ok = true;
    if (!serverDatabase_.isEmpty() && fileName == kSubjectFile) {
        // The server's own code for the failure the reason names.
        const QString state = reason.contains(QLatin1String("UNIQUE")) ? QStringLiteral("23505")
                              : reason.contains(QLatin1String("disk full")) ? QStringLiteral("53100")
                              : reason.contains(QLatin1String("locked"))  ? QStringLiteral("55P03")
                                                                           : QStringLiteral("P0001");
        ok = exec(fileName, QStringLiteral("CREATE OR REPLACE FUNCTION hovtest_refuse() RETURNS trigger "
                                           "LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION '%' , "
                                           "TG_ARGV[0] USING ERRCODE = TG_ARGV[1]; END $$"));
        for (int w = 0; w < 3; ++w)
            if (writes & (1 << w))
                ok = exec(fileName, QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON \"%3\" FOR EACH ROW "
                                                   "EXECUTE FUNCTION hovtest_refuse('%4', '%5')")
                                        .arg(triggerName(table, w), QLatin1String(kWrites[w]), table,
                                             message, state)) &&
                     ok;
        return ok;
    }
    if (reason.contains(QLatin1String("UNIQUE")) && (writes & Insert)) {
        // SQLite's own failure, with its own code: the row's code is put in just before the
        // row, as another workstation would have (undone with the refused statement).
        ok = exec(fileName, QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON \"%2\" WHEN NOT EXISTS "
                                           "(SELECT 1 FROM \"%2\" WHERE \"Code\" = NEW.\"Code\") "
                                           "BEGIN INSERT INTO \"%2\" (\"Code\") VALUES (NEW.\"Code\"); END")
                                .arg(triggerName(table, 0), table));
        writes &= ~Insert;
    }
    for (int w = 0; w < 3; ++w)
        if (writes & (1 << w))
            ok = exec(fileName, QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON \"%3\" "
                                               "BEGIN SELECT RAISE(ABORT, '%4'); END")
                                    .arg(triggerName(table, w), QLatin1String(kWrites[w]), table,
                                         message)) &&
                 ok;
    return ok;
}

bool TestAppFolder::allowWrites(const QString& fileName, const QString& table) {
    bool ok = true;
    const bool server = !serverDatabase_.isEmpty() && fileName == kSubjectFile;
    for (int w = 0; w < 3; ++w)
        ok = exec(fileName, QStringLiteral("DROP TRIGGER IF EXISTS %1%2")
                                .arg(triggerName(table, w),
                                     server ? QStringLiteral(" ON \"%1\"").arg(table) : QString())) &&
             ok;
    return ok;
}

hov::Subject sampleSubject(const QString& code, const QString& sex) {
    hov::Subject s;
    s.code = code;
    s.firstName = QStringLiteral("مريم");
    s.lastName = QStringLiteral("رضايي");
    s.age = QStringLiteral("29");
    s.sex = sex;
    s.marital = QStringLiteral("مجرد");
    s.group = QStringLiteral("C");
    s.education = QStringLiteral("ليسانس");
    s.date = QStringLiteral("1403/01/05");
    s.time = QStringLiteral("09:05:07");
    return s;
}

} // namespace hovtest
