#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <optional>

// Used by the backup and restore code inside hov_data only.
namespace hov {

// A connection name no other connection of the process has.
QString nextConnectionName();

// An SQLite connection of the calling thread's own to a file (its name, or a file: URI with
// the options given), closed and let go with the object.
class FileConnection {
public:
    FileConnection(const QString& databaseName, const QString& options = QString())
        : name_(nextConnectionName()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(databaseName);
        db.setConnectOptions(options);
        if (!db.open())
            openError_ = db.lastError();
    }
    ~FileConnection() {
        {
            QSqlDatabase db = database();
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    FileConnection(const FileConnection&) = delete;
    FileConnection& operator=(const FileConnection&) = delete;

    bool isOpen() const { return database().isOpen(); }
    const QSqlError& openError() const { return openError_; }
    QSqlDatabase database() const { return QSqlDatabase::database(name_, false); }
    // Runs one statement; its error, if any, is kept for lastError().
    bool exec(const QString& sql, const QVariantList& values = {}) {
        QSqlQuery q(database());
        bool ok = q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        ok = ok && q.exec();
        lastError_ = q.lastError();
        return ok;
    }
    // The first value of a statement that gives one; its error, if any, is kept as well.
    std::optional<QVariant> value(const QString& sql) {
        QSqlQuery q(database());
        const bool ok = q.exec(sql) && q.next();
        lastError_ = q.lastError();
        return ok ? std::optional(q.value(0)) : std::nullopt;
    }
    const QSqlError& lastError() const { return lastError_; }

private:
    QString name_;
    QSqlError openError_;
    QSqlError lastError_;
};

} // namespace hov
