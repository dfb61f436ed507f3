#include "data/operatorpassword.h"

#include "data/bidi.h"
#include "data/privatefile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sodium.h>

namespace hov {

namespace {

// The file: one "key value" a line.
//   hash $argon2id$v=19$m=65536,t=2,p=1$<salt>$<hash>
//   ask-at-start yes|no
const QByteArray kHashKey = QByteArrayLiteral("hash");
const QByteArray kAskKey = QByteArrayLiteral("ask-at-start");
// A file larger than this is not ours.
constexpr qint64 kLongestFile = 4096;
// Costs above these are refused when read: a damaged file must not make the program try
// to allocate gigabytes at every check.
constexpr qint64 kMostMemoryKiB = 1024 * 1024;
constexpr qint64 kMostPasses = 16;

bool sodiumReady() {
    return sodium_init() >= 0;
}

QString fileFailure(const QString& path) {
    return QStringLiteral("فايل رمز عبور اپراتور %1 خوانده نشد").arg(isolatedPath(path));
}

QString damaged(const QString& path) {
    return QStringLiteral("فايل رمز عبور اپراتور %1 آسيب ديده است؛ براي حذف رمز، اين فايل را پاک کنيد")
        .arg(isolatedPath(path));
}

// An Argon2id hash text as crypto_pwhash_str writes it (a 16-byte salt and a 32-byte hash,
// in unpadded base64), at costs the program can afford to check.
bool isArgon2idHash(const QByteArray& hash) {
    static const QRegularExpression form(QStringLiteral(
        "^\\$argon2id\\$v=19\\$m=(\\d{1,10}),t=(\\d{1,10}),p=(\\d{1,3})\\$[A-Za-z0-9+/]{22}\\$[A-Za-z0-9+/]{43}$"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(hash));
    return m.hasMatch() && hash.size() < crypto_pwhash_STRBYTES &&
           m.captured(1).toLongLong() <= kMostMemoryKiB && m.captured(2).toLongLong() <= kMostPasses &&
           m.captured(3).toInt() >= 1;
}

QString writeFile(const AppFolder& folder, const QByteArray& hash, bool askAtStart,
                  QString* detail) {
    const QString path = folder.operatorPasswordFile();
    const QByteArray text = kHashKey + ' ' + hash + '\n' + kAskKey + ' ' +
                            (askAtStart ? QByteArrayLiteral("yes") : QByteArrayLiteral("no")) + '\n';
    QString why;
    if (saveFileAtomically(path, text, &why))
        return QString();
    if (detail)
        *detail = why;
    return QStringLiteral("رمز عبور اپراتور در فايل %1 ذخيره نشد").arg(isolatedPath(path));
}

} // namespace

OperatorPassword readOperatorPassword(const AppFolder& folder) {
    OperatorPassword read;
    const QString path = folder.operatorPasswordFile();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return read;
    read.state = OperatorPassword::State::Unreadable;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        read.error = fileFailure(path);
        read.detail = info.isFile() ? file.errorString() : QString();
        return read;
    }
    const QByteArray text = file.read(kLongestFile + 1);
    if (file.error() != QFileDevice::NoError) {
        read.error = fileFailure(path);
        read.detail = file.errorString();
        return read;
    }
    QByteArray hash;
    bool ask = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype space = line.indexOf(' ');
        const QByteArray key = space < 0 ? line : line.left(space);
        const QByteArray value = space < 0 ? QByteArray() : line.mid(space + 1).trimmed();
        if (key == kHashKey)
            hash = value;
        else if (key == kAskKey)
            ask = value == "yes";
    }
    if (text.size() > kLongestFile || !isArgon2idHash(hash)) {
        read.error = damaged(path);
        return read;
    }
    read.state = OperatorPassword::State::Set;
    read.hash = hash;
    read.askAtStart = ask;
    return read;
}

QString storeOperatorPassword(const AppFolder& folder, const QString& password, bool askAtStart,
                              QString* detail) {
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (!sodiumReady() || password.isEmpty() ||
        crypto_pwhash_str(hash, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QStringLiteral("رمز عبور ساخته نشد (حافظه کافي نيست)");
    return writeFile(folder, QByteArray(hash), askAtStart, detail);
}

QString storeAskAtStart(const AppFolder& folder, const OperatorPassword& current, bool askAtStart,
                        QString* detail) {
    if (!current.isSet())
        return QStringLiteral("رمز عبوري تعيين نشده است");
    return writeFile(folder, current.hash, askAtStart, detail);
}

QString removeOperatorPassword(const AppFolder& folder, QString* detail) {
    QFile file(folder.operatorPasswordFile());
    if (!file.exists() || file.remove())
        return QString();
    if (detail)
        *detail = file.errorString();
    return QStringLiteral("فايل رمز عبور اپراتور %1 حذف نشد").arg(isolatedPath(file.fileName()));
}

bool passwordMatches(const QByteArray& hash, const QString& password) {
    if (!sodiumReady() || !isArgon2idHash(hash))
        return false;
    const QByteArray utf8 = password.toUtf8();
    const QByteArray stored = hash + '\0';
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

qint64 PasswordAttempts::secondsToWait(const QDateTime& now) const {
    if (!waitUntil_.isValid() || now >= waitUntil_)
        return 0;
    return (now.msecsTo(waitUntil_) + 999) / 1000;
}

void PasswordAttempts::record(bool right, const QDateTime& now) {
    if (right) {
        wrong_ = 0;
        waitUntil_ = QDateTime();
        return;
    }
    ++wrong_;
    if (wrong_ >= kAllowedWrong)
        waitUntil_ = now.addSecs(kWaitSeconds);
}

} // namespace hov
