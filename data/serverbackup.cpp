#include "data/serverbackup.h"

#include "data/fileconnection.h"

#include "data/backup.h"
#include "data/bidi.h"
#include "data/databasefile.h"
#include "data/platform/inusemark.h"
#include "data/storefailure.h"
#include "data/schema.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <memory>

namespace hov {

namespace {

// The tables a backup holds, as HOVDB.mdb does.
const QStringList& backupTables() {
    static const QStringList tables = [] {
        QStringList names;
        for (const schema::Table& table : schema::subjectFile())
            names << table.name;
        return names;
    }();
    return tables;
}

// The tables whose rows the engine numbers (their ID column).
QStringList numberedTables() {
    QStringList names;
    for (const schema::Table& table : schema::subjectFile())
        for (const schema::Column& column : table.columns)
            if (column.key == schema::Key::Identity)
                names << table.name;
    return names;
}

QString quoted(const QSqlDatabase& db, const QString& name, QSqlDriver::IdentifierType type) {
    return db.driver()->escapeIdentifier(name, type);
}

CopyResult failed(const QString& reason, const QSqlError& error) {
    return CopyResult::failure(reason, error.text());
}

CopyResult serverFailed(const DatabaseFile& server, const QString& lead) {
    return CopyResult::failure(lead + QLatin1Char('\n') + describe(server.failure()),
                               server.failure().detail);
}

// The rows of every backup table, for the progress bar.
qint64 rowCount(const QSqlDatabase& db) {
    qint64 rows = 0;
    for (const QString& table : backupTables()) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(db, table, QSqlDriver::TableName))) &&
            q.next())
            rows += q.value(0).toLongLong();
    }
    return rows;
}

// Copies every row of one table from one connection to the other, columns by name, through
// `write` (the caller's: on a server, the transaction must end before it is freed); the
// progress counts rows.
// Which side failed: reading (`from`) or writing (`to`).
struct CopyErrors {
    QSqlError read;
    QSqlError write;
};

bool copyTable(const QSqlDatabase& from, QSqlQuery& write, const QSqlDatabase& to, const QString& table,
               qint64& done, qint64 total, const CopyProgress& progress, CopyErrors& errors) {
    QSqlQuery read(from);
    read.setForwardOnly(true);
    if (!read.exec(QStringLiteral("SELECT * FROM %1").arg(quoted(from, table, QSqlDriver::TableName)))) {
        errors.read = read.lastError();
        return false;
    }
    const QSqlRecord record = read.record();
    QStringList columns;
    QStringList marks;
    for (int i = 0; i < record.count(); ++i) {
        columns << quoted(to, record.fieldName(i), QSqlDriver::FieldName);
        marks << QStringLiteral("?");
    }
    if (!write.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(quoted(to, table, QSqlDriver::TableName), columns.join(QLatin1Char(',')),
                                marks.join(QLatin1Char(','))))) {
        errors.write = write.lastError();
        return false;
    }
    while (read.next()) {
        for (int i = 0; i < record.count(); ++i)
            write.bindValue(i, read.value(i));
        if (!write.exec()) {
            errors.write = write.lastError();
            return false;
        }
        if (progress.chunkCopied)
            progress.chunkCopied(++done, total);
    }
    if (read.lastError().isValid()) {
        errors.read = read.lastError();
        return false;
    }
    return true;
}

CopyResult fillBackup(const ServerConfig& config, const QString& copy, const CopyProgress& progress) {
    const QString lead = QStringLiteral("نسخه پشتيبان ساخته نشد");
    DatabaseFile server(config, schema::subjectFile());
    if (!server.begin())
        return serverFailed(server, lead);
    QSqlDatabase from = server.database();
    // One snapshot of every table: what other workstations commit meanwhile is not half in.
    QSqlQuery snapshot(from);
    // Reading a large table lasts as long as the file takes its rows: no statement time-out
    // here (a server that stops answering is still given up, by the connection's own bounds).
    if (!snapshot.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")) ||
        !snapshot.exec(QStringLiteral("SET LOCAL statement_timeout = 0"))) {
        server.fail(snapshot.lastError());
        return serverFailed(server, lead);
    }
    FileConnection file(copy);
    QSqlDatabase to = file.database();
    CopyErrors errors;
    qint64 done = 0;
    const qint64 total = rowCount(from);
    bool ok = to.isOpen() && to.transaction();
    // The tables laid out as every HOVDB.mdb is (data/schema.h).
    for (const schema::Table& table : schema::subjectFile()) {
        QSqlQuery create(to);
        ok = ok && create.exec(schema::createTableSql(table, *to.driver(), schema::sqliteDialect()));
        if (!ok && !errors.write.isValid())
            errors.write = create.isActive() ? to.lastError() : create.lastError();
    }
    QSqlQuery write(to);
    for (const QString& table : backupTables())
        ok = ok && copyTable(from, write, to, table, done, total, progress, errors);
    ok = ok && to.commit();
    QSqlQuery(from).exec(QStringLiteral("ROLLBACK"));
    if (!ok) {
        to.rollback();
        if (errors.read.isValid()) {
            server.fail(errors.read);
            return serverFailed(server, lead);
        }
        return failed(lead, errors.write.isValid() ? errors.write : to.lastError());
    }
    return CopyResult::success();
}

} // namespace

CopyResult backupServer(const ServerConfig& server, const QString& target, const CopyProgress& progress) {
    std::unique_ptr<QTemporaryFile> temporary;
    if (const CopyResult opened = openTemporaryBeside(target, temporary); !opened.ok)
        return opened;
    QTemporaryFile& out = *temporary;
    const QString copy = out.fileName();
    if (const CopyResult filled = fillBackup(server, copy, progress); !filled.ok)
        return filled;
    if (const CopyResult synced = syncTemporary(out); !synced.ok)
        return synced;
    if (const CopyResult checked = checkSubjectDatabase(copy); !checked.ok)
        return CopyResult::failure(QStringLiteral("نسخه پشتيبان درست ساخته نشد") + QLatin1Char('\n') +
                                       checked.error,
                                   checked.detail);
    return putInPlace(out, target);
}

namespace {

CopyResult replaceRows(const ServerConfig& config, const QString& source, const CopyProgress& progress) {
    const QString lead = QStringLiteral("بازيابي اطلاعات انجام نشد");
    FileConnection file(source, QStringLiteral("QSQLITE_OPEN_READONLY"));
    QSqlDatabase from = file.database();
    if (!from.isOpen())
        return failed(QStringLiteral("فايل انتخاب شده باز نشد"), from.lastError());
    DatabaseFile server(config, schema::subjectFile());
    if (!server.begin())
        return serverFailed(server, lead);
    QSqlDatabase to = server.database();
    CopyErrors errors;
    qint64 done = 0;
    const qint64 total = rowCount(from);
    const bool ok = server.inTransaction([&] {
        // The tables are the restore's alone until it commits: no workstation writes rows
        // that would vanish under it.
        QStringList names;
        for (const QString& table : backupTables())
            names << quoted(to, table, QSqlDriver::TableName);
        QSqlQuery q(to);
        // LOCK is no statement to prepare: run as it is (it binds no value).
        if (!q.exec(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(names.join(QStringLiteral(", ")))))
            return server.fail(q.lastError());
        for (const QString& name : names)
            if (!server.exec(q, QStringLiteral("DELETE FROM %1").arg(name)))
                return false;
        QSqlQuery write(to);
        for (const QString& table : backupTables())
            if (!copyTable(from, write, to, table, done, total, progress, errors))
                return errors.write.isValid()
                           ? server.fail(errors.write)
                           : server.fail(StoreFailure::Kind::Other,
                                         QStringLiteral("فايل انتخاب شده خوانده نشد: ") + errors.read.text());
        // The IDs go on after the restored ones.
        for (const QString& table : numberedTables()) {
            if (!server.exec(q, QStringLiteral("SELECT setval(pg_get_serial_sequence(?, 'ID'), "
                                               "COALESCE(MAX(%1), 0) + 1, false) FROM %2")
                                    .arg(quoted(to, schema::kId, QSqlDriver::FieldName),
                                         quoted(to, table, QSqlDriver::TableName)),
                                {quoted(to, table, QSqlDriver::TableName)}))
                return false;
        }
        return true;
    });
    if (!ok)
        return serverFailed(server, lead);
    return CopyResult::success();
}

} // namespace

CopyResult restoreServer(const ServerConfig& server, const QString& source, const CopyProgress& progress,
                         const BeforeReplace& beforeReplace) {
    if (const CopyResult checked = checkSubjectDatabase(source); !checked.ok)
        return checked;
    if (beforeReplace)
        if (const CopyResult before = beforeReplace(); !before.ok)
            return before;
    return replaceRows(server, source, progress);
}

} // namespace hov
