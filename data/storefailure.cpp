#include "data/storefailure.h"

#include "data/bidi.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>

namespace hov {

namespace {

using Kind = StoreFailure::Kind;

// SQLite's primary result codes (the low byte of an extended code).
constexpr int kSqliteError = 1;
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADb = 26;
constexpr int kSqliteConstraintUnique = 2067;
constexpr int kSqliteConstraintPrimaryKey = 1555;

Kind kindOfCode(int code) {
    if (code == kSqliteConstraintUnique || code == kSqliteConstraintPrimaryKey)
        return Kind::Duplicate;
    switch (code & 0xff) {
    case kSqliteBusy:
    case kSqliteLocked: return Kind::Locked;
    case kSqliteReadOnly: return Kind::ReadOnly;
    case kSqliteCorrupt:
    case kSqliteNotADb: return Kind::NotADatabase;
    case kSqliteFull: return Kind::DiskFull;
    case kSqliteCantOpen: return Kind::Missing;
    default: return Kind::Other;
    }
}

// The driver's words, for an error that came without a result code (and for the one thing
// the generic code 1 does not say: which table is missing).
Kind kindOfText(const QString& text) {
    const struct {
        const char* words;
        Kind kind;
    } known[] = {
        {"database is locked", Kind::Locked},       {"database table is locked", Kind::Locked},
        {"readonly database", Kind::ReadOnly},      {"read-only", Kind::ReadOnly},
        {"disk is full", Kind::DiskFull},           {"file is not a database", Kind::NotADatabase},
        {"malformed", Kind::NotADatabase},          {"unable to open database", Kind::Missing},
        {"no such table", Kind::MissingTable},
        {"UNIQUE constraint failed", Kind::Duplicate},
    };
    for (const auto& k : known)
        if (text.contains(QLatin1String(k.words), Qt::CaseInsensitive))
            return k.kind;
    return Kind::Other;
}

// The kind of a server's SQLSTATE (PostgreSQL's error codes, appendix A of its manual).
Kind kindOfSqlState(const QString& state) {
    if (state.isEmpty() || state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
        state == QLatin1String("57P02") || state == QLatin1String("57P03"))
        return Kind::Unreachable;
    if (state == QLatin1String("23505"))
        return Kind::Duplicate;
    if (state == QLatin1String("42P01"))
        return Kind::MissingTable;
    if (state == QLatin1String("42501") || state == QLatin1String("25006"))
        return Kind::ReadOnly;
    if (state.startsWith(QLatin1String("53")))
        return Kind::DiskFull;
    if (state == QLatin1String("55P03") || state == QLatin1String("40001") ||
        state == QLatin1String("40P01") || state == QLatin1String("57014"))
        return Kind::Locked;
    if (state.startsWith(QLatin1String("28")) || state == QLatin1String("3D000"))
        return Kind::Missing;
    return Kind::Other;
}

QString describeServerFailure(const StoreFailure& failure) {
    const QString server = isolated(failure.path);
    switch (failure.kind) {
    case Kind::None: return QString();
    case Kind::Missing:
        return QStringLiteral("سرور اطلاعات %1 اين کاربر را به پايگاه داده راه نداد: نام پايگاه داده، "
                              "نام کاربر يا رمز او (فايل %2) درست نيست")
            .arg(server, isolated(QStringLiteral("~/.pgpass")));
    case Kind::NotADatabase:
    case Kind::MissingTable:
        if (failure.reason.isEmpty())
            return QStringLiteral("پايگاه داده سرور %1 جدول هاي اين برنامه را ندارد؛ آن ها را با دستور "
                                  "راهنماي نصب بسازيد")
                .arg(server);
        return QStringLiteral("پايگاه داده سرور %1 جدول %2 را ندارد؛ جدول هاي اين برنامه را با دستور "
                              "راهنماي نصب بسازيد")
            .arg(server, isolated(failure.reason));
    case Kind::MissingColumn:
        return QStringLiteral("پايگاه داده سرور %1 ستون %2 را ندارد؛ جدول هاي اين برنامه را با دستور "
                              "راهنماي نصب بسازيد")
            .arg(server, isolated(failure.reason));
    case Kind::ReadOnly:
        return QStringLiteral("کاربر اين رايانه در سرور اطلاعات %1 اجازه اين کار را ندارد").arg(server);
    case Kind::DiskFull:
        return QStringLiteral("فضاي سرور اطلاعات %1 پر است و چيزي ذخيره نشد").arg(server);
    case Kind::Locked:
        return QStringLiteral("اين اطلاعات در سرور %1 در دست رايانه ديگري است؛ کمي بعد دوباره امتحان کنيد")
            .arg(server);
    case Kind::Duplicate:
        return QStringLiteral("در سرور اطلاعات %1 آزمودني ديگري با همين کد هست").arg(server);
    case Kind::Unreachable:
        return QStringLiteral("سرور اطلاعات %1 در دسترس نيست؛ روشن بودن سرور و اتصال شبکه را بررسي کنيد. "
                              "آنچه ذخيره نشد در برنامه مانده است و دوباره امتحان مي شود")
            .arg(server);
    case Kind::Untrusted:
        return QStringLiteral("ارتباط امن با سرور اطلاعات %1 برقرار نشد و برنامه به آن وصل نشد: %2")
            .arg(server, failure.reason);
    case Kind::Other: break;
    }
    QString text = QStringLiteral("خواندن يا نوشتن در سرور اطلاعات %1 انجام نشد").arg(server);
    if (!failure.reason.isEmpty())
        text += QStringLiteral(": ") + failure.reason;
    return text;
}

} // namespace

QString missingFileMessage(const QString& path) {
    const QFileInfo info(path);
    return QStringLiteral("فايل اطلاعاتي %1 در پوشه %2 پيدا نشد يا قابل خواندن نيست")
        .arg(isolated(info.fileName()), isolatedPath(info.absolutePath()));
}

QString describe(const StoreFailure& failure) {
    if (failure.onServer)
        return describeServerFailure(failure);
    const QFileInfo info(failure.path);
    const QString file = isolated(info.fileName());
    const QString folder = isolatedPath(info.absolutePath());
    switch (failure.kind) {
    case Kind::None: return QString();
    case Kind::Missing: return missingFileMessage(failure.path);
    case Kind::NotADatabase:
        return QStringLiteral("فايل اطلاعاتي %1 در پوشه %2 خراب است يا فايل اطلاعاتي اين برنامه نيست")
            .arg(file, folder);
    case Kind::MissingTable:
        if (failure.reason.isEmpty())
            return QStringLiteral("فايل اطلاعاتي %1 در پوشه %2 ناقص است يا فايل اطلاعاتي اين برنامه نيست")
                .arg(file, folder);
        return QStringLiteral("فايل اطلاعاتي %1 در پوشه %2 جدول %3 را ندارد؛ فايل ناقص است يا فايل اطلاعاتي اين برنامه نيست")
            .arg(file, folder, isolated(failure.reason));
    case Kind::MissingColumn:
        return QStringLiteral("فايل اطلاعاتي %1 در پوشه %2 ستون %3 را ندارد؛ فايل ناقص است يا فايل اطلاعاتي اين برنامه نيست")
            .arg(file, folder, isolated(failure.reason));
    case Kind::ReadOnly:
        return QStringLiteral("در فايل اطلاعاتي %1 نمي توان نوشت: فايل يا پوشه %2 فقط خواندني است")
            .arg(file, folder);
    case Kind::DiskFull:
        return QStringLiteral("ديسک پر است و در فايل اطلاعاتي %1 چيزي ذخيره نشد").arg(file);
    case Kind::Locked:
        return QStringLiteral("فايل اطلاعاتي %1 در اختيار برنامه ديگري است؛ آن برنامه را ببنديد و دوباره امتحان کنيد")
            .arg(file);
    case Kind::Duplicate:
        return QStringLiteral("در فايل اطلاعاتي %1 آزمودني ديگري با همين کد هست").arg(file);
    case Kind::Unreachable: return missingFileMessage(failure.path);
    case Kind::Untrusted:
    case Kind::Other: break;
    }
    QString text = QStringLiteral("خواندن يا نوشتن فايل اطلاعاتي %1 انجام نشد").arg(file);
    if (!failure.reason.isEmpty())
        text += QStringLiteral(": ") + failure.reason;
    return text;
}

StoreFailure storeFailure(const QString& path, const QSqlError& error) {
    StoreFailure failure;
    failure.path = path;
    failure.detail = error.text();
    // Qt's driver gives SQLite's extended result code (2067 for a UNIQUE constraint); its
    // low byte is the primary one.
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    if (!numeric)
        failure.kind = kindOfText(failure.detail);
    else if ((code & 0xff) == kSqliteError)
        // SQLite reports a missing table, a failed trigger and a bad statement alike:
        // only the words tell a missing table from the rest.
        failure.kind = kindOfText(failure.detail) == Kind::MissingTable ? Kind::MissingTable
                                                                         : Kind::Other;
    else
        failure.kind = kindOfCode(code);
    if (failure.kind == Kind::MissingTable) {
        const qsizetype at = failure.detail.indexOf(QLatin1String("no such table:"));
        if (at >= 0)
            failure.reason = failure.detail.mid(at + 14).section(QLatin1Char(' '), 1, 1);
    }
    return failure;
}

} // namespace hov

namespace hov {

namespace {

// The first name in double quotes after `after` in the server's words (empty: none).
QString quotedName(const QString& text, const QString& after = QString()) {
    const qsizetype from = after.isEmpty() ? 0 : text.indexOf(after);
    const qsizetype open = from < 0 ? -1 : text.indexOf(QLatin1Char('"'), from);
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('"'), open + 1);
    return close > open ? text.mid(open + 1, close - open - 1) : QString();
}

StoreFailure onServer(const QString& server, const QString& text, Kind kind) {
    StoreFailure failure;
    failure.kind = kind;
    failure.path = server;
    failure.onServer = true;
    failure.detail = text;
    return failure;
}

} // namespace

StoreFailure serverFailure(const QString& server, const QSqlError& error) {
    StoreFailure failure = onServer(server, error.text(), kindOfSqlState(error.nativeErrorCode()));
    if (failure.kind == Kind::MissingTable)
        failure.reason = quotedName(failure.detail); // relation "IDE" does not exist
    return failure;
}

StoreFailure serverOpeningFailure(const QString& server, const QString& text) {
    StoreFailure failure = onServer(server, text, Kind::Unreachable);
    const auto says = [&](const char* words) { return text.contains(QLatin1String(words)); };
    // libpq's words: the server refusing TLS, the certificate authority's file, a refused
    // login, the name in the certificate, its chain. An "SSL" error otherwise (a connection
    // cut in the middle) is a lost server.
    if (says("does not support SSL")) {
        failure.kind = Kind::Untrusted;
        failure.reason = QStringLiteral("سرور ارتباط رمزنگاري شده (TLS) ندارد و برنامه اطلاعات را بي رمزنگاري "
                                        "نمي فرستد؛ TLS را در سرور روشن کنيد");
    } else if (says("root certificate file")) {
        failure.kind = Kind::Untrusted;
        failure.reason = QStringLiteral("فايل مرجع گواهي %1 (sslrootcert در database.conf) خوانده نشد")
                             .arg(isolatedPath(quotedName(text, QStringLiteral("root certificate file"))));
    } else if (says("does not exist") || says("authentication") || says("password") ||
               says("pg_hba.conf") || says("permission denied")) {
        // Refused logins and unknown databases.
        failure.kind = Kind::Missing;
    } else if (says("does not match host name")) {
        failure.kind = Kind::Untrusted;
        failure.reason = QStringLiteral("گواهي سرور براي نام ديگري است؛ در database.conf نام سرور را همان "
                                        "بنويسيد که در گواهي آن آمده است");
    } else if (says("certificate")) {
        failure.kind = Kind::Untrusted;
        failure.reason = QStringLiteral("گواهي سرور از مرجع گواهي نام برده در database.conf نيست؛ شايد رايانه "
                                        "ديگري خود را به جاي سرور جا زده است");
    }
    return failure;
}

} // namespace hov
