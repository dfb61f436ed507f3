#include "data/serverconfig.h"

#include "data/bidi.h"

#include <QFile>
#include <QFileInfo>

namespace hov {

namespace {

const QString kFileName = QStringLiteral("database.conf");

const QStringList kSslModes{QStringLiteral("disable"), QStringLiteral("require"),
                            QStringLiteral("verify-ca"), QStringLiteral("verify-full")};

// A value inside libpq's key=value text: quoted, with \ and ' escaped.
QString conninfoValue(const QString& value) {
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

ServerChoice invalid(const QString& problem) {
    ServerChoice choice;
    choice.kind = ServerChoice::Kind::Invalid;
    choice.problem = problem;
    return choice;
}

} // namespace

QString ServerConfig::displayName() const {
    QString name = host.isEmpty() ? service : host;
    if (!user.isEmpty())
        name = user + QLatin1Char('@') + name;
    if (!host.isEmpty())
        name += QLatin1Char(':') + QString::number(port);
    if (!database.isEmpty())
        name += QLatin1Char('/') + database;
    return name;
}

QString ServerConfig::connectOptions() const {
    QStringList options;
    if (!service.isEmpty())
        options << QStringLiteral("service=") + conninfoValue(service);
    options << QStringLiteral("sslmode=") + sslMode;
    if (!sslRootCert.isEmpty())
        options << QStringLiteral("sslrootcert=") + conninfoValue(sslRootCert);
    options << QStringLiteral("connect_timeout=%1").arg(kServerConnectTimeoutS)
            << QStringLiteral("application_name='HOV-480'")
            // A server that stops answering is given up after the statement time-out: data
            // not acknowledged (tcp_user_timeout), or no sign of life while waiting.
            << QStringLiteral("tcp_user_timeout=%1").arg(kServerStatementTimeoutMs)
            << QStringLiteral("keepalives=1") << QStringLiteral("keepalives_idle=2")
            << QStringLiteral("keepalives_interval=1") << QStringLiteral("keepalives_count=3")
            << QStringLiteral("options=") +
                   conninfoValue(QStringLiteral("-c statement_timeout=%1 -c lock_timeout=%2 "
                                                "-c idle_in_transaction_session_timeout=%1")
                                     .arg(kServerStatementTimeoutMs)
                                     .arg(kServerLockWaitMs));
    return options.join(QLatin1Char(';'));
}

QString serverConfigFile(const AppFolder& folder) {
    return folder.file(kFileName);
}

ServerChoice parseServerConfig(const QString& text) {
    ServerChoice choice;
    choice.kind = ServerChoice::Kind::Server;
    ServerConfig& c = choice.config;
    bool portGiven = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString lineNumber = isolated(QString::number(n + 1));
        if (equals < 1)
            return invalid(QStringLiteral("سطر %1 به شکل «نام = مقدار» نيست").arg(lineNumber));
        const QString key = line.left(equals).trimmed().toLower();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("host"))
            c.host = value;
        else if (key == QLatin1String("port")) {
            bool ok = false;
            c.port = value.toInt(&ok);
            if (!ok || c.port < 1 || c.port > 65535)
                return invalid(QStringLiteral("درگاه %1 در سطر %2 عدد درستي نيست")
                                   .arg(isolated(value), lineNumber));
            portGiven = true;
        } else if (key == QLatin1String("database") || key == QLatin1String("dbname"))
            c.database = value;
        else if (key == QLatin1String("user"))
            c.user = value;
        else if (key == QLatin1String("service"))
            c.service = value;
        else if (key == QLatin1String("sslmode")) {
            if (!kSslModes.contains(value))
                return invalid(QStringLiteral("sslmode در سطر %1 يکي از %2 نيست")
                                   .arg(lineNumber, isolated(kSslModes.join(QStringLiteral(", ")))));
            c.sslMode = value;
        } else if (key == QLatin1String("sslrootcert"))
            c.sslRootCert = value;
        else if (key == QLatin1String("password") || key == QLatin1String("passfile"))
            return invalid(QStringLiteral("رمز در اين فايل نوشته نمي شود؛ آن را در فايل ~/.pgpass "
                                          "يا فايل سرويس بنويسيد (سطر %1)")
                               .arg(lineNumber));
        else
            return invalid(QStringLiteral("نام %1 در سطر %2 شناخته نيست").arg(isolated(key), lineNumber));
    }
    if (c.host.isEmpty() && c.service.isEmpty())
        return invalid(QStringLiteral("نام سرور (host) يا سرويس (service) نوشته نشده است"));
    if (c.database.isEmpty() && c.service.isEmpty())
        return invalid(QStringLiteral("نام پايگاه داده (database) نوشته نشده است"));
    if (!portGiven && c.host.isEmpty())
        c.port = 0;
    // Encrypted unless the clinic says otherwise; with its own certificate authority the
    // server's certificate and name are checked too.
    if (c.sslMode.isEmpty())
        c.sslMode = c.sslRootCert.isEmpty() ? QStringLiteral("require") : QStringLiteral("verify-full");
    return choice;
}

ServerChoice readServerChoice(const AppFolder& folder) {
    const QString path = serverConfigFile(folder);
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return invalid(QStringLiteral("فايل خوانده نشد"));
    return parseServerConfig(QString::fromUtf8(file.read(64 * 1024)));
}

SubjectStoreAddress subjectStoreAddress(const AppFolder& folder) {
    const ServerChoice choice = readServerChoice(folder);
    switch (choice.kind) {
    case ServerChoice::Kind::Embedded: return {folder.subjectDatabase(), std::nullopt, QString()};
    case ServerChoice::Kind::Server: return {QString(), choice.config, QString()};
    case ServerChoice::Kind::Invalid: break;
    }
    return {serverConfigFile(folder), std::nullopt, choice.problem};
}

} // namespace hov
