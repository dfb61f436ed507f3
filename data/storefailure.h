#pragma once

#include <QString>

class QSqlError;

namespace hov {

// Why a database file could not be read or written. The operator reads describe(failure),
// a Persian sentence that names the file; the driver's own (English) words stay in
// `detail`, for the details section of an error box (Dialogs::error).
struct StoreFailure {
    enum class Kind {
        None,         // no failure
        Missing,      // the file is not there, or cannot be opened at all
        NotADatabase, // garbage bytes, a damaged file
        MissingTable, // a database, but not one of ours: a table it must hold is not there
        MissingColumn, // a table it must hold lacks a column; `reason` is "table.column"
        ReadOnly,     // the file or its folder does not allow writing
        DiskFull,     // no room left on the disk
        Locked,       // another program holds the file past the busy time-out
        Other,        // anything else; `reason` may say more
        Duplicate,    // a row with that code is there already (another workstation's, say)
        Unreachable,  // the server cannot be reached, or the connection to it was lost
        Untrusted,    // no encrypted connection as database.conf asks: the server offers
                      // none, or its certificate is not the one expected; `reason` says which
    };
    Kind kind = Kind::None;
    QString path;   // the database file; for the server, its name (ServerConfig::displayName)
    QString reason; // Persian: the store's own words for an Other failure, or what is missing
    QString detail; // the driver's text, shown only as a detail
    bool onServer = false; // the subject tables on a PostgreSQL server, not in a file

    bool isFailure() const { return kind != Kind::None; }
};

// The Persian sentence for a failure, naming the file (isolated, so that its path reads
// left to right inside the sentence). Empty for Kind::None.
QString describe(const StoreFailure& failure);

// A failure of `path` from a driver error: the kind read from SQLite's result code as the
// driver reports it; the driver's words only where it gives no code, or the generic code 1
// (to tell a missing table). The text itself becomes the detail.
StoreFailure storeFailure(const QString& path, const QSqlError& error);

// A failure of the server named `server` from a driver error: the kind read from the
// SQLSTATE the server gave (a connection that failed gives none: Unreachable).
StoreFailure serverFailure(const QString& server, const QSqlError& error);

// A connection to the server named `server` that did not open, from libpq's words (it
// gives no SQLSTATE then): a refused login, an encryption or certificate that does not
// pass, or else a server out of reach.
StoreFailure serverOpeningFailure(const QString& server, const QString& text);

// The message for a database file that is missing or cannot be opened; the same sentence
// as describe() gives for Kind::Missing.
QString missingFileMessage(const QString& path);

} // namespace hov
