#include "data/databasefile.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace hov {

SchemaCheck checkSchema(const QSqlDatabase& db, const QList<schema::Table>& tables) {
    SchemaCheck check;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        check.error = q.lastError();
        return check;
    }
    QStringList present;
    while (q.next())
        present << q.value(0).toString();
    for (const schema::Table& table : tables) {
        if (!present.contains(table.name, Qt::CaseInsensitive)) {
            check.table = table.name;
            return check;
        }
        QSqlQuery info(db);
        info.setForwardOnly(true);
        if (!info.exec(QStringLiteral("PRAGMA table_info(%1)")
                           .arg(db.driver()->escapeIdentifier(table.name, QSqlDriver::TableName)))) {
            check.error = info.lastError();
            return check;
        }
        QStringList columns;
        while (info.next())
            columns << info.value(1).toString();
        for (const schema::Column& column : table.columns)
            if (!columns.contains(column.name, Qt::CaseInsensitive)) {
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
    failure_ = open_ ? StoreFailure() : openFailure_;
    return open_;
}

bool DatabaseFile::fail(const QSqlError& error) {
    failure_ = storeFailure(path_, error);
    // A failure without any text still is one.
    if (!failure_.isFailure())
        failure_.kind = StoreFailure::Kind::Other;
    return false;
}

bool DatabaseFile::fail(StoreFailure::Kind kind, const QString& reason) {
    failure_ = {kind, path_, reason, QString()};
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
