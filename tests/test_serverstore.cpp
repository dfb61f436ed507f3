// The subject tables on a PostgreSQL server: database.conf, the server's failures in
// Persian, and what several workstations on one server meet (run as test_serverstore_server
// against the test server; the parts that need none run in both runs).
#include "data/backup.h"
#include "data/bidi.h"
#include "data/databasecheck.h"
#include "data/databasefile.h"
#include "data/schema.h"
#include "data/serverconfig.h"
#include "data/subjectdb.h"
#include "tests/support/testfolder.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTest>

using namespace hov;

namespace {

bool writeConf(const QString& folder, const QString& text) {
    QFile conf(folder + QStringLiteral("/database.conf"));
    return conf.open(QIODevice::WriteOnly) && conf.write(text.toUtf8()) == text.toUtf8().size();
}

// Every line the client printed, after it ended.
QStringList runClient(QProcess& client) {
    if (!client.waitForFinished(120000))
        return {QStringLiteral("client did not end")};
    return QString::fromUtf8(client.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// What a store that did not open says at its first call.
StoreFailure openingFailure(SubjectDb& db) {
    return db.subjectCount().failure();
}

// The statements of an SQL script, comments dropped and spacing made one blank, with none
// just inside the parentheses.
QStringList statementsOf(QString script) {
    script.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
    QStringList statements;
    for (QString statement : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        statement = statement.simplified();
        statement.replace(QStringLiteral("( "), QStringLiteral("(")).replace(QStringLiteral(" )"), QStringLiteral(")"));
        if (!statement.isEmpty())
            statements << statement;
    }
    return statements;
}

// Runs one of the program's SQL scripts with psql as docs/server.md shows it, as `user`.
bool runScript(const hovtest::TestServer& server, const QString& database, const QString& user,
               const QString& script) {
    const QString psql = QStandardPaths::findExecutable(QStringLiteral("psql"));
    if (psql.isEmpty())
        return false;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(psql, {QStringLiteral("-X"), QStringLiteral("-q"),
                   QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=%3 sslmode=disable")
                       .arg(server.port)
                       .arg(database, user),
                   QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("--single-transaction"),
                   QStringLiteral("-f"), QStringLiteral(HOV_SOURCE_ROOT "/assets/") + script});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class TestServerStore : public QObject {
    Q_OBJECT

private slots:
    void configIsRead_data();
    void configIsRead();
    void connectionOptionsCarryTlsAndTimeouts();
    void serverFailuresAreDescribed_data();
    void serverFailuresAreDescribed();
    void openingFailuresAreSorted_data();
    void openingFailuresAreSorted();
    void unreachableServerIsNamedQuickly();
    void emptyServerDatabaseIsRefused();
    void tlsSettingsAreEnforced_data();
    void tlsSettingsAreEnforced();
    void serverScriptIsTheSchema();
    void serverScriptMakesTheFilesTables();
    void serverLackingAColumnIsRefused();
    void failedStatementInTransactionLeavesNothing_data();
    void failedStatementInTransactionLeavesNothing();
    void registrationRaceBetweenTwoWorkstations();
    void serverLostAndBackMidTest();
    void backupAndRestoreInServerMode();
    void leastRightsServeEveryOperation();
};

void TestServerStore::configIsRead_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("sslMode"); // or a word of the problem
    QTest::newRow("plain") << "host = db.clinic\nport = 5433\ndatabase = hov480\nuser = room2\n" << true
                           << "require";
    QTest::newRow("comments, blanks, dbname") << "# clinic\n\n host=10.0.0.5 \ndbname=h\n" << true << "require";
    QTest::newRow("own authority") << "host=db\ndatabase=h\nsslrootcert=/etc/ca.pem\n" << true << "verify-full";
    QTest::newRow("named mode wins") << "host=db\ndatabase=h\nsslrootcert=/etc/ca.pem\nsslmode=verify-ca\n" << true
                                     << "verify-ca";
    QTest::newRow("service only") << "service=clinic\n" << true << "require";
    QTest::newRow("password refused") << "host=db\ndatabase=h\npassword=secret\n" << false << ".pgpass";
    QTest::newRow("unknown name") << "host=db\ndatabase=h\ncolour=blue\n" << false << "colour";
    QTest::newRow("bad port") << "host=db\ndatabase=h\nport=99999\n" << false << "99999";
    QTest::newRow("bad mode") << "host=db\ndatabase=h\nsslmode=prefer\n" << false << "sslmode";
    QTest::newRow("no server") << "database=h\n" << false << "host";
    QTest::newRow("no database") << "host=db\n" << false << "database";
    QTest::newRow("no equals") << "host db\n" << false << "1";
}

void TestServerStore::configIsRead() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, sslMode);
    const ServerChoice choice = parseServerConfig(text);
    QCOMPARE(choice.kind == ServerChoice::Kind::Server, valid);
    if (valid)
        QCOMPARE(choice.config.sslMode, sslMode);
    else
        QVERIFY2(choice.problem.contains(sslMode), qPrintable(choice.problem));

    // In a folder: no file is the embedded store; a bad file opens nothing and says why.
    hovtest::TestAppFolder app;
    QFile::remove(serverConfigFile(app.folder()));
    QCOMPARE(readServerChoice(app.folder()).kind, ServerChoice::Kind::Embedded);
    QVERIFY(writeConf(app.path(), text));
    if (!valid) {
        SubjectDb db(app.folder());
        QVERIFY(!db.isOpen());
        const QString said = describe(openingFailure(db));
        QVERIFY(said.contains(isolated(QStringLiteral("database.conf"))));
        QVERIFY(said.contains(choice.problem));
    }
}

void TestServerStore::connectionOptionsCarryTlsAndTimeouts() {
    ServerConfig c = parseServerConfig(QStringLiteral("host=db\ndatabase=h\nsslrootcert=/etc/o'k.pem\n")).config;
    const QString options = c.connectOptions();
    QVERIFY(options.contains(QStringLiteral("sslmode=verify-full")));
    QVERIFY(options.contains(QStringLiteral("sslrootcert='/etc/o\\'k.pem'")));
    QVERIFY(options.contains(QStringLiteral("connect_timeout=%1").arg(kServerConnectTimeoutS)));
    QVERIFY(options.contains(QStringLiteral("statement_timeout=%1").arg(kServerStatementTimeoutMs)));
    QVERIFY(options.contains(QStringLiteral("lock_timeout=%1").arg(kServerLockWaitMs)));
    QCOMPARE(c.displayName(), QStringLiteral("db:5432/h"));
    c.user = QStringLiteral("room2");
    QCOMPARE(c.displayName(), QStringLiteral("room2@db:5432/h"));
}

void TestServerStore::serverFailuresAreDescribed_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("words");
    using K = StoreFailure::Kind;
    QTest::newRow("code taken") << "23505" << int(K::Duplicate) << "همين کد";
    QTest::newRow("connection lost") << "08006" << int(K::Unreachable) << "در دسترس نيست";
    QTest::newRow("no code: connection") << "" << int(K::Unreachable) << "در دسترس نيست";
    QTest::newRow("server shut down") << "57P01" << int(K::Unreachable) << "در دسترس نيست";
    QTest::newRow("no table") << "42P01" << int(K::MissingTable) << "Answer2";
    QTest::newRow("lock wait") << "55P03" << int(K::Locked) << "رايانه ديگري";
    QTest::newRow("statement time-out") << "57014" << int(K::Locked) << "رايانه ديگري";
    QTest::newRow("disk full") << "53100" << int(K::DiskFull) << "پر است";
    QTest::newRow("no right") << "42501" << int(K::ReadOnly) << "اجازه";
    QTest::newRow("no such database") << "3D000" << int(K::Missing) << "راه نداد";
    QTest::newRow("anything else") << "22001" << int(K::Other) << "انجام نشد";
}

void TestServerStore::serverFailuresAreDescribed() {
    QFETCH(QString, state);
    QFETCH(int, kind);
    QFETCH(QString, words);
    const QString english = QStringLiteral("ERROR:  relation \"Answer2\" does not exist");
    const StoreFailure f = serverFailure(QStringLiteral("room2@db:5432/hov480"),
                                         QSqlError(english, QStringLiteral("Unable to create query"),
                                                   QSqlError::StatementError, state));
    QCOMPARE(int(f.kind), kind);
    QVERIFY(f.onServer);
    QVERIFY(f.detail.contains(english));
    const QString sentence = describe(f);
    QVERIFY(sentence.contains(isolated(QStringLiteral("room2@db:5432/hov480"))));
    QVERIFY2(sentence.contains(words), qPrintable(sentence));
    QVERIFY(!sentence.contains(QStringLiteral("ERROR")));
    QVERIFY(!sentence.contains(QStringLiteral("Unable")));
}

// A connection that did not open: libpq's words (no SQLSTATE then) sorted into what the
// operator can act on. A TLS failure is never "out of reach", a connection cut mid-way
// never a certificate.
void TestServerStore::openingFailuresAreSorted_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("words");
    using K = StoreFailure::Kind;
    const QString at = QStringLiteral("connection to server at \"db\" (10.0.0.5), port 5432 failed: ");
    QTest::newRow("no TLS on the server") << at + "server does not support SSL, but SSL was required"
                                          << int(K::Untrusted) << "TLS";
    QTest::newRow("authority's file") << at + "root certificate file \"/etc/hov/ca.pem\" does not exist"
                                      << int(K::Untrusted) << isolatedPath(QStringLiteral("/etc/hov/ca.pem"));
    QTest::newRow("another authority") << at + "SSL error: certificate verify failed" << int(K::Untrusted)
                                       << "مرجع گواهي";
    QTest::newRow("another name") << at + "server certificate for \"db.clinic\" does not match host name \"db\""
                                  << int(K::Untrusted) << "نام ديگري";
    QTest::newRow("wrong password") << at + "FATAL:  password authentication failed for user \"room2\""
                                    << int(K::Missing) << "راه نداد";
    QTest::newRow("TLS-only role, plain") << at + "FATAL:  pg_hba.conf rejects connection for host \"10.0.0.9\", "
                                                  "user \"room2\", database \"hov480\", no encryption"
                                          << int(K::Missing) << "راه نداد";
    QTest::newRow("no such database") << at + "FATAL:  database \"hov\" does not exist" << int(K::Missing)
                                      << "راه نداد";
    QTest::newRow("cut mid-way") << at + "SSL SYSCALL error: EOF detected" << int(K::Unreachable) << "در دسترس نيست";
    QTest::newRow("refused") << at + "Connection refused" << int(K::Unreachable) << "در دسترس نيست";
}

void TestServerStore::openingFailuresAreSorted() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, words);
    const StoreFailure f = serverOpeningFailure(QStringLiteral("room2@db:5432/hov480"), text);
    QCOMPARE(int(f.kind), kind);
    QCOMPARE(f.detail, text);
    const QString sentence = describe(f);
    QVERIFY(sentence.contains(isolated(QStringLiteral("room2@db:5432/hov480"))));
    QVERIFY2(sentence.contains(words), qPrintable(sentence));
}

// Nothing listens at the address: the store says so at once, naming the server, and the
// start-up check refuses it; the subject file beside it is not used instead.
void TestServerStore::unreachableServerIsNamedQuickly() {
    hovtest::TestAppFolder app;
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    QVERIFY(writeConf(app.path(), QStringLiteral("host=127.0.0.1\nport=%1\ndatabase=hov\nsslmode=disable\n").arg(port)));
    QElapsedTimer timer;
    timer.start();
    SubjectDb db(app.folder());
    QVERIFY(!db.isOpen());
    const StoreFailure opening = openingFailure(db);
    QCOMPARE(opening.kind, StoreFailure::Kind::Unreachable);
    QVERIFY(describe(opening).contains(isolated(QStringLiteral("127.0.0.1:%1/hov").arg(port))));
    QVERIFY(db.findSubject(QStringLiteral("1")).isFailed());
    QVERIFY2(timer.elapsed() < kServerConnectTimeoutS * 1000, qPrintable(QString::number(timer.elapsed())));
    const QList<StoreFailure> check = checkDatabaseFiles(app.folder());
    QVERIFY(!check.isEmpty());
    QCOMPARE(check.first().kind, StoreFailure::Kind::Unreachable);
}

// A database without the program's tables (the script not yet run): one message naming the
// server; the program creates nothing.
void TestServerStore::emptyServerDatabaseIsRefused() {
    if (!hovtest::onServer())
        QSKIP("needs the test server");
    hovtest::TestAppFolder app;
    QVERIFY(app.isValid());
    for (const char* table : {"IDE", "Answer1", "Answer2", "Answer3", "QUS", "Theme"})
        QVERIFY(app.exec(QStringLiteral("HOVDB.mdb"), QStringLiteral("DROP TABLE \"%1\"").arg(QLatin1String(table))));
    SubjectDb db(app.folder());
    QVERIFY(!db.isOpen());
    const StoreFailure opening = openingFailure(db);
    QCOMPARE(opening.kind, StoreFailure::Kind::MissingTable);
    QVERIFY(describe(opening).contains(isolated(db.path())));
    QVERIFY(describe(opening).contains(QStringLiteral("جدول هاي اين برنامه را ندارد")));
    QVERIFY(!db.subjectCount());
    QVERIFY(!app.value(QStringLiteral("HOVDB.mdb"),
                       QStringLiteral("SELECT 1 FROM pg_class WHERE relname = 'IDE'")).isValid());
}

// database.conf's TLS settings against a server that speaks TLS (certificate for the name
// localhost from its own authority) and one that does not, through the program's own
// opening: what connects is encrypted as asked (the server's own view of the session);
// what does not is refused before anything is sent, in Persian, naming the server, a
// failure and never "not there".
void TestServerStore::tlsSettingsAreEnforced_data() {
    QTest::addColumn<bool>("tlsServer");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("settings"); // {ca}: the server's authority, {other}: another
    QTest::addColumn<QString>("outcome");  // "encrypted", "plain", or words of the refusal
    QTest::newRow("own authority, its name") << true << "localhost" << "sslrootcert={ca}\n" << "encrypted";
    QTest::newRow("another authority") << true << "localhost" << "sslrootcert={other}\n" << "مرجع گواهي";
    QTest::newRow("own authority, an address the certificate lacks")
        << true << "127.0.0.1" << "sslrootcert={ca}\n" << "نام ديگري";
    QTest::newRow("verify-ca named: the address is enough")
        << true << "127.0.0.1" << "sslrootcert={ca}\nsslmode=verify-ca\n" << "encrypted";
    QTest::newRow("authority file not there")
        << true << "localhost" << "sslrootcert={ca}.missing\n" << "خوانده نشد";
    QTest::newRow("no mode, no authority") << true << "127.0.0.1" << "" << "encrypted";
    QTest::newRow("no mode, server without TLS") << false << "127.0.0.1" << "" << "ندارد";
    QTest::newRow("disable named") << true << "127.0.0.1" << "sslmode=disable\n" << "plain";
}

void TestServerStore::tlsSettingsAreEnforced() {
    QFETCH(bool, tlsServer);
    QFETCH(QString, host);
    QFETCH(QString, settings);
    QFETCH(QString, outcome);
    const hovtest::TestServer server = tlsServer ? hovtest::tlsTestServer() : hovtest::testServer();
    if (!server.isValid() || !hovtest::tlsTestServer().isValid())
        QSKIP("needs the test servers, with and without TLS");
    hovtest::TestAppFolder app(server);
    QVERIFY(app.isValid());
    const QString tls = hovtest::tlsTestServer().folder + QStringLiteral("/tls/");
    settings.replace(QStringLiteral("{ca}"), tls + QStringLiteral("ca.pem"))
        .replace(QStringLiteral("{other}"), tls + QStringLiteral("other-ca.pem"));
    QVERIFY(writeConf(app.path(), QStringLiteral("host=%1\nport=%2\ndatabase=%3\nuser=hovtest\n")
                                      .arg(host)
                                      .arg(server.port)
                                      .arg(app.serverDatabase()) +
                                      settings));
    const QString name = app.subjectStoreName();

    if (outcome == QLatin1String("encrypted") || outcome == QLatin1String("plain")) {
        DatabaseFile store(subjectStoreAddress(app.folder()), schema::subjectFile());
        QVERIFY2(store.begin(), qPrintable(describe(store.failure()) + store.failure().detail));
        QSqlQuery q(store.database());
        QVERIFY(q.exec(QStringLiteral("SELECT ssl, COALESCE(version, '') FROM pg_stat_ssl WHERE pid = pg_backend_pid()")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toBool(), outcome == QLatin1String("encrypted"));
        if (q.value(0).toBool())
            QVERIFY2(q.value(1).toString().startsWith(QLatin1String("TLS")), qPrintable(q.value(1).toString()));
        return;
    }
    SubjectDb db(app.folder());
    QVERIFY(!db.isOpen());
    const StoreFailure refused = openingFailure(db);
    QCOMPARE(refused.kind, StoreFailure::Kind::Untrusted);
    const QString said = describe(refused);
    QVERIFY2(said.contains(isolated(name)) && said.contains(outcome) && said.contains(QStringLiteral("ارتباط امن")),
             qPrintable(said));
    QVERIFY2(!said.contains(QLatin1String("SSL")) && !said.contains(QLatin1String("certificate")), qPrintable(said));
    QVERIFY(!refused.detail.isEmpty());
    // Each call after says so again; none takes the refusal for "no such subject".
    QCOMPARE(db.codeExists(QStringLiteral("1")).status(), Lookup::Failed);
    QCOMPARE(db.registerSubject(hovtest::sampleSubject(QStringLiteral("1"))).failure().kind,
             StoreFailure::Kind::Untrusted);
    QCOMPARE(app.value(QStringLiteral("HOVDB.mdb"), QStringLiteral("SELECT COUNT(*) FROM \"IDE\"")).toInt(), 0);
}

// assets/server-schema.sql creates exactly the tables of the subject file as the schema
// states them, in the server's words: a column added to the schema and not to the script
// (or the other way round) shows here, without a server.
void TestServerStore::serverScriptIsTheSchema() {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        QSKIP("needs Qt's PostgreSQL driver");
    QFile script(QStringLiteral(HOV_SOURCE_ROOT "/assets/server-schema.sql"));
    QVERIFY(script.open(QIODevice::ReadOnly));
    QStringList expected;
    {
        // A connection never opened: only its driver's quoting is used.
        const QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("script-check"));
        for (const schema::Table& table : schema::subjectFile())
            expected << schema::createTableSql(table, *db.driver(), schema::postgresDialect());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("script-check"));
    QCOMPARE(statementsOf(QString::fromUtf8(script.readAll())), expected);
}

// A server whose table lacks a column the stores name is refused at opening, as a file is,
// naming the server and the column; nothing is written to it.
void TestServerStore::serverLackingAColumnIsRefused() {
    if (!hovtest::onServer())
        QSKIP("needs the test server");
    hovtest::TestAppFolder app;
    QVERIFY(app.isValid());
    QVERIFY(app.exec(QStringLiteral("HOVDB.mdb"), QStringLiteral("ALTER TABLE \"IDE\" DROP COLUMN \"Taf\"")));
    SubjectDb db(app.folder());
    QVERIFY(!db.isOpen());
    const StoreFailure opening = openingFailure(db);
    QCOMPARE(opening.kind, StoreFailure::Kind::MissingColumn);
    QVERIFY(describe(opening).contains(isolated(db.path())));
    QVERIFY(describe(opening).contains(isolated(QStringLiteral("IDE.Taf"))));
    QVERIFY(db.registerSubject(hovtest::sampleSubject(QStringLiteral("1"))).isFailed());
    QCOMPARE(app.value(QStringLiteral("HOVDB.mdb"), QStringLiteral("SELECT COUNT(*) FROM \"IDE\"")).toInt(), 0);
}

// assets/server-schema.sql (which made the test's database) against the template HOVDB.mdb:
// the same tables, the same columns in the same order with the same types, and Code unique
// wherever there is one.
void TestServerStore::serverScriptMakesTheFilesTables() {
    if (!hovtest::onServer())
        QSKIP("needs the test server");
    hovtest::TestAppFolder app;
    QVERIFY(app.isValid());
    const QString file = app.path() + QStringLiteral("/HOVDB.mdb");
    for (const char* name : {"IDE", "Answer1", "Answer2", "Answer3", "QUS", "Theme"}) {
        const QString table = QLatin1String(name);
        QString inFile = hovtest::valueIn(file, QStringLiteral("SELECT group_concat(name || ' ' || "
                                                               "lower(type), ',') FROM pragma_table_info('%1')")
                                                    .arg(table))
                             .toString();
        inFile.replace(QStringLiteral(" blob"), QStringLiteral(" bytea"));
        const QString onServer =
            app.value(QStringLiteral("HOVDB.mdb"),
                      QStringLiteral("SELECT string_agg(column_name || ' ' || data_type, ',' ORDER BY ordinal_position) "
                                     "FROM information_schema.columns WHERE table_name = ?"),
                      {table})
                .toString();
        QVERIFY(!inFile.isEmpty());
        QCOMPARE(onServer, inFile);
        if (inFile.contains(QStringLiteral("Code ")))
            QCOMPARE(app.value(QStringLiteral("HOVDB.mdb"),
                               QStringLiteral("SELECT COUNT(*) FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                                              "AND a.attnum = i.indkey[0] WHERE i.indrelid = ?::regclass "
                                              "AND i.indisunique AND i.indnatts = 1 AND a.attname = 'Code'"),
                               {QLatin1Char('"') + table + QLatin1Char('"')})
                         .toInt(),
                     1);
    }
}

// A statement that fails inside a transaction on the server: the transaction ends there,
// nothing after it in the same work runs (let alone outside any transaction), every
// statement is freed on the server, and the connection serves the next call.
void TestServerStore::failedStatementInTransactionLeavesNothing_data() {
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("kind");
    QTest::newRow("code taken") << "INSERT INTO \"IDE\" (\"Code\") VALUES ('1')" << int(StoreFailure::Kind::Duplicate);
    QTest::newRow("no such table") << "UPDATE \"Nothing\" SET \"Code\" = '1' WHERE \"Code\" = ?"
                                   << int(StoreFailure::Kind::MissingTable);
}

void TestServerStore::failedStatementInTransactionLeavesNothing() {
    QFETCH(QString, failing);
    QFETCH(int, kind);
    if (!hovtest::onServer())
        QSKIP("needs the test server");
    hovtest::TestAppFolder app;
    QVERIFY(app.isValid());
    DatabaseFile store(subjectStoreAddress(app.folder()), schema::subjectFile());
    QVERIFY(store.begin());
    const auto insert = [&](const char* code) {
        QSqlQuery q(store.database());
        return store.exec(q, QStringLiteral("INSERT INTO \"IDE\" (\"Code\") VALUES (?)"), {QLatin1String(code)});
    };
    QVERIFY(store.inTransaction([&] { return insert("1"); }));

    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        warnings << m;
    });
    QVERIFY(store.begin());
    const bool committed = store.inTransaction([&] {
        QSqlQuery q(store.database());
        const bool failed = !store.exec(q, failing, failing.contains(QLatin1Char('?')) ? QVariantList{QStringLiteral("1")}
                                                                                     : QVariantList{});
        // Work that goes on regardless writes nothing.
        return insert("2") && failed;
    });
    qInstallMessageHandler(before);
    QVERIFY(!committed);
    QCOMPARE(int(store.failure().kind), kind);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));

    QVERIFY(store.begin());
    QSqlQuery q(store.database());
    QVERIFY(q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM pg_prepared_statements), "
                                  "(SELECT COUNT(*) FROM \"IDE\" WHERE \"Code\" = '2')")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    QCOMPARE(q.value(1).toInt(), 0);
    QVERIFY(store.inTransaction([&] { return insert("3"); }));
}

// Two workstations register the same codes at the same moment, each as the registration
// panel does: every code is registered once, the other workstation hears it is taken, and
// each registered subject has its three answer rows.
void TestServerStore::registrationRaceBetweenTwoWorkstations() {
    if (!hovtest::onServer())
        QSKIP("needs the test server");
    hovtest::TestAppFolder app;
    QVERIFY(app.isValid());
    constexpr int kCodes = 40;
    const QString start = QString::number(QDateTime::currentMSecsSinceEpoch() + 1500);
    QProcess a, b;
    for (QProcess* p : {&a, &b})
        p->start(QStringLiteral(HOV_STORECLIENT),
                 {QStringLiteral("race"), app.path(), QStringLiteral("1"), QString::number(kCodes), start});
    const QStringList linesA = runClient(a);
    const QStringList linesB = runClient(b);
    QCOMPARE(linesA.size(), kCodes);
    QCOMPARE(linesB.size(), kCodes);
    for (int i = 0; i < kCodes; ++i) {
        const QString code = QString::number(i + 1);
        const QStringList pair{linesA[i], linesB[i]};
        QVERIFY2(pair.contains(code + QStringLiteral(" registered")) && pair.contains(code + QStringLiteral(" taken")),
                 qPrintable(pair.join(QStringLiteral(" | "))));
    }
    SubjectDb db(app.folder());
    QCOMPARE(db.subjectCount(), kCodes);
    for (int table = 0; table < kAnswerTableCount; ++table)
        QCOMPARE(db.answerRowCount(table), kCodes);
}

// The server stops in the middle of a test: the write fails within the bounded time and
// says the server cannot be reached; once it is back, the same store object's next write
// goes through on a new connection and nothing written before is lost.
void TestServerStore::serverLostAndBackMidTest() {
    if (!hovtest::onServer())
        QSKIP("needs the test server");
    hovtest::TestAppFolder app;
    QVERIFY(app.isValid());
    SubjectDb db(app.folder());
    QVERIFY(db.registerSubject(hovtest::sampleSubject(QStringLiteral("1"))));
    AnswerSheet sheet;
    sheet.set(1, QStringLiteral("1"));
    QVERIFY(db.writeAnswerItems(QStringLiteral("1"), 0, {1}, sheet));

    QVERIFY(hovtest::controlTestServer(QStringLiteral("halt")));
    sheet.set(2, QStringLiteral("2"));
    QElapsedTimer timer;
    timer.start();
    const Result<void> written = db.writeAnswerItems(QStringLiteral("1"), 0, {2}, sheet);
    const qint64 took = timer.elapsed();
    const StoreFailure lost = written.failure();
    // Also the next try while it is away.
    timer.start();
    const Result<void> again = db.writeAnswerItems(QStringLiteral("1"), 0, {2}, sheet);
    const qint64 tookAgain = timer.elapsed();
    QVERIFY(hovtest::controlTestServer(QStringLiteral("resume")));
    QVERIFY(!written);
    QVERIFY(!again);
    QCOMPARE(lost.kind, StoreFailure::Kind::Unreachable);
    QVERIFY(describe(lost).contains(QStringLiteral("در دسترس نيست")));
    QVERIFY2(took < kServerStatementTimeoutMs, qPrintable(QString::number(took)));
    QVERIFY2(tookAgain < kServerConnectTimeoutS * 1000 + 1000, qPrintable(QString::number(tookAgain)));

    const Result<void> back = db.writeAnswerItems(QStringLiteral("1"), 0, {2}, sheet);
    QVERIFY2(back, qPrintable(describe(back)));
    const Result<AnswerSheet> stored = db.loadAnswers(QStringLiteral("1"));
    QVERIFY(stored);
    QCOMPARE(stored->at(1), QStringLiteral("1"));
    QCOMPARE(stored->at(2), QStringLiteral("2"));
}

// A backup of the server is an ordinary embedded subject database; a restore replaces the
// server's rows with a backup's, whichever store made it, after keeping the rows it replaces;
// a file that is no subject database changes nothing. The template HOVDB.mdb in the folder
// is never written.
void TestServerStore::backupAndRestoreInServerMode() {
    if (!hovtest::onServer())
        QSKIP("needs the test server");
    hovtest::TestAppFolder app;
    QVERIFY(app.isValid());
    {
        SubjectDb db(app.folder());
        AnswerSheet sheet;
        sheet.set(1, QStringLiteral("1"));
        sheet.set(480, QStringLiteral("2"));
        for (const char* code : {"1", "2"}) {
            QVERIFY(db.registerSubject(hovtest::sampleSubject(QLatin1String(code))));
            QVERIFY(db.writeAllAnswers(QLatin1String(code), sheet));
        }
        QVERIFY(db.storeItemText(7, QStringLiteral("متن هفتم")));
    }
    const QString backup = app.path() + QStringLiteral("/Back/server.mdbB");
    QDir().mkpath(app.path() + QStringLiteral("/Back"));
    const CopyResult made = backupDatabase(app.folder(), backup);
    QVERIFY2(made.ok, qPrintable(made.error + made.detail));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(backup) & others, QFile::Permissions());
    QVERIFY(checkSubjectDatabase(backup).ok);
    {
        // The backup opened as the embedded store of another folder.
        QTemporaryDir other;
        QVERIFY(QFile::copy(backup, other.path() + QStringLiteral("/HOVDB.mdb")));
        SubjectDb embedded{AppFolder(other.path())};
        QVERIFY2(embedded.isOpen(), qPrintable(describe(openingFailure(embedded))));
        QCOMPARE(embedded.subjectCount(), 2);
        QCOMPARE(embedded.loadAnswers(QStringLiteral("2")).valueOr({}).at(480), QStringLiteral("2"));
        QCOMPARE(embedded.readItemText(7).valueOr(QString()), QStringLiteral("متن هفتم"));
    }

    SubjectDb db(app.folder());
    QCOMPARE(db.deleteSubject(QStringLiteral("1")), Lookup::Found);
    QVERIFY(db.registerSubject(hovtest::sampleSubject(QStringLiteral("3"))));

    // Not a subject database: refused, the server as it was.
    const QString junk = app.path() + QStringLiteral("/Back/junk.mdbB");
    QFile j(junk);
    QVERIFY(j.open(QIODevice::WriteOnly));
    j.write(QByteArray(4096, 'x'));
    j.close();
    const QDateTime now(QDate(2026, 1, 2), QTime(10, 0, 0));
    const RestoreResult refused = restoreDatabase(app.folder(), junk, now);
    QVERIFY(!refused.ok);
    QVERIFY(refused.error.contains(QStringLiteral("اطلاعات فعلي برنامه تغيير نکرد")));
    QCOMPARE(db.codeExists(QStringLiteral("3")), Lookup::Found);

    const RestoreResult restored = restoreDatabase(app.folder(), backup, now);
    QVERIFY2(restored.ok, qPrintable(restored.error + restored.detail));
    QCOMPARE(db.codeExists(QStringLiteral("1")), Lookup::Found);
    QCOMPARE(db.codeExists(QStringLiteral("3")), Lookup::NotFound);
    QCOMPARE(db.loadAnswers(QStringLiteral("1")).valueOr({}).at(1), QStringLiteral("1"));
    for (int table = 0; table < kAnswerTableCount; ++table)
        QCOMPARE(db.answerRowCount(table), 2);
    // What the restore replaced was kept, and restores in turn.
    QVERIFY(QFileInfo::exists(restored.safetyCopy));
    QCOMPARE(hovtest::valueIn(restored.safetyCopy, QStringLiteral("SELECT COUNT(*) FROM \"IDE\" WHERE \"Code\" = '3'")).toInt(), 1);
    // A subject registered after the restore comes after the restored ones.
    QVERIFY(db.registerSubject(hovtest::sampleSubject(QStringLiteral("4"))));
    QCOMPARE(db.lastRegisteredCode().value(), QStringLiteral("4"));

    // A backup of the embedded store restores onto the server just as well.
    QTemporaryDir embeddedDir;
    QVERIFY(QFile::copy(app.path() + QStringLiteral("/HOVDB.mdb"), embeddedDir.path() + QStringLiteral("/HOVDB.mdb")));
    {
        SubjectDb embedded{AppFolder(embeddedDir.path())};
        QVERIFY(embedded.registerSubject(hovtest::sampleSubject(QStringLiteral("E1"))));
    }
    const RestoreResult fromFile =
        restoreDatabase(app.folder(), embeddedDir.path() + QStringLiteral("/HOVDB.mdb"), now.addSecs(1));
    QVERIFY2(fromFile.ok, qPrintable(fromFile.error + fromFile.detail));
    QCOMPARE(db.subjectCount(), 1);
    QCOMPARE(db.codeExists(QStringLiteral("E1")), Lookup::Found);

    QCOMPARE(hovtest::valueIn(app.path() + QStringLiteral("/HOVDB.mdb"), QStringLiteral("SELECT COUNT(*) FROM \"IDE\"")).toInt(), 0);
}

// A clinic's server as docs/server.md sets it up: the owner's tables (server-schema.sql),
// the roles of server-roles.sql, logins with SCRAM passwords only over TLS, each password
// in a pgpass file libpq reads (never in database.conf). A workstation's login does every
// store operation of the program; restoring takes the restore role; a reading login reads
// and each of its writes is refused in Persian, nothing reported as written.
void TestServerStore::leastRightsServeEveryOperation() {
    const hovtest::TestServer server = hovtest::tlsTestServer();
    if (!server.isValid())
        QSKIP("needs the TLS test server");
    if (QStandardPaths::findExecutable(QStringLiteral("psql")).isEmpty())
        QSKIP("needs psql (Debian's postgresql-client)");
    hovtest::TestAppFolder app(server);
    QVERIFY(app.isValid());
    const QString store = QStringLiteral("HOVDB.mdb");
    const QString database = app.serverDatabase();
    for (const char* table : {"IDE", "Answer1", "Answer2", "Answer3", "QUS", "Theme"})
        QVERIFY(app.exec(store, QStringLiteral("DROP TABLE \"%1\"").arg(QLatin1String(table))));
    QVERIFY(app.exec(store, QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = "
                                           "'hov_owner') THEN CREATE ROLE hov_owner LOGIN; END IF; END $$")));
    QVERIFY(app.exec(store, QStringLiteral("ALTER DATABASE %1 OWNER TO hov_owner").arg(database)));
    QVERIFY(runScript(server, database, QStringLiteral("hov_owner"), QStringLiteral("server-schema.sql")));
    QVERIFY(runScript(server, database, QStringLiteral("hovtest"), QStringLiteral("server-roles.sql")));
    // Run again (rights given to a later table, say), it changes nothing and fails nothing.
    QVERIFY(runScript(server, database, QStringLiteral("hovtest"), QStringLiteral("server-roles.sql")));

    const struct {
        const char* login;
        const char* role;
    } logins[] = {{"hovtest_room2", "hov_workstation"}, {"hovtest_office", "hov_restore"},
                  {"hovtest_reports", "hov_reader"}};
    QFile passwords(app.path() + QStringLiteral("/pgpass"));
    QVERIFY(passwords.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    for (const auto& l : logins) {
        const QString login = QLatin1String(l.login);
        const QString password = login + QStringLiteral("-Secret'1");
        QVERIFY(app.exec(store, QStringLiteral("DROP ROLE IF EXISTS %1").arg(login)));
        QVERIFY(app.exec(store, QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE %3")
                                    .arg(login, QString(password).replace(QStringLiteral("'"), QStringLiteral("''")),
                                         QLatin1String(l.role))));
        passwords.write(QStringLiteral("localhost:%1:%2:%3:%4\n").arg(server.port).arg(database, login, password).toUtf8());
    }
    passwords.close();
    QCOMPARE(app.value(store, QStringLiteral("SELECT rolpassword LIKE 'SCRAM-SHA-256$%' FROM pg_authid "
                                             "WHERE rolname = 'hovtest_room2'")).toBool(),
             true);
    qputenv("PGPASSFILE", passwords.fileName().toUtf8());
    const auto forget = qScopeGuard([] { qunsetenv("PGPASSFILE"); });
    const QString ca = server.folder + QStringLiteral("/tls/ca.pem");
    const auto logIn = [&](const char* login, const QString& more = QString()) {
        return writeConf(app.path(), QStringLiteral("host=localhost\nport=%1\ndatabase=%2\nuser=%3\nsslrootcert=%4\n")
                                         .arg(server.port)
                                         .arg(database, QLatin1String(login), ca) +
                                         more);
    };

    // Without its password, or unencrypted, the login is not let in.
    for (const bool plain : {true, false}) {
        QVERIFY(logIn("hovtest_room2", plain ? QStringLiteral("sslmode=disable\n") : QString()));
        qputenv("PGPASSFILE", plain ? passwords.fileName().toUtf8() : QByteArray("/nonexistent/pgpass"));
        SubjectDb db(app.folder());
        QCOMPARE(openingFailure(db).kind, StoreFailure::Kind::Missing);
        QVERIFY(describe(openingFailure(db)).contains(QStringLiteral("راه نداد")));
    }
    qputenv("PGPASSFILE", passwords.fileName().toUtf8());
    QVERIFY(logIn("hovtest_room2"));

    // A workstation: registration, the test window's write points, scoring, the
    // interpretation, the roster, the item-text editor, deletion, the backup.
    const QString backup = app.path() + QStringLiteral("/Back/roles.mdbB");
    QDir().mkpath(app.path() + QStringLiteral("/Back"));
    {
        SubjectDb db(app.folder());
        QVERIFY2(db.isOpen(), qPrintable(describe(openingFailure(db)) + openingFailure(db).detail));
        for (const char* code : {"1", "2"})
            QVERIFY(hovtest::done(db.registerSubject(hovtest::sampleSubject(QLatin1String(code)))));
        AnswerSheet sheet;
        for (int item : {1, 160, 161, 320, 321, 480}) {
            sheet.set(item, item % 2 ? QStringLiteral("1") : QStringLiteral("2"));
            QVERIFY(hovtest::done(db.writeAnswerItems(QStringLiteral("1"), answerTableOf(item), {item}, sheet)));
        }
        QVERIFY(hovtest::done(db.writeAllAnswers(QStringLiteral("2"), sheet)));
        QVERIFY(hovtest::done(db.ensureAnswerRows(QStringLiteral("1"))));
        QVERIFY(hovtest::done(db.openSubject(QStringLiteral("1"))));
        QCOMPARE(db.loadAnswers(QStringLiteral("1")).valueOr({}).at(480), QStringLiteral("2"));
        std::array<int, kScaleCount> scores{};
        scores.fill(7);
        QVERIFY(hovtest::done(db.storeRawScores(QStringLiteral("1"), scores)));
        QVERIFY(hovtest::done(db.updateSubject(QStringLiteral("1"), {{SubjectField::Age, QStringLiteral("30")}})));
        QVERIFY(hovtest::done(db.storeInterpretation(QStringLiteral("1"), QStringLiteral("تفسير"))));
        QCOMPARE(db.loadInterpretation(QStringLiteral("1")).valueOr(QString()), QStringLiteral("تفسير"));
        QCOMPARE(db.allSubjectScores().valueOr({}).size(), 2);
        QCOMPARE(db.rosterRows().valueOr({}).size(), 2);
        QCOMPARE(db.rosterIdsWhere(SubjectDb::RosterColumn::Code, QStringLiteral("2")).valueOr({}).size(), 1);
        QCOMPARE(db.rosterValues(SubjectDb::RosterColumn::Group).valueOr({}), QStringList{QStringLiteral("C")});
        QVERIFY(hovtest::done(db.storeItemText(7, QStringLiteral("متن هفتم"))));
        QVERIFY(hovtest::done(db.storeItemText(7, QStringLiteral("متن هفتم، دوباره"))));
        QCOMPARE(db.readItemText(7).valueOr(QString()), QStringLiteral("متن هفتم، دوباره"));
        QVERIFY(hovtest::done(db.deleteSubject(QStringLiteral("2"))));
        QCOMPARE(db.codeExists(QStringLiteral("2")).status(), Lookup::NotFound);
        const CopyResult made = backupDatabase(app.folder(), backup);
        QVERIFY2(made.ok, qPrintable(made.error + made.detail));
        QVERIFY(hovtest::done(db.registerSubject(hovtest::sampleSubject(QStringLiteral("3")))));

        // Restoring replaces the item texts and the clinic's rows too: not a workstation's
        // right. Refused as such, and the server as it was.
        const RestoreResult refused = restoreDatabase(app.folder(), backup, QDateTime(QDate(2026, 1, 2), QTime(10, 0)));
        QVERIFY(!refused.ok);
        QVERIFY2(refused.error.contains(QStringLiteral("اجازه")) && refused.error.contains(isolated(db.path())),
                 qPrintable(refused.error));
        QCOMPARE(db.codeExists(QStringLiteral("3")).status(), Lookup::Found);
    }
    // The login that restores.
    QVERIFY(logIn("hovtest_office"));
    {
        const RestoreResult restored = restoreDatabase(app.folder(), backup, QDateTime(QDate(2026, 1, 2), QTime(10, 1)));
        QVERIFY2(restored.ok, qPrintable(restored.error + restored.detail));
    }
    QVERIFY(logIn("hovtest_room2"));
    {
        SubjectDb db(app.folder());
        QCOMPARE(db.codeExists(QStringLiteral("3")).status(), Lookup::NotFound);
        QCOMPARE(db.readItemText(7).valueOr(QString()), QStringLiteral("متن هفتم، دوباره"));
        QVERIFY(hovtest::done(db.registerSubject(hovtest::sampleSubject(QStringLiteral("4")))));
        QCOMPARE(db.lastRegisteredCode().valueOr(QString()), QStringLiteral("4"));
    }

    // A reading login: reads all, writes nothing, and hears why each write failed.
    QVERIFY(logIn("hovtest_reports"));
    SubjectDb reader(app.folder());
    QVERIFY2(reader.isOpen(), qPrintable(describe(openingFailure(reader))));
    QCOMPARE(reader.rosterRows().valueOr({}).size(), 2);
    QCOMPARE(reader.loadAnswers(QStringLiteral("1")).valueOr({}).at(1), QStringLiteral("1"));
    AnswerSheet sheet;
    sheet.set(2, QStringLiteral("1"));
    const Result<void> writes[] = {
        reader.registerSubject(hovtest::sampleSubject(QStringLiteral("5"))),
        reader.writeAnswerItems(QStringLiteral("1"), 0, {2}, sheet),
        reader.storeItemText(8, QStringLiteral("متن")),
        reader.storeInterpretation(QStringLiteral("1"), QStringLiteral("ديگر")),
        reader.deleteSubject(QStringLiteral("1")),
    };
    for (const Result<void>& write : writes) {
        QCOMPARE(write.status(), Lookup::Failed);
        QCOMPARE(write.failure().kind, StoreFailure::Kind::ReadOnly);
        QVERIFY(describe(write).contains(QStringLiteral("اجازه")));
        QVERIFY(describe(write).contains(isolated(reader.path())));
    }
    QCOMPARE(app.value(store, QStringLiteral("SELECT COUNT(*) FROM \"IDE\"")).toInt(), 2);
    QVERIFY(app.value(store, QStringLiteral("SELECT \"2\" FROM \"Answer1\" WHERE \"Code\" = '1'")).isNull());
    QCOMPARE(app.value(store, QStringLiteral("SELECT COUNT(*) FROM \"QUS\" WHERE \"Code\" = '8'")).toInt(), 0);
    QCOMPARE(app.value(store, QStringLiteral("SELECT \"Taf\" FROM \"IDE\" WHERE \"Code\" = '1'")).toString(),
             QStringLiteral("تفسير"));
}

QTEST_GUILESS_MAIN(TestServerStore)
#include "test_serverstore.moc"
