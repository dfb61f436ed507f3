#include "data/databasefile.h"

#include "data/bidi.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace hov {

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

namespace {
QAtomicInteger<quint64> connectionCounter;

// SQLite reads a double-quoted identifier that names no column as a text literal, so a
// file lacking a column would read the column's name as every value. Columns are always
// double-quoted here: make such a read fail instead.
void refuseQuotedLiterals(const QSqlDatabase& db) {
    if (sqlite3* connection = sqliteHandle(db)) {
        sqlite3_db_config(connection, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(connection, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    }
}
// One self-contained file after every commit, so that a byte copy is the whole database,
// and every commit on the disk before the call returns. A file that arrives in WAL mode
// (a copy from elsewhere) is switched back here, its -wal and -shm files going with it;
// one that cannot be switched back is refused.
StoreFailure setUpJournal(const QSqlDatabase& db, const QString& path) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")))
        return storeFailure(path, q.lastError());
    const QString mode = q.next() ? q.value(0).toString() : QString();
    if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        return {StoreFailure::Kind::Other, path, QStringLiteral("فايل در حالت %1 ماند و به حالت DELETE برنگشت").arg(mode),
                QString()};
    if (!q.exec(QStringLiteral("PRAGMA synchronous=FULL")) ||
        !q.exec(QStringLiteral("PRAGMA synchronous")))
        return storeFailure(path, q.lastError());
    const QString synchronous = q.next() ? q.value(0).toString() : QString();
    if (synchronous != QLatin1String("2"))
        return {StoreFailure::Kind::Other, path,
                QStringLiteral("تنظيم synchronous فايل %1 ماند و FULL نشد").arg(synchronous), QString()};
    for (const char* side : {"-wal", "-shm"})
        if (QFileInfo::exists(path + QLatin1String(side)))
            return {StoreFailure::Kind::Locked, path, QString(),
                    QFileInfo(path).fileName() + QLatin1String(side)};
    return {};
}

} // namespace

DatabaseFile::DatabaseFile(const QString& path, const QStringList& requiredTables)
    : path_(path),
      connectionName_(QStringLiteral("hov-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {
    openFailure_.path = path_;
    openFailure_.kind = StoreFailure::Kind::Missing;
    // Opening a missing file with SQLite would create an empty one; refuse instead.
    if (!QFileInfo(path_).isFile()) {
        failure_ = openFailure_;
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db.setDatabaseName(path_);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyWaitMs));
    if (!db.open()) {
        openFailure_.detail = db.lastError().text();
        failure_ = openFailure_;
        return;
    }
    refuseQuotedLiterals(db);
    QSqlQuery pragma(db);
    // A file that is not a database, or not one of ours, shows up here, not at the first
    // real query.
    if (!pragma.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        openFailure_ = storeFailure(path_, pragma.lastError());
        if (openFailure_.kind == StoreFailure::Kind::Other)
            openFailure_.kind = StoreFailure::Kind::NotADatabase;
    } else {
        QStringList present;
        while (pragma.next())
            present << pragma.value(0).toString();
        openFailure_ = StoreFailure();
        for (const QString& table : requiredTables)
            if (!present.contains(table, Qt::CaseInsensitive)) {
                openFailure_ = {StoreFailure::Kind::MissingTable, path_, table, QString()};
                break;
            }
        pragma = QSqlQuery();
        if (!openFailure_.isFailure())
            openFailure_ = setUpJournal(db, path_);
    }
    if (openFailure_.isFailure()) {
        failure_ = openFailure_;
        pragma = QSqlQuery();
        db.close();
        return;
    }
    open_ = true;
}

DatabaseFile::DatabaseFile(const ServerConfig& server, const QStringList& requiredTables)
    : path_(server.displayName()),
      server_(server),
      requiredTables_(requiredTables),
      connectionName_(QStringLiteral("hov-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {
    openServer();
}

DatabaseFile::DatabaseFile(const SubjectStoreAddress& address, const QStringList& requiredTables)
    : DatabaseFile(address.server || !address.problem.isEmpty() ? QString() : address.file,
                   requiredTables) {
    if (address.server) {
        path_ = address.server->displayName();
        server_ = address.server;
        requiredTables_ = requiredTables;
        openServer();
    } else if (!address.problem.isEmpty()) {
        path_ = address.file;
        openFailure_ = {StoreFailure::Kind::Other, address.file, address.problem, QString()};
        failure_ = openFailure_;
        open_ = false;
    }
}

void DatabaseFile::openServer() {
    open_ = false;
    reconnect_ = false;
    openFailure_ = {StoreFailure::Kind::Unreachable, path_, QString(), QString()};
    openFailure_.onServer = true;
    failure_ = openFailure_;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        openFailure_.kind = StoreFailure::Kind::Other;
        openFailure_.reason = QStringLiteral("راه انداز PostgreSQL برنامه (بسته %1) نصب نيست")
                                  .arg(isolated(QStringLiteral("libqt6sql6-psql")));
        failure_ = openFailure_;
        return;
    }
    QSqlDatabase db = database();
    if (!db.isValid()) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName_);
        if (!server_->host.isEmpty())
            db.setHostName(server_->host);
        if (server_->port > 0)
            db.setPort(server_->port);
        if (!server_->database.isEmpty())
            db.setDatabaseName(server_->database);
        if (!server_->user.isEmpty())
            db.setUserName(server_->user);
        db.setConnectOptions(server_->connectOptions());
    }
    if (db.isOpen())
        db.close();
    if (!db.open()) {
        // Refused logins and unknown databases come back as words only.
        const QString text = db.lastError().text();
        const bool refused = text.contains(QLatin1String("does not exist")) ||
                             text.contains(QLatin1String("authentication")) ||
                             text.contains(QLatin1String("password")) ||
                             text.contains(QLatin1String("no pg_hba.conf entry")) ||
                             text.contains(QLatin1String("permission denied"));
        openFailure_.kind = refused ? StoreFailure::Kind::Missing : StoreFailure::Kind::Unreachable;
        openFailure_.detail = text;
        failure_ = openFailure_;
        return;
    }
    QSqlQuery q(db);
    // The tables the connection finds by their names (its search path), the server's own
    // catalogues aside.
    if (!q.exec(QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
                               "ON n.oid = c.relnamespace WHERE c.relkind IN ('r', 'p') "
                               "AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
                               "AND pg_catalog.pg_table_is_visible(c.oid)"))) {
        openFailure_ = serverFailure(path_, q.lastError());
        failure_ = openFailure_;
        q = QSqlQuery();
        db.close();
        return;
    }
    QStringList present;
    while (q.next())
        present << q.value(0).toString();
    q = QSqlQuery();
    for (const QString& table : requiredTables_)
        if (!present.contains(table)) {
            // An empty database says so as a whole.
            openFailure_.kind = StoreFailure::Kind::MissingTable;
            openFailure_.reason = present.isEmpty() ? QString() : table;
            failure_ = openFailure_;
            db.close();
            return;
        }
    openFailure_ = StoreFailure();
    open_ = true;
}

DatabaseFile::~DatabaseFile() {
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(connectionName_))
        QSqlDatabase::removeDatabase(connectionName_);
}

QSqlDatabase DatabaseFile::database() const {
    return QSqlDatabase::database(connectionName_, false);
}

bool DatabaseFile::begin() {
    if (server_ && (!open_ || reconnect_))
        openServer();
    failure_ = open_ ? StoreFailure() : openFailure_;
    return open_;
}

bool DatabaseFile::fail(const QSqlError& error) {
    if (server_) {
        failure_ = serverFailure(path_, error);
        // The next call starts on a new connection.
        if (failure_.kind == StoreFailure::Kind::Unreachable)
            reconnect_ = true;
        return false;
    }
    failure_ = storeFailure(path_, error);
    // A failure without any text still is one.
    if (!failure_.isFailure())
        failure_.kind = StoreFailure::Kind::Other;
    return false;
}

bool DatabaseFile::fail(StoreFailure::Kind kind, const QString& reason) {
    failure_ = {kind, path_, reason, QString()};
    failure_.onServer = onServer();
    return false;
}

bool DatabaseFile::fail(const StoreFailure& failure) {
    failure_ = failure;
    return false;
}

bool DatabaseFile::exec(QSqlQuery& query, const QString& sql, const QVariantList& values) {
    if (!query.prepare(sql))
        return fail(query.lastError());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        return fail(query.lastError());
    return true;
}

QString DatabaseFile::quoted(const QString& identifier, QSqlDriver::IdentifierType type) const {
    return database().driver()->escapeIdentifier(identifier, type);
}

} // namespace hov
