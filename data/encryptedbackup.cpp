#include "data/encryptedbackup.h"

#include "data/bidi.h"
#include "data/platform/inusemark.h"
#include "data/privatefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <optional>

namespace hov {

namespace {

// The header, little-endian, 112 bytes:
//   0  8  magic "HOVENCBK"
//   8  2  format version (1)
//  10  1  key derivation: 2, Argon2id 1.3 (crypto_pwhash_ALG_ARGON2ID13)
//  11  1  cipher: 1, secretstream XChaCha20-Poly1305
//  12  4  plain bytes per chunk
//  16  8  Argon2id passes
//  24  8  Argon2id memory in bytes
//  32 16  salt
//  48 24  secretstream header
//  72  8  length of the plain database in bytes
//  80 16  key check: BLAKE2b-128 of bytes 0-79 keyed with the derived key
//  96 16  checksum: BLAKE2b-128 of bytes 0-95
// Then the chunks, each its plain bytes encrypted plus 17 bytes; every chunk but the last
// is full, the last carries the final tag.
const QByteArray kMagic = QByteArrayLiteral("HOVENCBK");
constexpr quint16 kFormatVersion = 1;
constexpr quint8 kKdfArgon2id13 = 2;
constexpr quint8 kCipherSecretStream = 1;
constexpr qsizetype kHeaderBytes = 112;
constexpr qsizetype kCheckedBytes = 80;
constexpr qsizetype kKeyCheckAt = 80;
constexpr qsizetype kChecksumAt = 96;
constexpr qsizetype kTagBytes = 16;
constexpr quint32 kChunkBytes = 64 * 1024;
// Refused when read: beyond these a damaged header would have the program allocate and
// compute without end.
constexpr quint32 kLargestChunk = 16 * 1024 * 1024;
constexpr quint64 kMostPasses = 16;
constexpr quint64 kMostMemory = 1024ull * 1024 * 1024;
constexpr quint64 kLongestPlain = 1ull << 50;
constexpr qsizetype kKeyBytes = crypto_secretstream_xchacha20poly1305_KEYBYTES;
constexpr qsizetype kStreamHeaderBytes = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
constexpr qsizetype kSaltBytes = crypto_pwhash_SALTBYTES;
static_assert(kSaltBytes == 16 && kStreamHeaderBytes == 24);

const QString kNotReady = QStringLiteral("رمزنگاري آماده نشد");
const QString kWrongPassphrase = QStringLiteral("رمز عبور فايل پشتيبان درست نيست");
const QString kDamaged = QStringLiteral("فايل پشتيبان رمزدار آسيب ديده است");
const QString kDamagedHeader = QStringLiteral("سرآيند فايل پشتيبان رمزدار آسيب ديده است");
const QString kCutShort = QStringLiteral("فايل پشتيبان رمزدار ناقص است (پايان آن بريده شده)");
const QString kNewerFormat =
    QStringLiteral("اين فايل پشتيبان رمزدار با نسخه جديدتري از برنامه ساخته شده است");
const QString kNothingChanged = QStringLiteral("اطلاعات فعلي برنامه تغيير نکرد");
const QString kNoWorkFolder = QStringLiteral("پوشه کار خصوصي در %1 ساخته نشد");

CopyResult failure(const QString& reason, const QString& detail = QString()) {
    return CopyResult::failure(reason, detail);
}

bool sodiumReady() {
    return sodium_init() >= 0;
}

// The derived key, wiped when it goes.
class SecretKey {
public:
    SecretKey() { sodium_mlock(bytes_.data(), bytes_.size()); }
    ~SecretKey() { sodium_munlock(bytes_.data(), bytes_.size()); }
    SecretKey(const SecretKey&) = delete;
    SecretKey& operator=(const SecretKey&) = delete;
    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }

private:
    std::array<unsigned char, kKeyBytes> bytes_{};
};

bool deriveKey(SecretKey& key, const QString& passphrase, const unsigned char* salt,
               const KeyDerivationCost& cost) {
    const QByteArray utf8 = passphrase.toUtf8();
    return crypto_pwhash(key.data(), kKeyBytes, utf8.constData(),
                         static_cast<unsigned long long>(utf8.size()), salt, cost.passes,
                         static_cast<size_t>(cost.memoryBytes), crypto_pwhash_ALG_ARGON2ID13) == 0;
}

QByteArray blake2b128(const char* data, qsizetype size, const unsigned char* key, size_t keyBytes) {
    QByteArray out(kTagBytes, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), kTagBytes,
                       reinterpret_cast<const unsigned char*>(data),
                       static_cast<unsigned long long>(size), key, keyBytes);
    return out;
}

QByteArray keyCheck(const QByteArray& header, const SecretKey& key) {
    return blake2b128(header.constData(), kCheckedBytes, key.data(), kKeyBytes);
}

const unsigned char* bytesAt(const QByteArray& header, qsizetype offset) {
    return reinterpret_cast<const unsigned char*>(header.constData() + offset);
}

struct Header {
    QByteArray bytes;
    quint32 chunkBytes = 0;
    KeyDerivationCost cost;
    quint64 plainLength = 0;
};

// Reads and checks the header; the position is then at the first chunk.
CopyResult readHeader(QFile& in, Header& header) {
    header.bytes = in.read(kHeaderBytes);
    const QByteArray& h = header.bytes;
    if (!h.startsWith(kMagic))
        return failure(QStringLiteral("فايل انتخاب شده پشتيبان رمزدار اين برنامه نيست"));
    if (h.size() < kHeaderBytes)
        return failure(kCutShort);
    if (blake2b128(h.constData(), kChecksumAt, nullptr, 0) != h.mid(kChecksumAt, kTagBytes))
        return failure(kDamagedHeader);
    // The fields are read from a copy of fixed size (the checks above made sure the header is
    // whole).
    std::array<quint8, kHeaderBytes> raw{};
    std::memcpy(raw.data(), h.constData(), raw.size());
    if (qFromLittleEndian<quint16>(raw.data() + 8) != kFormatVersion)
        return failure(kNewerFormat);
    header.chunkBytes = qFromLittleEndian<quint32>(raw.data() + 12);
    header.cost.passes = qFromLittleEndian<quint64>(raw.data() + 16);
    header.cost.memoryBytes = qFromLittleEndian<quint64>(raw.data() + 24);
    header.plainLength = qFromLittleEndian<quint64>(raw.data() + 72);
    if (raw[10] != kKdfArgon2id13 ||
        raw[11] != kCipherSecretStream || header.chunkBytes == 0 ||
        header.chunkBytes > kLargestChunk || header.cost.passes < crypto_pwhash_OPSLIMIT_MIN ||
        header.cost.passes > kMostPasses || header.cost.memoryBytes < crypto_pwhash_MEMLIMIT_MIN ||
        header.cost.memoryBytes > kMostMemory || header.plainLength > kLongestPlain)
        return failure(kDamagedHeader);
    return CopyResult::success();
}

QByteArray makeHeader(const KeyDerivationCost& cost, const unsigned char* salt,
                      const unsigned char* streamHeader, quint64 plainLength) {
    QByteArray h(kHeaderBytes, '\0');
    char* p = h.data();
    std::memcpy(p, kMagic.constData(), 8);
    qToLittleEndian<quint16>(kFormatVersion, p + 8);
    p[10] = static_cast<char>(kKdfArgon2id13);
    p[11] = static_cast<char>(kCipherSecretStream);
    qToLittleEndian<quint32>(kChunkBytes, p + 12);
    qToLittleEndian<quint64>(cost.passes, p + 16);
    qToLittleEndian<quint64>(cost.memoryBytes, p + 24);
    std::memcpy(p + 32, salt, kSaltBytes);
    std::memcpy(p + 48, streamHeader, kStreamHeaderBytes);
    qToLittleEndian<quint64>(plainLength, p + 72);
    return h;
}

void seal(QByteArray& h, const SecretKey& key) {
    const QByteArray check = keyCheck(h, key);
    std::memcpy(h.data() + kKeyCheckAt, check.constData(), kTagBytes);
    const QByteArray sum = blake2b128(h.constData(), kChecksumAt, nullptr, 0);
    std::memcpy(h.data() + kChecksumAt, sum.constData(), kTagBytes);
}


QString writeError(QFileDevice& out, const QString& folder) {
    const int systemError = out.error() == QFileDevice::ResourceError ? ENOSPC : errno;
    return writeFailure(folder, systemError);
}

// Decrypts the chunks after a checked header with key, into out when given (else only
// authenticating them). Reports the plain bytes done.
CopyResult decryptChunks(QFile& in, const Header& header, const SecretKey& key, QFileDevice* out,
                         const QString& outFolder, const CopyProgress& progress) {
    crypto_secretstream_xchacha20poly1305_state state;
    if (crypto_secretstream_xchacha20poly1305_init_pull(&state, bytesAt(header.bytes, 48),
                                                        key.data()) != 0)
        return failure(kDamagedHeader);
    const qsizetype sealedBytes = header.chunkBytes + crypto_secretstream_xchacha20poly1305_ABYTES;
    // Every chunk full but the last, which may be empty: the file's length follows from the
    // plain length sealed in the header, so a file cut short is told from a damaged one.
    const quint64 chunks = qMax<quint64>(1, (header.plainLength + header.chunkBytes - 1) / header.chunkBytes);
    const quint64 expected = kHeaderBytes + header.plainLength + chunks * crypto_secretstream_xchacha20poly1305_ABYTES;
    if (static_cast<quint64>(in.size()) < expected)
        return failure(kCutShort);
    if (static_cast<quint64>(in.size()) > expected)
        return failure(kDamaged);
    QByteArray sealed(sealedBytes, Qt::Uninitialized);
    QByteArray plain(header.chunkBytes, Qt::Uninitialized);
    quint64 done = 0;
    for (;;) {
        const qint64 got = in.read(sealed.data(), sealedBytes);
        if (got < 0)
            return failure(QStringLiteral("فايل پشتيبان رمزدار خوانده نشد"), in.errorString());
        if (got < static_cast<qint64>(crypto_secretstream_xchacha20poly1305_ABYTES))
            return failure(kCutShort);
        unsigned long long plainBytes = 0;
        unsigned char tag = 0;
        if (crypto_secretstream_xchacha20poly1305_pull(
                &state, reinterpret_cast<unsigned char*>(plain.data()), &plainBytes, &tag,
                reinterpret_cast<const unsigned char*>(sealed.constData()),
                static_cast<unsigned long long>(got), nullptr, 0) != 0)
            return failure(kDamaged);
        done += plainBytes;
        if (done > header.plainLength)
            return failure(kDamaged);
        if (out && out->write(plain.constData(), static_cast<qint64>(plainBytes)) !=
                       static_cast<qint64>(plainBytes))
            return failure(writeError(*out, outFolder), out->errorString());
        if (progress.chunkCopied)
            progress.chunkCopied(static_cast<qint64>(done), static_cast<qint64>(header.plainLength));
        if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL)
            break;
        if (got < sealedBytes)
            return failure(kDamaged);
    }
    // Nothing may follow the final chunk, and the length must be the one sealed in the header.
    if (!in.atEnd() || done != header.plainLength)
        return failure(kDamaged);
    return CopyResult::success();
}

// Checks the header and derives the key from the passphrase.
CopyResult openSealed(QFile& in, const QString& passphrase, Header& header, SecretKey& key) {
    if (!sodiumReady())
        return failure(kNotReady);
    if (const CopyResult read = readHeader(in, header); !read.ok)
        return read;
    if (!deriveKey(key, passphrase, bytesAt(header.bytes, 32), header.cost))
        return failure(QStringLiteral("براي گشودن فايل پشتيبان حافظه کافي نيست"));
    if (keyCheck(header.bytes, key) != header.bytes.mid(kKeyCheckAt, kTagBytes))
        return failure(kWrongPassphrase);
    return CopyResult::success();
}

const QString kWorkFolderPrefix = QStringLiteral(".HOVDB-private.");

// A private folder (0700) beside HOVDB.mdb for the plain copy an encrypted backup or
// restore works on: the data folder is the user's own, never a shared temporary folder.
// Removed with everything in it when the object goes.
class WorkFolder {
public:
    explicit WorkFolder(const AppFolder& folder)
        : dir_(folder.path() + QLatin1Char('/') + kWorkFolderPrefix + QStringLiteral("XXXXXX")) {
        if (dir_.isValid())
            mark_.emplace(dir_.path());
    }
    // The folder goes before its mark.
    ~WorkFolder() { dir_.remove(); }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString errorString() const { return dir_.errorString(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    std::optional<FolderInUse> mark_;
};

CopyResult noWorkFolder(const AppFolder& folder, const WorkFolder& work) {
    return failure(kNoWorkFolder.arg(isolatedPath(folder.path())), work.errorString());
}

// Encrypts the plain file at plainPath into out (positioned at its start) under key, which
// was derived with salt at cost.
CopyResult encryptInto(const QString& plainPath, QFileDevice& out, const QString& outFolder,
                       const SecretKey& key, const unsigned char* salt, const KeyDerivationCost& cost,
                       const CopyProgress& progress) {
    QFile in;
    if (const CopyResult opened = openRegularFile(in, plainPath); !opened.ok)
        return opened;
    const quint64 length = static_cast<quint64>(in.size());

    crypto_secretstream_xchacha20poly1305_state state;
    std::array<unsigned char, kStreamHeaderBytes> streamHeader{};
    crypto_secretstream_xchacha20poly1305_init_push(&state, streamHeader.data(), key.data());
    QByteArray header = makeHeader(cost, salt, streamHeader.data(), length);
    seal(header, key);
    errno = 0;
    if (out.write(header) != header.size())
        return failure(writeError(out, outFolder), out.errorString());

    QByteArray plain(kChunkBytes, Qt::Uninitialized);
    QByteArray sealed(kChunkBytes + crypto_secretstream_xchacha20poly1305_ABYTES, Qt::Uninitialized);
    quint64 done = 0;
    do {
        const qint64 want = static_cast<qint64>(qMin<quint64>(kChunkBytes, length - done));
        if (in.read(plain.data(), want) != want)
            return failure(QStringLiteral("خواندن نسخه پشتيبان کامل نشد"), in.errorString());
        done += static_cast<quint64>(want);
        const unsigned char tag = done == length ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0;
        unsigned long long sealedBytes = 0;
        crypto_secretstream_xchacha20poly1305_push(
            &state, reinterpret_cast<unsigned char*>(sealed.data()), &sealedBytes,
            reinterpret_cast<const unsigned char*>(plain.constData()),
            static_cast<unsigned long long>(want), nullptr, 0, tag);
        errno = 0;
        if (out.write(sealed.constData(), static_cast<qint64>(sealedBytes)) !=
            static_cast<qint64>(sealedBytes))
            return failure(writeError(out, outFolder), out.errorString());
        if (progress.chunkCopied)
            progress.chunkCopied(static_cast<qint64>(done), static_cast<qint64>(length));
    } while (done < length);
    if (!out.flush())
        return failure(writeError(out, outFolder), out.errorString());
    return CopyResult::success();
}

} // namespace

KeyDerivationCost KeyDerivationCost::standard() {
    return {3, 64ull * 1024 * 1024};
}

KeyDerivationCost KeyDerivationCost::lightest() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

bool isEncryptedBackup(const QString& path) {
    QFile file;
    if (!openRegularFile(file, path).ok)
        return false;
    return file.read(kMagic.size()) == kMagic;
}

QString passphraseStrengthHint(const QString& passphrase) {
    // A rough count of the guesses it takes: the length times the bits of the kinds of
    // characters it uses.
    bool lower = false, upper = false, digit = false, other = false, persian = false;
    for (const QChar c : passphrase) {
        if (c.isDigit())
            digit = true;
        else if (c.unicode() < 128 && c.isLower())
            lower = true;
        else if (c.unicode() < 128 && c.isUpper())
            upper = true;
        else if (c.isLetter())
            persian = true;
        else
            other = true;
    }
    const int kinds = (lower ? 26 : 0) + (upper ? 26 : 0) + (digit ? 10 : 0) + (other ? 33 : 0) +
                      (persian ? 32 : 0);
    const double bits = kinds > 0 ? passphrase.size() * std::log2(static_cast<double>(kinds)) : 0;
    if (passphrase.size() < 8 || bits < 50)
        return QStringLiteral("قدرت رمز: ضعيف؛ رمزي بلندتر، دست کم ۱۴ نويسه يا چند کلمه، برگزينيد");
    if (passphrase.size() < 14 || bits < 75)
        return QStringLiteral("قدرت رمز: متوسط؛ چند نويسه يا کلمه ديگر آن را قوي تر مي کند");
    return QStringLiteral("قدرت رمز: قوي");
}

CopyResult backupDatabaseEncrypted(const AppFolder& folder, const QString& target,
                                   const QString& passphrase, const CopyProgress& progress,
                                   const KeyDerivationCost& cost) {
    if (!sodiumReady())
        return failure(kNotReady);
    // Runs on the caller's thread (the window's worker), which hears of the progress.
    const auto work = [&](const CopyProgress& p) -> CopyResult {
            const qint64 size = QFileInfo(folder.subjectDatabase()).size();
            const qint64 total = 2 * qMax<qint64>(size, 1);
            // The key is derived (a second or two, on purpose) while the plain backup is made.
            std::array<unsigned char, kSaltBytes> salt{};
            randombytes_buf(salt.data(), salt.size());
            SecretKey key;
            // (A way out before it is ready waits for it: the future's end joins its thread.)
            auto derived = std::async(std::launch::async, [&] {
                return deriveKey(key, passphrase, salt.data(), cost);
            });
            WorkFolder work(folder);
            if (!work.isValid())
                return noWorkFolder(folder, work);
            // The plain backup, made and checked as any backup is.
            const QString plain = work.file(AppFolder::kSubjectDatabaseName);
            if (const CopyResult made = backupDatabase(folder, plain, partOf(p, 0, total)); !made.ok)
                return made;
            if (!derived.get())
                return failure(QStringLiteral("براي ساختن کليد رمز حافظه کافي نيست"));

            std::unique_ptr<QTemporaryFile> temporary;
            if (const CopyResult opened = openTemporaryBeside(target, temporary); !opened.ok)
                return opened;
            QTemporaryFile& out = *temporary;
            const QString place = QFileInfo(target).absolutePath();
            if (const CopyResult sealed =
                    encryptInto(plain, out, place, key, salt.data(), cost, partOf(p, size, total));
                !sealed.ok)
                return sealed;
            // The plain copy was checked whole before it was encrypted; reading the encrypted
            // one back would only meet the same bytes in the system's cache again.
            if (const CopyResult synced = syncTemporary(out); !synced.ok)
                return synced;
            if (p.chunkCopied)
                p.chunkCopied(total, total);
            return putInPlace(out, target);
    };
    return work(progress);
}

CopyResult decryptBackup(const QString& source, const QString& passphrase, const QString& target,
                         const CopyProgress& progress) {
    QFile in;
    if (const CopyResult opened = openRegularFile(in, source); !opened.ok)
        return opened;
    Header header;
    SecretKey key;
    if (const CopyResult opened = openSealed(in, passphrase, header, key); !opened.ok)
        return opened;
    QFile out(target);
    // Private from its creation; never an existing file.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile))
        return failure(QStringLiteral("فايل %1 ساخته نشد").arg(isolatedPath(target)),
                       out.errorString());
    CopyResult result =
        decryptChunks(in, header, key, &out, QFileInfo(target).absolutePath(), progress);
    if (result.ok && !out.flush())
        result = failure(writeError(out, QFileInfo(target).absolutePath()), out.errorString());
    out.close();
    if (!result.ok)
        out.remove();
    return result;
}

RestoreResult restoreEncryptedDatabase(const AppFolder& folder, const QString& source,
                                       const QString& passphrase, const QDateTime& now,
                                       const CopyProgress& progress) {
    RestoreResult result;
    bool restoring = false;
    const auto work = [&](const CopyProgress& p) -> CopyResult {
            const qint64 size = qMax<qint64>(QFileInfo(source).size(), 1);
            const qint64 total = 2 * size + QFileInfo(folder.subjectDatabase()).size();
            WorkFolder work(folder);
            if (!work.isValid())
                return noWorkFolder(folder, work);
            const QString plain = work.file(AppFolder::kSubjectDatabaseName);
            if (const CopyResult opened = decryptBackup(source, passphrase, plain, partOf(p, 0, total));
                !opened.ok)
                return opened;
            // From here it is the plain restore, with all its checks.
            restoring = true;
            const RestoreResult restored =
                restoreDatabase(folder, plain, now, partOf(p, size, total));
            result.safetyCopy = restored.safetyCopy;
            return restored;
    };
    static_cast<CopyResult&>(result) = work(progress);
    // The plain restore says so itself.
    if (!result.ok && !restoring)
        result.error += QLatin1Char('\n') + kNothingChanged;
    return result;
}

QStringList removeLeftoverWorkFolders(const AppFolder& folder) {
    QStringList removed;
    static const QRegularExpression leftover(
        QLatin1Char('^') + QRegularExpression::escape(kWorkFolderPrefix) + QStringLiteral("[A-Za-z0-9]{6}$"));
    const QDir dir(folder.path());
    for (const QString& name :
         dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!leftover.match(name).hasMatch())
            continue;
        const QString path = dir.filePath(name);
        if (removeFolderUnlessInUse(path))
            removed << path;
    }
    return removed;
}

} // namespace hov
