#pragma once

#include "data/appfolder.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace hov {

// The PostgreSQL server that holds the subject tables, as database.conf in the data folder
// names it (docs/server.md). No such file: the subject tables live in HOVDB.mdb.
//
// The password is never ours to keep: libpq finds it in ~/.pgpass (or PGPASSFILE) or in a
// service file; a "password" line here is refused.
struct ServerConfig {
    QString host;          // a name, an address, or a socket folder (starting with '/')
    int port = 5432;
    QString database;
    QString user;          // empty: libpq's default (the system user's name)
    QString service;       // a service of pg_service.conf; its settings come first
    QString sslMode;       // disable, require, verify-ca or verify-full
    QString sslRootCert;   // the certificate authority's file; makes verify-full the default

    // "user@host:port/database", the server as the operator's messages name it.
    QString displayName() const;
    // The connection options for Qt's QPSQL driver (key=value;...), the time-outs with them.
    QString connectOptions() const;
};

// How long opening a connection may take, in seconds (libpq's connect_timeout, for each
// address the host name has).
inline constexpr int kServerConnectTimeoutS = 5;
// How long one statement may take on the server, and how long the client waits for an
// answer that does not come (unacknowledged data, silent keepalives): no window stands still
// longer than about this, in milliseconds.
inline constexpr int kServerStatementTimeoutMs = 5000;
// How long a statement waits for a row another workstation holds locked.
inline constexpr int kServerLockWaitMs = 2000;

struct ServerChoice {
    // Embedded: no database.conf. Server: `config` holds it. Invalid: `problem` says why
    // (Persian), and nothing is opened.
    enum class Kind { Embedded, Server, Invalid };
    Kind kind = Kind::Embedded;
    ServerConfig config;
    QString problem;
};

// Where the subject tables live: HOVDB.mdb in the data folder, or the server database.conf
// names; `problem` (Persian) when database.conf could not be read or makes no sense.
struct SubjectStoreAddress {
    QString file;
    std::optional<ServerConfig> server;
    QString problem;
};
SubjectStoreAddress subjectStoreAddress(const AppFolder& folder);

// The file's path in the folder.
QString serverConfigFile(const AppFolder& folder);
// Reads the folder's database.conf, if there is one.
ServerChoice readServerChoice(const AppFolder& folder);
// The same from a file's text (the tests, and the one reading behind the above).
ServerChoice parseServerConfig(const QString& text);

} // namespace hov
