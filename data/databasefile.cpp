#include "data/databasefile.h"

#include "data/bidi.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace hov {

namespace {

// The one place the engines differ in reading their own layout: every table (views do not
// count) with each of its columns, as rows of (table, column), and how the engine compares
// the quoted names the stores use. On a server, the tables the connection finds by their
// names (its search path), the server's own catalogues aside; its quoted names keep their case.
struct Layout {
    QString sql;
    Qt::CaseSensitivity names;
};
Layout layoutOf(const QSqlDatabase& db) {
    if (db.driverName() == QLatin1String("QPSQL"))
        return {QStringLiteral(
            "SELECT c.relname, a.attname FROM pg_catalog.pg_class c "
            "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            "LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            "WHERE c.relkind IN ('r', 'p') AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
            "AND pg_catalog.pg_table_is_visible(c.oid)"),
                Qt::CaseSensitive};
    return {QStringLiteral("SELECT m.name, p.name FROM sqlite_master m "
                           "LEFT JOIN pragma_table_info(m.name) p WHERE m.type = 'table'"),
            Qt::CaseInsensitive};
}

} // namespace

SchemaCheck checkSchema(const QSqlDatabase& db, const QList<schema::Table>& tables) {
    SchemaCheck check;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const Layout layout = layoutOf(db);
    const auto key = [&](const QString& name) {
        return layout.names == Qt::CaseSensitive ? name : name.toCaseFolded();
    };
    if (!q.exec(layout.sql)) {
        check.error = q.lastError();
        return check;
    }
    // Table names as the engine compares them; the columns of each.
    QHash<QString, QStringList> present;
    while (q.next()) {
        QStringList& columns = present[key(q.value(0).toString())];
        if (!q.value(1).isNull())
            columns << q.value(1).toString();
    }
    if (q.lastError().isValid()) {
        check.error = q.lastError();
        return check;
    }
    check.empty = present.isEmpty();
    for (const schema::Table& table : tables) {
        const auto found = present.constFind(key(table.name));
        if (found == present.cend()) {
            check.table = table.name;
            return check;
        }
        for (const schema::Column& column : table.columns)
            if (!found->contains(column.name, layout.names)) {
                check.table = table.name;
                check.column = column.name;
                return check;
            }
    }
    return check;
}

namespace {
QAtomicInteger<quint64> connectionCounter;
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

DatabaseFile::DatabaseFile(const QString& path, const QList<schema::Table>& tables)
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
    // A file that is not a database, or not one of ours, shows up here, not at the first
    // real query.
    const SchemaCheck check = checkSchema(db, tables);
    if (check.error.isValid()) {
        openFailure_ = storeFailure(path_, check.error);
        if (openFailure_.kind == StoreFailure::Kind::Other)
            openFailure_.kind = StoreFailure::Kind::NotADatabase;
    } else if (!check.column.isEmpty()) {
        openFailure_ = {StoreFailure::Kind::MissingColumn, path_,
                        check.table + QLatin1Char('.') + check.column, QString()};
        openFailure_.detail = openFailure_.reason;
    } else if (!check.table.isEmpty()) {
        openFailure_ = {StoreFailure::Kind::MissingTable, path_, check.table, QString()};
    } else {
        openFailure_ = setUpJournal(db, path_);
    }
    if (openFailure_.isFailure()) {
        failure_ = openFailure_;
        db.close();
        return;
    }
    open_ = true;
}

DatabaseFile::DatabaseFile(const ServerConfig& server, const QList<schema::Table>& tables)
    : path_(server.displayName()),
      server_(server),
      tables_(tables),
      connectionName_(QStringLiteral("hov-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {
    openServer();
}

DatabaseFile::DatabaseFile(const SubjectStoreAddress& address, const QList<schema::Table>& tables)
    : DatabaseFile(address.server || !address.problem.isEmpty() ? QString() : address.file, tables) {
    if (address.server) {
        path_ = address.server->displayName();
        server_ = address.server;
        tables_ = tables;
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
        // A connection that did not open comes back as words only.
        openFailure_ = serverOpeningFailure(path_, db.lastError().text());
        failure_ = openFailure_;
        return;
    }
    openFailure_.kind = StoreFailure::Kind::None;
    const SchemaCheck check = checkSchema(db, tables_);
    if (check.error.isValid()) {
        openFailure_ = serverFailure(path_, check.error);
    } else if (!check.column.isEmpty()) {
        openFailure_.kind = StoreFailure::Kind::MissingColumn;
        openFailure_.reason = check.table + QLatin1Char('.') + check.column;
        openFailure_.detail = openFailure_.reason;
    } else if (!check.table.isEmpty()) {
        // An empty database says so as a whole.
        openFailure_.kind = StoreFailure::Kind::MissingTable;
        openFailure_.reason = check.empty ? QString() : check.table;
    }
    if (openFailure_.isFailure()) {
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
        if (transaction_ == Transaction::Open) {
            database().rollback();
            transaction_ = Transaction::Ended;
        }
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
    if (transaction_ == Transaction::Ended)
        return false; // the failure that ended it stands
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
