#pragma once

#include "data/serverconfig.h"
#include "data/result.h"
#include "data/schema.h"
#include "data/storefailure.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <QString>
#include <QStringList>
#include <optional>

namespace hov {

// How a file compares with the tables it must hold (data/schema.h): the first table or
// column it lacks, or the driver's error when its tables could not be read.
struct SchemaCheck {
    QSqlError error;
    QString table;  // the table lacking, or the one lacking `column`
    QString column;
    bool empty = false; // no table at all

    bool passed() const { return !error.isValid() && table.isEmpty(); }
};
// Reads the tables (views do not count) and their columns through the connection, of a
// file or of a server. Names are compared as the engine compares the quoted names the
// stores use: ignoring case in a file, exactly on a server.
SchemaCheck checkSchema(const QSqlDatabase& db, const QList<schema::Table>& tables);

// How long a statement waits for a file that another program holds locked before it
// fails as StoreFailure::Kind::Locked ("the file is busy"): long enough for another
// program's commit to pass, short enough that the window never stands still for long.
inline constexpr int kBusyWaitMs = 400;

// One open connection to one of the program's database files. The program never
// creates a database file: opening a file that is not there fails, and so does a file
// that is not a database or lacks one of its tables or columns. Every column a statement
// names is thus one the file holds when it opens.
//
// The stores call begin() at the start of every operation: it clears the failure of the
// operation before (or, for a file that never opened, restores the opening's); a failed
// operation returns failed<T>() or done(false), carrying failure().
class DatabaseFile {
public:
    DatabaseFile(const QString& path, const QList<schema::Table>& tables);
    // The tables on a PostgreSQL server (Qt's QPSQL driver). A server that cannot be
    // reached, or whose connection was lost, is tried again at the next call's begin();
    // path() is the server's name then.
    DatabaseFile(const ServerConfig& server, const QList<schema::Table>& tables);
    // The file or the server; a database.conf with a problem opens nothing.
    DatabaseFile(const SubjectStoreAddress& address, const QList<schema::Table>& tables);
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
    // The failure of the operation under way; Kind::None while nothing failed.
    const StoreFailure& failure() const { return failure_; }
    template <typename T>
    Result<T> failed() const {
        return Result<T>::failed(failure_);
    }
    Result<void> done(bool ok) const { return ok ? Result<void>::ok() : failed<void>(); }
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
    // A column named with its table ("IDE"."Taf"), for expressions: SQLite reads a lone
    // double-quoted name that names no column (one dropped while the file is open) as a
    // text, a qualified one never.
    QString column(const QString& tableName, const QString& name) const {
        return table(tableName) + QLatin1Char('.') + column(name);
    }

    // Runs `work` in one transaction: committed when it returns true, rolled back otherwise.
    template <typename Work>
    bool inTransaction(Work work) {
        QSqlDatabase db = database();
        if (!db.transaction())
            return fail(db.lastError());
        transaction_ = Transaction::Open;
        const bool worked = work();
        // A server's failure rolled it back already (fail()).
        const bool ended = transaction_ == Transaction::Ended;
        transaction_ = Transaction::None;
        if (ended)
            return false;
        if (!worked) {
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
    // A failed statement aborts a transaction on a server: every later statement in it is
    // refused, freeing a prepared one included (which then stays allocated on the server for
    // the life of the connection). So the transaction is rolled back at the failure, before
    // the work's statements go; exec() runs nothing more in it.
    enum class Transaction { None, Open, Ended };
    Transaction transaction_ = Transaction::None;
    QString path_;
    std::optional<ServerConfig> server_;
    QList<schema::Table> tables_;
    bool reconnect_ = false;
    QString connectionName_;
    StoreFailure openFailure_;
    StoreFailure failure_;
    bool open_ = false;
};

} // namespace hov
