#pragma once

#include "data/serverconfig.h"
#include "data/storefailure.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <QString>
#include <QStringList>
#include <optional>

struct sqlite3;

namespace hov {

// The SQLite connection beneath a Qt one; null for a closed connection or another driver.
sqlite3* sqliteHandle(const QSqlDatabase& db);

// How long a statement waits for a file that another program holds locked before it
// fails as StoreFailure::Kind::Locked ("the file is busy"): long enough for another
// program's commit to pass, short enough that the window never stands still for long.
inline constexpr int kBusyWaitMs = 400;

// One open connection to one of the program's database files. The program never
// creates a database file: opening a file that is not there fails, and so does a file
// that is not a database or lacks one of the tables its store needs.
//
// The stores call begin() at the start of every operation: it clears the last failure
// (or, for a file that never opened, restores the opening's), so lastFailure() always
// speaks of the last call.
class DatabaseFile {
public:
    DatabaseFile(const QString& path, const QStringList& requiredTables);
    // The tables on a PostgreSQL server (Qt's QPSQL driver). A server that cannot be
    // reached, or whose connection was lost, is tried again at the next call's begin();
    // path() is the server's name then.
    DatabaseFile(const ServerConfig& server, const QStringList& requiredTables);
    // The file or the server; a database.conf with a problem opens nothing.
    DatabaseFile(const SubjectStoreAddress& address, const QStringList& requiredTables);
    ~DatabaseFile();
    DatabaseFile(const DatabaseFile&) = delete;
    DatabaseFile& operator=(const DatabaseFile&) = delete;

    bool isOpen() const { return open_; }
    bool onServer() const { return server_.has_value(); }
    const QString& path() const { return path_; }
    QSqlDatabase database() const;

    // False (with the opening's failure) for a file that did not open. On a server, a
    // connection that failed or was lost is opened again first.
    bool begin();
    const StoreFailure& lastFailure() const { return failure_; }
    // Records a driver error of this file; returns false, for `return file_.fail(q.lastError())`.
    bool fail(const QSqlError& error);
    // Records a failure the store found itself (Persian reason).
    bool fail(StoreFailure::Kind kind, const QString& reason);
    bool fail(const StoreFailure& failure);

    // Prepares `sql` on `query`, binds `values` in order and runs it. A failure (also one
    // in preparing: a missing table or column) is recorded; returns false then.
    bool exec(QSqlQuery& query, const QString& sql, const QVariantList& values = {});

    // A table or column name quoted by the driver ("Group", "160").
    QString quoted(const QString& identifier, QSqlDriver::IdentifierType type) const;
    QString table(const QString& name) const { return quoted(name, QSqlDriver::TableName); }
    QString column(const QString& name) const { return quoted(name, QSqlDriver::FieldName); }

    // Runs `work` in one transaction: committed when it returns true, rolled back otherwise.
    template <typename Work>
    bool inTransaction(Work work) {
        QSqlDatabase db = database();
        if (!db.transaction())
            return fail(db.lastError());
        if (!work()) {
            db.rollback();
            return false;
        }
        if (!db.commit()) {
            fail(db.lastError());
            db.rollback();
            return false;
        }
        return true;
    }

private:
    void openServer();
    QString path_;
    std::optional<ServerConfig> server_;
    QStringList requiredTables_;
    bool reconnect_ = false;
    QString connectionName_;
    StoreFailure openFailure_;
    StoreFailure failure_;
    bool open_ = false;
};

} // namespace hov
