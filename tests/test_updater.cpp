// The updater Hovupdate: the downloader against scripted servers, the signature check,
// resuming, and the window Progress.
#include "tests/support/diskfaults.h"
#include "tests/support/httptestserver.h"
#include "updater/filedownloader.h"
#include "updater/httpheaders.h"
#include "updater/httpparse.h"
#include "updater/progress.h"
#include "updater/signature.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sodium.h>

using hovtest::HttpAnswer;
using hovupdate::FileDownloader;
using hovupdate::Progress;

// Registering HttpAnswer as a metatype lets serverBehaviour_data use it as a QTest column type and
// lets serverBehaviour read it back with QFETCH.
Q_DECLARE_METATYPE(hovtest::HttpAnswer)

namespace {

// The test server serves the installer under this path, and its signed statement under the same
// path plus ".sig".
const QByteArray kInstallerPath = "/Soft/hov/480/setup-Hov-480.exe";
// The exact error text expected whenever a transfer ends before its announced length. That covers
// a reset, an early close, and a silence longer than the stall time-out.
const QString kReset = QStringLiteral("The connection with the server was reset.");

// Makes deterministic bytes from the index and a seed. Seed 1 with size 3 gives 13, 20, 27; seed 2
// gives 26, 33, 40. So two seeds give different files of the same size. The i / 251 term adds 1
// from index 251 on, so the bytes do not repeat with the 256-byte period of i * 7 alone.
QByteArray pattern(qsizetype size, int seed = 1) {
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char((i * 7 + seed * 13 + i / 251) & 0xFF);
    return b;
}

// Returns an empty array when the file cannot be opened, so a missing file only compares equal to
// empty contents.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates or creates the file. QVERIFY returns from this helper only, so a failed open is
// recorded but the calling test goes on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A test key pair, made for this run.
struct Keys {
    // Sized by the libsodium constants for its crypto_sign (Ed25519) scheme; pk is the public
    // half, sk the secret half.
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    // sodium_init must succeed before any other libsodium call. It returns 1, not a negative
    // value, when already started, so a second Keys, as in the "other key" case, also works.
    Keys() {
        if (sodium_init() < 0)
            qFatal("libsodium did not start");
        crypto_sign_keypair(pk, sk);
    }
    // The raw key bytes, the form setPublicKey and verifyInstallerFile are given here.
    QByteArray publicKey() const { return QByteArray(reinterpret_cast<const char*>(pk), sizeof pk); }
    // The signed release statement of an installer.
    QByteArray sign(const QByteArray& installer, const QByteArray& version = "22") const {
        // For pattern(3000) and the default version, the lines are "22", "hov480-release", "size
        // 3000" and "sha256 " with 64 lowercase hex digits, each ended by a newline.
        const QByteArray lines = version + "\nhov480-release\nsize " + QByteArray::number(installer.size()) +
                                 "\nsha256 " + QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex() +
                                 "\n";
        unsigned char sig[crypto_sign_BYTES];
        // The detached signature covers exactly these lines and not the signature line. Changing
        // any byte before it, such as the version, makes the signature fail.
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(lines.constData()),
                             static_cast<unsigned long long>(lines.size()), sk);
        // crypto_sign_BYTES is 64, so the signature line carries 128 hex digits and a final
        // newline.
        return lines + "signature " + QByteArray(reinterpret_cast<const char*>(sig), sizeof sig).toHex() + "\n";
    }
};

// Built once on first use, so every fixture, server and downloader in the run shares one key pair.
// A statement signed here therefore verifies under the key each Fixture installs.
const Keys& keys() {
    static const Keys k;
    return k;
}

// Everything the downloader raises, in order: "event:…", "progress:34", "error:…", "complete".
struct Recorder {
    // Entries are kept in arrival order, each prefixed by its kind; the tests compare whole
    // sequences and the first and last entries.
    QStringList log;
    // The lambdas capture this and have no context object, so each signal appends to this log for
    // as long as the downloader lives.
    explicit Recorder(FileDownloader& d) {
        QObject::connect(&d, &FileDownloader::DownloadEvents, [this](const QString& t) { log << "event:" + t; });
        QObject::connect(&d, &FileDownloader::DownloadProgress, [this](const QString& t) { log << "progress:" + t; });
        QObject::connect(&d, &FileDownloader::DownloadErrors, [this](const QString& t) { log << "error:" + t; });
        QObject::connect(&d, &FileDownloader::DowloadComplete, [this] { log << QStringLiteral("complete"); });
    }
    // Returns, in order, the entries that start with the prefix, with the prefix cut off. For
    // example, "progress:34" gives "34".
    QStringList with(const QString& prefix) const {
        QStringList out;
        for (const QString& s : log)
            if (s.startsWith(prefix))
                out << s.mid(prefix.size());
        return out;
    }
    QStringList progress() const { return with(QStringLiteral("progress:")); }
    QStringList errors() const { return with(QStringLiteral("error:")); }
    // Counts exact "complete" entries only, so a test can require one completion on success and
    // none on failure.
    int completions() const { return int(log.count(QStringLiteral("complete"))); }
};

// Each test builds its own folder, listening server and configured downloader, so no state passes
// from one test to the next.
struct Fixture {
    // Removed with everything in it when the fixture ends; files() lists its contents to show what
    // a run left behind.
    QTemporaryDir dir;
    hovtest::HttpTestServer server;
    FileDownloader downloader;
    // Members start in declaration order, so the downloader exists before the recorder connects to
    // it.
    Recorder record{downloader};

    Fixture() {
        // Without a listening server no test can run, so the whole run stops here.
        if (!server.listen())
            qFatal("test server did not start");
        // The same public key that keys() signs with, so statements from signWith verify.
        downloader.setPublicKey(keys().publicKey());
        // With "21" installed, statements naming "22" count as newer, and "20" or "21" are refused
        // in statement().
        downloader.setInstalledVersion(QStringLiteral("21"));
        // 1.5 s without data ends a transfer. The silent rows of serverBehaviour wait past it,
        // while the 400 ms pauses of publishSlowly and windowFlows stay under it.
        downloader.setStallTimeoutMs(1500);
        // Reports 2^50 bytes free, so the space check refuses nothing unless a test replaces this,
        // as twoGigabytesAnnounced does.
        downloader.freeSpace = [](const QString&) { return qint64(1) << 50; };
    }
    QString url() const { return server.base() + QString::fromLatin1(kInstallerPath); }
    QString target() const { return dir.filePath(QStringLiteral("setup-Hov-480.exe")); }
    // The part file is named by the downloader itself; interruptedRunLeavesItsRelease shows it as
    // the target name plus ".part".
    QString part() const { return FileDownloader::partFileName(target()); }
    // The installer and its signature on the server.
    void publish(const QByteArray& installer) {
        server.serve(kInstallerPath, HttpAnswer::ok(installer));
        signWith(installer);
    }
    // The installer in two pieces 400 ms apart: time to act in the middle of the download.
    void publishSlowly(const QByteArray& installer) {
        // A fixed Content-Length and a close, with the body cut after 2048 bytes. For 8192 bytes
        // the pieces are 2048 and 6144.
        HttpAnswer a = HttpAnswer::raw("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " +
                                           QByteArray::number(installer.size()),
                                       {installer.left(2048), installer.mid(2048)});
        a.pauseMs = 400;
        server.serve(kInstallerPath, a);
        signWith(installer);
    }
    // The signed bytes can differ from the bytes served, which lets tests make an installer that
    // does not match its statement.
    void signWith(const QByteArray& signedBytes, const QByteArray& version = "22") {
        server.serve(kInstallerPath + ".sig", HttpAnswer::ok(keys().sign(signedBytes, version)));
    }
    // A part file left by an interrupted run for the release of statement.
    void leavePart(const QByteArray& bytes, const QByteArray& statement) {
        writeAll(part(), bytes);
        // The note keeps only the statement lines before "signature ", the form in which the
        // downloader records the release of its part.
        writeAll(FileDownloader::partReleaseFileName(target()), statement.left(statement.indexOf("signature ")));
    }
    bool download() { return downloadFrom(url(), target()); }
    // One whole run: started, then the event loop until it ends.
    bool downloadFrom(const QString& address, const QString& destination, const QString& user = {},
                      const QString& password = {}) {
        // The spy is made before the start, so a finished signal raised inside DownloadFile is
        // still counted, and the wait below is skipped.
        QSignalSpy ended(&downloader, &FileDownloader::finished);
        // A start refused by DownloadFile raises no finished signal, so it counts as a failed run
        // at once.
        if (!downloader.DownloadFile(address, destination, user, password))
            return false;
        // Waits up to 30 s only when finished has not already fired.
        if (ended.isEmpty() && !ended.wait(30000))
            return false;
        // Success needs exactly one finished signal, a true first argument on it, and a downloader
        // no longer busy.
        return ended.size() == 1 && ended.front().front().toBool() && !downloader.isDownloading();
    }
    // QDir sorts by name by default, so comparisons with fixed lists such as the part and its note
    // do not depend on file-system order.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files); }
};

} // namespace

// Each private slot is a Qt Test case, and a slot named with _data supplies the rows its case runs
// over.
class TestUpdater : public QObject {
    Q_OBJECT
private slots:
    // 3000 bytes arrive as 1024, 1024, 952 and the end: 34, 68, 100, 100 and one completion,
    // after the status message and before nothing else.
    void progressSequence() {
        Fixture f;
        // 3000 bytes are not a multiple of 1024, so the last block is short, at 952 bytes.
        const QByteArray installer = pattern(3000);
        f.publish(installer);
        QVERIFY(f.download());
        // The status event comes before any progress or transfer.
        QCOMPARE(f.record.log.front(), QStringLiteral("event:Getting file information"));
        // 1024/3000 is 34.1 %, which gives 34; 2048/3000 is 68.3 %, which gives 68; and the full
        // 3000 gives 100 twice.
        QCOMPARE(f.record.progress(), (QStringList{"34", "68", "100", "100"}));
        QCOMPARE(f.record.completions(), 1);
        QCOMPARE(f.record.log.back(), QStringLiteral("complete"));
        QVERIFY(f.record.errors().isEmpty());
        QCOMPARE(readAll(f.target()), installer);
        // Only the installer remains: the part file and its release note are gone after success.
        QCOMPARE(f.files(), QStringList{"setup-Hov-480.exe"});
        // The signed statement first, then the installer.
        QCOMPARE(f.server.requests.size(), 2);
        QCOMPARE(f.server.requests.front().path, kInstallerPath + ".sig");
        const hovtest::HttpRequest& installerRequest = f.server.requests.back();
        QCOMPARE(installerRequest.path, kInstallerPath);
        // The test server keys headers in lower case. Even a fresh start asks for "bytes=0-", and
        // "identity" asks for an uncompressed body.
        QCOMPARE(installerRequest.headers.value("range"), QByteArray("bytes=0-"));
        QCOMPARE(installerRequest.headers.value("accept-encoding"), QByteArray("identity"));
    }

    // Percentages round to the nearest whole, with halves going to the even neighbour, and are
    // computed in 64 bits.
    void percentRounding_data() {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<qint64>("percent");
        QTest::newRow("1024 of 3000") << qint64(1024) << qint64(3000) << qint64(34);
        // 2999/3000 is 99.97 %, which rounds up to 100 before the last byte arrives.
        QTest::newRow("2999 of 3000") << qint64(2999) << qint64(3000) << qint64(100);
        QTest::newRow("half: 0.5 to 0") << qint64(5) << qint64(1000) << qint64(0);
        QTest::newRow("half: 1.5 to 2") << qint64(15) << qint64(1000) << qint64(2);
        QTest::newRow("half: 12.5 to 12") << qint64(1) << qint64(8) << qint64(12);
        QTest::newRow("half: 37.5 to 38") << qint64(3) << qint64(8) << qint64(38);
        // 2^32 of 2^33 gives 50. Neither size fits in 32 bits, and received times 100 needs 64.
        QTest::newRow("4 GB of 8 GB") << (qint64(1) << 32) << (qint64(1) << 33) << qint64(50);
        // 1024 of 2^31 + 1 is about 0.00005 %, which gives 0.
        QTest::newRow("1024 of 2 GB + 1") << qint64(1024) << qint64(2147483649LL) << qint64(0);
    }
    void percentRounding() {
        QFETCH(qint64, received);
        QFETCH(qint64, expected);
        QFETCH(qint64, percent);
        QCOMPARE(FileDownloader::percent(received, expected), percent);
    }

    // What each server answer comes to: the exact error text, or the file in place.
    void serverBehaviour_data() {
        QTest::addColumn<HttpAnswer>("answer");
        QTest::addColumn<QString>("error"); // "%URL%" stands for the address; empty: success
        // serverBehaviour signs pattern(3000), so only answers that deliver exactly these 3000
        // bytes can pass the signature check.
        const QByteArray body = pattern(3000);
        // Every raw row built with this starts with a 200 status line and Connection: close, then
        // the lines under test.
        auto head = [](const QByteArray& lines) { return "HTTP/1.1 200 OK\r\nConnection: close\r\n" + lines; };
        // The message expected whenever the body's length is not known from a usable
        // Content-Length.
        const QString noLength = QStringLiteral("سرور اندازه فايل را اعلام نکرد (Content-Length)؛ فايل دانلود نشد.");
        QTest::newRow("200") << HttpAnswer::ok(body) << QString();
        // A 206 that covers the whole file, 0-2999 of 3000, is accepted like a 200.
        QTest::newRow("206") << HttpAnswer::status(206, "Partial Content", body, {"Content-Range: bytes 0-2999/3000"})
                             << QString();
        QTest::newRow("1-byte chunk mid-transfer")
            << [&] {
                   // Pieces of 1024, 1 and 1975 bytes, 60 ms apart, so a one-byte read arrives in
                   // the middle of the body.
                   HttpAnswer a = HttpAnswer::raw(head("Content-Length: 3000"),
                                                  {body.left(1024), body.mid(1024, 1), body.mid(1025)});
                   a.pauseMs = 60;
                   return a;
               }()
            << QString();
        QTest::newRow("204") << HttpAnswer::status(204, "No Content") << "Nothing to download!";
        // A 200 with an empty body gets the same message as a 204.
        QTest::newRow("0-byte body") << HttpAnswer::ok({}) << "Nothing to download!";
        QTest::newRow("401") << HttpAnswer::status(401, "Unauthorized", "no", {"WWW-Authenticate: Basic realm=\"hov\""})
                             << "Authorization failed!";
        QTest::newRow("404") << HttpAnswer::status(404, "Not Found", "<html>gone</html>")
                             << "The file, \"%URL%\" was not found!";
        // The error quotes the status line between two "\r" and a final "\r", without its line
        // ending.
        QTest::newRow("500") << HttpAnswer::status(500, "Internal Server Error", "oops")
                             << "The server returned the following response:\r\rHTTP/1.1 500 Internal Server Error\r";
        // A redirect is not followed; it is reported like any other status that is neither success
        // nor a known error.
        QTest::newRow("301") << HttpAnswer::status(301, "Moved Permanently", {}, {"Location: /elsewhere.exe"})
                             << "The server returned the following response:\r\rHTTP/1.1 301 Moved Permanently\r";
        // The status line is quoted as the server sent it.
        QTest::newRow("HTTP/1.0 503")
            << HttpAnswer::raw("HTTP/1.0 503 Service Unavailable\r\nContent-Length: 4", {"busy"})
            << "The server returned the following response:\r\rHTTP/1.0 503 Service Unavailable\r";
        // Without a Content-Length the body is refused, even though the close would end it.
        QTest::newRow("HTTP/1.0 200 without a length, ended by the close")
            << HttpAnswer::raw("HTTP/1.0 200 OK", {body}) << noLength;
        QTest::newRow("chunked: no length announced")
            << HttpAnswer::raw(head("Transfer-Encoding: chunked\r\nContent-Length: 3000"),
                               {"bb8\r\n" + body + "\r\n0\r\n\r\n"})
            << noLength;
        QTest::newRow("not an HTTP answer")
            << HttpAnswer::raw("SSH-2.0-OpenSSH_9.2") << "The server returned the following response:\r\rSSH-2.0-OpenSSH_9.2\r";
        QTest::newRow("empty first line")
            << HttpAnswer::raw("\r\nServer: odd") << "The server returned the following response:\r\r<nothing>";
        QTest::newRow("no Content-Length") << HttpAnswer::raw(head("X-Note: none"), {body}) << noLength;
        // "3e3" is not a plain decimal count, so the length counts as missing.
        QTest::newRow("unusable Content-Length") << HttpAnswer::raw(head("Content-Length: 3e3"), {body}) << noLength;
        QTest::newRow("Content-Length larger than the body")
            << HttpAnswer::raw(head("Content-Length: 5000"), {body}) << kReset;
        QTest::newRow("reset mid-body")
            << HttpAnswer::raw(head("Content-Length: 3000"), {body.left(1500)}, HttpAnswer::End::Reset) << kReset;
        QTest::newRow("silent mid-body past the time-out")
            << HttpAnswer::raw(head("Content-Length: 3000"), {body.left(1024)}, HttpAnswer::End::Stay) << kReset;
        // A default HttpAnswer never answers, so the limit runs out before any response.
        QTest::newRow("silent past the time-out") << HttpAnswer{} << "Cannot establish connection.";
        QTest::newRow("gzip-encoded body")
            << HttpAnswer::ok(qCompress(body), {"Content-Encoding: gzip"})
            << QStringLiteral("سرور فايل را فشرده (gzip) فرستاد؛ برنامه به روز رساني خود فايل را لازم دارد و آن را دانلود نکرد.");
        QTest::newRow("Content-Length smaller than the body: not the signed file")
            << HttpAnswer::raw(head("Content-Length: 2000"), {body})
            << QStringLiteral("امضاي برنامه نصب دريافت شده معتبر نيست؛ فايل از ناشر نرم افزار نيست يا در راه خراب شده است. "
                              "فايل حذف شد و اجرا نمي شود.");
    }
    void serverBehaviour() {
        QFETCH(HttpAnswer, answer);
        QFETCH(QString, error);
        Fixture f;
        const QByteArray body = pattern(3000);
        f.server.serve(kInstallerPath, answer);
        // The statement always names the 3000-byte body, whatever the row's answer.
        f.signWith(body);
        const bool ok = f.download();
        QCOMPARE(ok, error.isEmpty());
        if (ok) {
            QCOMPARE(readAll(f.target()), body);
            QCOMPARE(f.record.completions(), 1);
            // The run ends with the same two 100 entries as progressSequence.
            QCOMPARE(f.record.progress().mid(f.record.progress().size() - 2), (QStringList{"100", "100"}));
        } else {
            // "%URL%" in the row is replaced by the address the fixture asked for.
            QCOMPARE(f.record.errors(), QStringList{QString(error).replace(QStringLiteral("%URL%"), f.url())});
            QCOMPARE(f.record.completions(), 0);
        }
        // A failed run leaves no file at all, not even a part or its note.
        QCOMPARE(f.files(), ok ? QStringList{"setup-Hov-480.exe"} : QStringList{});
    }

    void connectionRefused() {
        Fixture f;
        // The probe takes a free local port and releases it, so connecting to that port should be
        // refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1/Soft/hov/480/setup-Hov-480.exe").arg(probe.serverPort());
        probe.close();
        QVERIFY(!f.downloadFrom(url, f.target()));
        QCOMPARE(f.record.errors(), QStringList{"Cannot establish connection."});
        QVERIFY(f.files().isEmpty());
    }

    // A failure of the request itself, neither a refusal nor an HTTP answer.
    void otherRequestError() {
        Fixture f;
        // The "htp" scheme fails in the request itself, before any connection. The message wraps
        // some description between "Error: " and " occurred.".
        QVERIFY(!f.downloadFrom(QStringLiteral("htp://127.0.0.1/setup-Hov-480.exe"), f.target()));
        QCOMPARE(f.record.errors().size(), 1);
        QVERIFY(f.record.errors().front().startsWith(QStringLiteral("Error: ")));
        QVERIFY(f.record.errors().front().endsWith(QStringLiteral(" occurred.")));
        QVERIFY(f.files().isEmpty());
    }

    // 2 GB + 1 byte announced, a little sent: sizes and percentages in 64 bits, the short
    // transfer reported, nothing left; and a disk too small is refused before any byte.
    void twoGigabytesAnnounced() {
        Fixture f;
        f.signWith(pattern(4096));
        f.server.serve(kInstallerPath,
                       HttpAnswer::raw("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2147483649",
                                       {pattern(4096)}));
        QVERIFY(!f.download());
        QCOMPARE(f.downloader.expectedSize(), qint64(2147483649LL));
        QCOMPARE(f.downloader.bytesReceived(), qint64(4096));
        // Four 1024-byte blocks give four reports and the end gives a fifth. Each is under 0.001 %
        // of 2^31 + 1, so all round to 0.
        QCOMPARE(f.record.progress(), (QStringList{"0", "0", "0", "0", "0"}));
        QCOMPARE(f.record.errors(), QStringList{kReset});
        QVERIFY(f.files().isEmpty());

        Fixture small;
        small.signWith(pattern(4096));
        // 2^31 bytes free is one byte less than announced, so the download is refused before any
        // progress.
        small.downloader.freeSpace = [](const QString&) { return qint64(2147483648LL); };
        small.server.serve(kInstallerPath,
                           HttpAnswer::raw("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2147483649",
                                           {pattern(4096)}));
        QVERIFY(!small.download());
        QCOMPARE(small.record.errors(), QStringList{"There is not enough free space on disk for this file."});
        QVERIFY(small.record.progress().isEmpty());
        QVERIFY(small.files().isEmpty());
    }

    // The file at the target is replaced whole by a good download and left alone by a
    // failed one.
    void existingTarget() {
        Fixture f;
        // 5000 bytes of 'o', different in size and content from every installer here, so any
        // change to the target shows.
        const QByteArray old(5000, 'o');
        writeAll(f.target(), old);
        f.signWith(pattern(3000));
        // A 404 must leave the old target untouched.
        f.server.serve(kInstallerPath, HttpAnswer::status(404, "Not Found"));
        QVERIFY(!f.download());
        QCOMPARE(readAll(f.target()), old);

        const QByteArray installer = pattern(3000);
        f.publish(installer);
        QVERIFY(f.download());
        QCOMPARE(readAll(f.target()), installer);

        // The .sig still names the seed-1 installer published above, while the server now sends
        // seed-2 bytes.
        f.server.serve(kInstallerPath, HttpAnswer::ok(pattern(3000, 2)));
        QVERIFY(!f.download()); // signed bytes differ
        QCOMPARE(readAll(f.target()), installer);
        // The refused download also leaves no part file beside the kept installer.
        QCOMPARE(f.files(), QStringList{"setup-Hov-480.exe"});
    }

    // What the statement on the server comes to. Everything refused before the installer is
    // asked for leaves no file; an installer that is not the one the statement names is
    // removed before the message that says so.
    void statement_data() {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QString>("error"); // the start of the message
        // Expected when the statement cannot be fetched.
        const QString missing = QStringLiteral("امضاي برنامه نصب از سرور دريافت نشد");
        // Expected when a statement arrives but fails its check.
        const QString bad = QStringLiteral("امضاي برنامه نصب روي سرور معتبر نيست");
        // %1 is the version the server's statement names; 21 is the version set in Fixture.
        const QString notNewer = QStringLiteral("نسخه برنامه نصب روي سرور (%1) از نسخه نصب شده اين برنامه (21) جديدتر نيست");
        QTest::newRow("missing") << "missing" << missing;
        QTest::newRow("missing, HTTP/1.0 server") << "missing, HTTP/1.0" << missing;
        QTest::newRow("bad signature") << "bad" << bad;
        QTest::newRow("other key") << "other key" << bad;
        QTest::newRow("truncated") << "truncated" << bad;
        QTest::newRow("version raised by hand") << "raised" << bad;
        QTest::newRow("the old 64-byte signature") << "old form" << bad;
        QTest::newRow("older release, genuinely signed") << "older" << notNewer.arg(20);
        QTest::newRow("the installed release again") << "same" << notNewer.arg(21);
        // The message names 4096 bytes as the limit for a statement.
        QTest::newRow("oversized, announced") << "oversized" << QStringLiteral("فايل امضاي برنامه نصب روي سرور بزرگ تر از 4096 بايت است");
        QTest::newRow("oversized, no length") << "oversized stream" << QStringLiteral("فايل امضاي برنامه نصب روي سرور بزرگ تر از 4096 بايت است");
        QTest::newRow("installer is not the one named")
            << "other installer" << QStringLiteral("امضاي برنامه نصب دريافت شده معتبر نيست");
    }
    void statement() {
        QFETCH(QString, case_);
        QFETCH(QString, error);
        Fixture f;
        const QByteArray installer = pattern(3000);
        // Only "other installer" serves seed-2 bytes, while every statement names the seed-1
        // installer.
        f.server.serve(kInstallerPath, HttpAnswer::ok(case_ == "other installer" ? pattern(3000, 2) : installer));
        QByteArray statement = keys().sign(installer);
        if (case_ == "bad")
            statement[statement.size() - 5] = statement.at(statement.size() - 5) == '0' ? '1' : '0';
        if (case_ == "other key")
            statement = Keys().sign(installer);
        if (case_ == "truncated")
            statement.chop(3);
        if (case_ == "raised")
            statement.replace(0, 2, "99");
        if (case_ == "old form") {
            // 64 zero bytes with no statement lines at all.
            unsigned char sig[crypto_sign_BYTES] = {};
            statement = QByteArray(reinterpret_cast<const char*>(sig), sizeof sig);
        }
        if (case_ == "older")
            statement = keys().sign(installer, "20");
        if (case_ == "same")
            statement = keys().sign(installer, "21");
        if (case_ == "oversized")
            f.server.serve(kInstallerPath + ".sig", HttpAnswer::ok(statement + QByteArray(5000, '\n')));
        else if (case_ == "oversized stream")
            f.server.serve(kInstallerPath + ".sig",
                           HttpAnswer::raw("HTTP/1.1 200 OK\r\nConnection: close", {statement, QByteArray(5000, ' ')}));
        else if (case_ == "missing, HTTP/1.0")
            f.server.serve(kInstallerPath + ".sig", HttpAnswer::raw("HTTP/1.0 404 Not Found\r\nContent-Length: 9", {"not here."}));
        else if (!case_.startsWith("missing"))
            f.server.serve(kInstallerPath + ".sig", HttpAnswer::ok(statement));
        // Starts as a non-empty marker, so a case in which the error signal never fires fails the
        // comparison below.
        QStringList filesAtMessage{QStringLiteral("not shown")};
        QObject::connect(&f.downloader, &FileDownloader::DownloadErrors,
                         [&] { filesAtMessage = f.files(); });
        QVERIFY(!f.download());
        QCOMPARE(filesAtMessage, QStringList());
        QCOMPARE(f.record.errors().size(), 1);
        // Messages may carry more after the expected start, so only the start is compared, and the
        // full text is shown on failure.
        QVERIFY2(f.record.errors().front().startsWith(error), qPrintable(f.record.errors().front()));
        if (case_.startsWith("missing") || case_.startsWith("oversized"))
            QVERIFY(f.record.errors().front().contains(f.url() + ".sig"));
        // The server's own status line, version included.
        if (case_ == "missing")
            QVERIFY(f.record.errors().front().endsWith(QStringLiteral(" (HTTP/1.1 404 Not Found)")));
        if (case_ == "missing, HTTP/1.0")
            QVERIFY2(f.record.errors().front().endsWith(QStringLiteral(" (HTTP/1.0 404 Not Found)")),
                     qPrintable(f.record.errors().front()));
        // Nothing is downloaded on a statement that is refused.
        const bool asked = std::any_of(f.server.requests.begin(), f.server.requests.end(),
                                       [](const hovtest::HttpRequest& r) { return r.path == kInstallerPath; });
        QCOMPARE(asked, case_ == "other installer");
        QCOMPARE(f.record.completions(), 0);
        QVERIFY(f.files().isEmpty());
    }

    // The ways an answer may delimit its body, each with a good statement: a length, the end
    // of an HTTP/1.0 connection, chunks with an extension and a trailer, or after an interim
    // answer.
    void statementFraming_data() {
        QTest::addColumn<QString>("framing");
        QTest::newRow("Content-Length") << "length";
        QTest::newRow("HTTP/1.0, ended by the close") << "close";
        QTest::newRow("chunked") << "chunked";
        QTest::newRow("100 Continue first") << "continue";
    }
    void statementFraming() {
        QFETCH(QString, framing);
        Fixture f;
        const QByteArray installer = pattern(3000);
        const QByteArray statement = keys().sign(installer);
        f.server.serve(kInstallerPath, HttpAnswer::ok(installer));
        HttpAnswer sig = HttpAnswer::ok(statement);
        if (framing == "close")
            sig = HttpAnswer::raw("HTTP/1.0 200 OK", {statement.left(100), statement.mid(100)});
        if (framing == "chunked") {
            const QByteArray a = statement.left(7), b = statement.mid(7);
            // Chunk sizes are written in hex. The first is 7 with the extension ";note=1", and the
            // last chunk is 0 followed by the trailer "X-End: 1".
            sig = HttpAnswer::raw("HTTP/1.1 200 OK\r\nConnection: close\r\nTransfer-Encoding: chunked",
                                  {QByteArray::number(a.size(), 16) + ";note=1\r\n" + a + "\r\n",
                                   QByteArray::number(b.size(), 16) + "\r\n" + b + "\r\n0\r\nX-End: 1\r\n\r\n"});
            // 30 ms between the pieces, so the second chunk arrives separately.
            sig.pauseMs = 30;
        }
        if (framing == "continue")
            sig.head = "HTTP/1.1 100 Continue\r\n\r\n" + sig.head;
        f.server.serve(kInstallerPath + ".sig", sig);
        // On failure, every error message is shown, joined by "|".
        QVERIFY2(f.download(), qPrintable(f.record.errors().join('|')));
        QCOMPARE(readAll(f.target()), installer);
    }

    // The hash runs on its own thread behind a bounded queue: many blocks of odd sizes give
    // the same hash as the whole; a reset drops what is queued; the check is used again
    // after verify; an object dropped with blocks still queued ends its thread.
    void signatureCheckBlocks() {
        // 5 MiB plus 333 bytes, so the block sizes below cannot divide it evenly.
        const QByteArray installer = pattern(5 * 1024 * 1024 + 333, 3);
        // A plain SHA-256 digest of the whole installer, which matches() compares against the hash
        // of everything added.
        const QByteArray sig = QCryptographicHash::hash(installer, QCryptographicHash::Sha256);
        const auto feed = [&](hovupdate::SignatureCheck& check) {
            qsizetype at = 0;
            // Sizes run 1, 4, 13, 40, 121, ..., then wrap modulo 300007 into irregular values. The
            // last mid() takes only what remains.
            for (qsizetype size = 1; at < installer.size(); size = size * 3 % 300007 + 1) {
                check.add(installer.mid(at, size));
                at += size;
            }
        };
        hovupdate::SignatureCheck check;
        feed(check);
        QVERIFY(check.matches(sig));
        // 4 MiB of other bytes, queued just before the reset.
        check.add(pattern(4 * 1024 * 1024, 4)); // dropped by the reset
        check.reset();
        feed(check);
        QVERIFY(check.matches(sig));
        // The hash then covers other bytes than the whole installer, so it no longer matches.
        check.add(installer.left(1000));
        QVERIFY(!check.matches(sig));
        {
            // The object is destroyed with more blocks added than its queue holds; the test passes
            // only if the destruction returns.
            hovupdate::SignatureCheck dropped;
            for (int i = 0; i < 3 * hovupdate::SignatureCheck::kQueuedBlocks; ++i)
                dropped.add(installer);
        }
    }

    void cancelMidTransfer() {
        Fixture f;
        f.publishSlowly(pattern(8192));
        // The downloader as context runs the handler in its thread and drops the connection with
        // it.
        QObject::connect(&f.downloader, &FileDownloader::DownloadProgress, &f.downloader,
                         [&f](const QString&) {
                             // The part file exists by the first progress report.
                             QVERIFY(QFile::exists(f.part()));
                             // Cancel is called inside the first progress handler, while the
                             // server is in its 400 ms pause.
                             f.downloader.Cancel();
                         });
        QVERIFY(!f.download());
        QCOMPARE(f.record.progress(), QStringList{"12"}); // 1024 of 8192: 12.5, halves to even
        // A cancel raises no error and no completion, and it removes the part and its note.
        QVERIFY(f.record.errors().isEmpty());
        QCOMPARE(f.record.completions(), 0);
        QVERIFY(f.files().isEmpty());
    }

    // A part file left by an interrupted run of the same release: the rest is asked for, and
    // the whole file is checked against the statement. One left by a run for another release
    // (or with no note of its release) is not continued: the download starts from zero.
    void resume_data() {
        // The bytes of the part file left before the run.
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<QString>("leftFor"); // "same", "other", "none": the release noted
        QTest::addColumn<QString>("server");  // "206", "200", "416"
        // The first byte the installer request's Range header asks for.
        QTest::addColumn<qint64>("askedFrom");
        QTest::addColumn<bool>("ok");
        const QByteArray body = pattern(3000);
        QTest::newRow("206 appended") << body.left(1000) << "same" << "206" << qint64(1000) << true;
        // The server ignores the range and sends the whole file with 200; the result must still
        // equal the body.
        QTest::newRow("200 restarts from zero") << body.left(1000) << "same" << "200" << qint64(1000) << true;
        // The statement names 3000 bytes, and a 5000-byte part cannot belong to that file.
        QTest::newRow("part longer than the file: from zero")
            << pattern(5000, 3) << "same" << "206" << qint64(0) << true;
        // The note matches, so the rest from 1000 is fetched, but the whole file's hash then
        // fails, and nothing is kept.
        QTest::newRow("part with other bytes: refused") << pattern(1000, 4) << "same" << "206" << qint64(1000) << false;
        QTest::newRow("part of another release: from zero")
            << pattern(1000, 4) << "other" << "206" << qint64(0) << true;
        QTest::newRow("part without its note: from zero")
            << body.left(1000) << "none" << "206" << qint64(0) << true;
    }
    void resume() {
        QFETCH(QByteArray, left);
        QFETCH(QString, leftFor);
        QFETCH(QString, server);
        QFETCH(qint64, askedFrom);
        QFETCH(bool, ok);
        Fixture f;
        const QByteArray body = pattern(3000);
        if (leftFor == "none")
            writeAll(f.part(), left);
        else
            f.leavePart(left, keys().sign(leftFor == "same" ? body : pattern(3000, 4), "22"));
        // Answers every request, the .sig included, from the Range it carries.
        f.server.handler = [&](const hovtest::HttpRequest& r) {
            if (r.path.endsWith(".sig"))
                return HttpAnswer::ok(keys().sign(body));
            const QByteArray range = r.headers.value("range");
            // "bytes=1000-" has size 11, so mid(6, 4) takes "1000", between "bytes=" and the final
            // "-".
            const qint64 from = range.mid(6, range.size() - 7).toLongLong();
            if (from == 0 || server == "200")
                return HttpAnswer::ok(body);
            if (from >= body.size())
                return HttpAnswer::status(416, "Range Not Satisfiable", {}, {"Content-Range: bytes */3000"});
            // The rest of the body from the asked byte, with a Content-Range ending at 2999 of
            // 3000.
            return HttpAnswer::status(206, "Partial Content", body.mid(from),
                                      {"Content-Range: bytes " + QByteArray::number(from) + "-2999/3000"});
        };
        QCOMPARE(f.download(), ok);
        // Request 0 is the .sig and request 1 the installer, because the statement is fetched
        // first.
        QCOMPARE(f.server.requests.at(1).headers.value("range"), "bytes=" + QByteArray::number(askedFrom) + "-");
        if (ok) {
            QCOMPARE(readAll(f.target()), body);
            QCOMPARE(f.record.progress().back(), QStringLiteral("100"));
            QVERIFY(f.record.errors().isEmpty());
        } else {
            QCOMPARE(f.record.errors().size(), 1);
        }
        QCOMPARE(f.files(), ok ? QStringList{"setup-Hov-480.exe"} : QStringList{});
    }

    // An interrupted run leaves the part and the note of its release, so the next run can
    // continue it; the note is private like the part.
    void interruptedRunLeavesItsRelease() {
        Fixture f;
        f.publishSlowly(pattern(8192));
        QStringList seen;
        QFile::Permissions noteMode;
        // Acts on the first progress only; the list is still empty until then.
        QObject::connect(&f.downloader, &FileDownloader::DownloadProgress, &f.downloader, [&](const QString&) {
            if (seen.isEmpty()) {
                seen = f.files();
                // Read while the note still exists, before the cancel removes it.
                noteMode = QFile::permissions(FileDownloader::partReleaseFileName(f.target()));
                f.downloader.Cancel();
            }
        });
        QVERIFY(!f.download());
        // The note is named by adding ".release" to the part name, and the sorted list puts it
        // after the part.
        QCOMPARE(seen, (QStringList{"setup-Hov-480.exe.part", "setup-Hov-480.exe.part.release"}));
        // Removing the user and owner read and write bits must leave nothing: no group, other or
        // execute permission.
        QCOMPARE(noteMode & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
                 QFile::Permissions());
        // After the cancel both the part and the note are gone.
        QVERIFY(f.files().isEmpty());
    }

    // A disk that fills during the download is reported as full, and nothing is left.
    void diskFillsDuringTheDownload() {
        Fixture f;
        // 600 KiB, six times the size limit set below.
        const QByteArray body = pattern(600 * 1024);
        f.publish(body);
        {
            // Writes past 100 KiB fail while the limit is in scope. isActive is checked so the
            // test cannot pass without the limit.
            hovtest::ScopedFileSizeLimit limit(100 * 1024);
            QVERIFY(limit.isActive());
            QVERIFY(!f.download());
        }
        // A disk filling mid-transfer gets the same message as the up-front space check.
        QCOMPARE(f.record.errors(), QStringList{"There is not enough free space on disk for this file."});
        QVERIFY(f.files().isEmpty());
    }

    void writeFailure() {
        Fixture f;
        // A file named "blocker" stands where the target's folder should be, so the target cannot
        // be written.
        writeAll(f.dir.filePath("blocker"), "a file where a folder should be");
        f.publish(pattern(3000));
        QVERIFY(!f.downloadFrom(f.url(), f.dir.filePath("blocker/setup-Hov-480.exe")));
        QCOMPARE(f.record.errors().size(), 1);
        // The message starts with this fixed text, followed by a description of the write error.
        QVERIFY(f.record.errors().front().startsWith(QStringLiteral("Cannot write file to disk.\r\rError ")));
        // Only the blocking file remains; no part is left beside it.
        QCOMPARE(f.files(), QStringList{"blocker"});
    }

    // The user name and password given reach the server when it asks for them, for the
    // installer and its signature.
    void credentials() {
        Fixture f;
        const QByteArray body = pattern(3000);
        // Any request without exactly this Basic header gets a 401 challenge.
        f.server.handler = [&](const hovtest::HttpRequest& r) {
            // Basic credentials are "user:password" in Base64.
            if (r.headers.value("authorization") != "Basic " + QByteArray("clinic:secret").toBase64())
                return HttpAnswer::status(401, "Unauthorized", {}, {"WWW-Authenticate: Basic realm=\"hov\""});
            return HttpAnswer::ok(r.path.endsWith(".sig") ? keys().sign(body) : body);
        };
        QVERIFY(f.downloadFrom(f.url(), f.target(), QStringLiteral("clinic"), QStringLiteral("secret")));
        QCOMPARE(readAll(f.target()), body);
        // The .sig request also carried credentials.
        QVERIFY(std::any_of(f.server.requests.begin(), f.server.requests.end(), [](const hovtest::HttpRequest& r) {
            return r.path.endsWith(".sig") && r.headers.contains("authorization");
        }));
        // The last request is the installer, and it carries credentials too.
        QCOMPARE(f.server.requests.back().path, kInstallerPath);
        QVERIFY(f.server.requests.back().headers.contains("authorization"));
    }

    // HTTPS: the server's certificate is checked against the trusted authorities. One that
    // is not trusted ends the download before any request is sent; once its authority is
    // trusted, the same server delivers the installer.
    void tls() {
        QTemporaryDir certs;
        const QString keyFile = certs.filePath("key.pem"), certFile = certs.filePath("cert.pem");
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", keyFile, "-out", certFile, "-days", "2", "-subj", "/CN=127.0.0.1",
                       "-addext", "subjectAltName=IP:127.0.0.1"});
        // On failure, openssl's error output is shown.
        QVERIFY2(openssl.waitForFinished(20000) && openssl.exitCode() == 0, openssl.readAllStandardError().constData());
        QFile keyIn(keyFile), certIn(certFile);
        QVERIFY(keyIn.open(QIODevice::ReadOnly) && certIn.open(QIODevice::ReadOnly));
        const QSslCertificate certificate(&certIn);
        const QSslKey key(&keyIn, QSsl::Ec);
        QVERIFY(!certificate.isNull() && !key.isNull());
        QSslConfiguration serving = QSslConfiguration::defaultConfiguration();
        serving.setLocalCertificate(certificate);
        serving.setPrivateKey(key);
        // The test server asks no certificate of the client.
        serving.setPeerVerifyMode(QSslSocket::VerifyNone);

        Fixture f;
        QVERIFY(f.server.listenTls(serving));
        QVERIFY(f.url().startsWith(QStringLiteral("https://127.0.0.1:")));
        const QByteArray installer = pattern(300 * 1024);
        f.publish(installer);
        // The certificate is not yet trusted, so the handshake fails.
        QVERIFY(!f.download());
        QCOMPARE(f.record.errors().size(), 1);
        QVERIFY2(f.record.errors().front().startsWith(QStringLiteral("Error: ")), qPrintable(f.record.errors().front()));
        // No HTTP request reached the server, so none was sent before the check.
        QVERIFY(f.server.requests.isEmpty());
        QVERIFY(f.files().isEmpty());

        const QSslConfiguration system = QSslConfiguration::defaultConfiguration();
        // The guard restores the default configuration when the test leaves this scope, including
        // by a failed check.
        const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(system); });
        QSslConfiguration trusting = system;
        // A self-signed certificate is its own authority, so adding it as a CA makes it trusted.
        trusting.addCaCertificate(certificate);
        // Set before the second download, which then uses this default.
        QSslConfiguration::setDefaultConfiguration(trusting);
        QVERIFY2(f.download(), qPrintable(f.record.errors().join('|')));
        QCOMPARE(readAll(f.target()), installer);
        // Exactly two requests: the statement, then the installer.
        QCOMPARE(f.server.requests.size(), 2);
    }

    // The key compiled in is the one of the key file the build was given; the signing
    // tool's key pair and signature are the ones the updater checks.
    void keysAndTool() {
        // HOV_UPDATE_KEY_FILE and HOV_SIGN_TOOL are given to this test at build time.
        QFile keyFile(QStringLiteral(HOV_UPDATE_KEY_FILE));
        QVERIFY(keyFile.open(QIODevice::ReadOnly));
        QByteArray hex;
        // Lines starting with "#" are skipped, and the rest is trimmed and joined into one hex
        // string.
        for (const QByteArray& line : keyFile.readAll().split('\n'))
            if (!line.startsWith('#'))
                hex += line.trimmed();
        QCOMPARE(hovupdate::compiledPublicKey(), QByteArray::fromHex(hex));
        // Installers are compared with the version this build is: 2.1.
        QCOMPARE(hovupdate::installedVersion(), QStringLiteral("21"));

        QTemporaryDir dir;
        const QString tool = QStringLiteral(HOV_SIGN_TOOL);
        // Returns the tool's exit code, or -1 if it does not finish within 10 s or does not exit
        // normally.
        auto run = [&](const QStringList& args) {
            QProcess p;
            p.start(tool, args);
            return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        const QString secret = dir.filePath("secret.key"), pub = dir.filePath("public.key");
        QCOMPARE(run({"keygen", secret, pub}), 0);
        QCOMPARE(run({"keygen", secret, pub}), 1); // never over an existing key
        // The secret key file must not be readable by group or others.
        QCOMPARE(QFile::permissions(secret) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        const QString installer = dir.filePath("setup-Hov-480.exe");
        writeAll(installer, pattern(70000));
        // Exit code 2 marks a sign call without a version, or with a version in a form not
        // accepted, such as "2.2".
        QCOMPARE(run({"sign", secret, installer}), 2); // the version is named
        QCOMPARE(run({"sign", secret, installer, "2.2"}), 2);
        QCOMPARE(run({"sign", secret, installer, "22"}), 0);
        QCOMPARE(run({"verify", pub, installer}), 0);

        QFile pubFile(pub);
        QVERIFY(pubFile.open(QIODevice::ReadOnly));
        QByteArray pubHex;
        for (const QByteArray& line : pubFile.readAll().split('\n'))
            if (!line.startsWith('#'))
                pubHex += line.trimmed();
        const QByteArray key = QByteArray::fromHex(pubHex);
        const QByteArray statement = readAll(installer + ".sig");
        // The tool writes the same statement form that Keys::sign builds, here for a 70000-byte
        // file.
        QVERIFY(statement.startsWith("22\nhov480-release\nsize 70000\nsha256 "));
        // The optional is set only when the statement's signature verifies under the given key.
        const std::optional<hovupdate::ReleaseStatement> read = hovupdate::readStatement(statement, key);
        QVERIFY(read);
        QCOMPARE(read->version, QStringLiteral("22"));
        QVERIFY(hovupdate::verifyInstallerFile(installer, statement, key));
        // The same statement fails under the test run's other key.
        QVERIFY(!hovupdate::verifyInstallerFile(installer, statement, keys().publicKey()));
        QByteArray raised = statement;
        // The version "22" becomes "29", and the tool's verify then exits 1.
        raised[1] = '9';
        writeAll(installer + ".sig", raised);
        QCOMPARE(run({"verify", pub, installer}), 1);
        writeAll(installer + ".sig", statement);
        // The statement is restored and the installer changed instead, so both checks fail on the
        // hash.
        writeAll(installer, pattern(70000, 2));
        QVERIFY(!hovupdate::verifyInstallerFile(installer, statement, key));
        QCOMPARE(run({"verify", pub, installer}), 1);
    }

    // The name is the last path segment, and only when it holds a dot that is not its last
    // character; schemes other than http and https give nothing.
    void getFileName_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::newRow("installer") << "http://update.example/Soft/hov/480/setup-Hov-480.exe" << "setup-Hov-480.exe";
        QTest::newRow("https") << "https://update.example/Soft/hov/480/setup-Hov-480.exe" << "setup-Hov-480.exe";
        QTest::newRow("no dot in the last part") << "http://update.example/Soft/hov/480/setup" << "";
        QTest::newRow("dot only at the end") << "http://update.example/dir/setup." << "";
        // A trailing slash is kept as part of the name.
        QTest::newRow("ends in a slash: kept") << "http://update.example/dir/a.exe/" << "a.exe/";
        QTest::newRow("just the scheme") << "http://" << "";
        QTest::newRow("host only, no dot") << "http://a" << "";
        // With no path, the host is taken as the name when it holds a dot.
        QTest::newRow("host with a dot") << "http://a.b" << "a.b";
        QTest::newRow("not http") << "ftp://update.example/setup.exe" << "";
        QTest::newRow("one character") << "h" << "";
        QTest::newRow("empty") << "" << "";
    }
    void getFileName() {
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(Progress::GetFileName(address), name);
    }

    // The installer goes into the updater's own folder under a plain file name, or nowhere.
    void targetFileIn_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        QTest::newRow("installer") << "https://u.example/Soft/hov/480/setup-Hov-480.exe" << "setup-Hov-480.exe";
        // A name that keeps its slash is refused here, though GetFileName returns it.
        QTest::newRow("name with its slash") << "http://u.example/dir.d/" << "";
        QTest::newRow("parent folder") << "http://u.example/a/.." << "";
        // Backslashes are refused as well, so a Windows separator cannot lead out of the folder.
        QTest::newRow("Windows separator") << "http://u.example/a\\..\\b.exe" << "";
        QTest::newRow("no name") << "http://u.example/setup" << "";
    }
    void targetFileIn() {
        QFETCH(QString, address);
        QFETCH(QString, name);
        // Only a string here; the expected path is the folder, "/", and the name, or empty when
        // refused.
        const QString folder = QStringLiteral("/opt/hov");
        QCOMPARE(Progress::targetFileIn(folder, address),
                 name.isEmpty() ? QString() : folder + QLatin1Char('/') + name);
    }

    // update-server.txt with the scheme in capitals still gives an address the updater
    // takes the installer's name from.
    void serverSchemeCase() {
        // The trailing CRLF is dropped and the scheme lower-cased, while the host's case is kept.
        const hovupdate::ServerAddress server = hovupdate::parseServerAddress("HTTPS://U.example/Hov\r\n");
        QVERIFY(server.valid);
        QCOMPARE(server.base, QStringLiteral("https://U.example/Hov"));
        // hovupdate::kInstallerPath is the updater's own path constant, not the test's; appended
        // to the base, it still yields the installer's name.
        QCOMPARE(Progress::GetFileName(server.base + hovupdate::kInstallerPath),
                 QStringLiteral("setup-Hov-480.exe"));
    }

    // A resumed part is appended only where a well-formed Content-Range puts it.
    void contentRange_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<qint64>("first");
        QTest::newRow("whole form") << QByteArray("bytes 1000-2999/3000") << qint64(1000);
        // Blanks around the value and "*" as the total are accepted.
        QTest::newRow("total unknown") << QByteArray(" bytes 0-0/* ") << qint64(0);
        // The value has no "/total" part, so it is refused.
        QTest::newRow("no total") << QByteArray("bytes 100-1923200") << qint64(-1);
        QTest::newRow("last not a number") << QByteArray("bytes 100-abc/3000") << qint64(-1);
        QTest::newRow("last before first") << QByteArray("bytes 100-99/3000") << qint64(-1);
        // With a total of 3000 the last valid byte is 2999, so 3000 is out of range.
        QTest::newRow("last past the total") << QByteArray("bytes 100-3000/3000") << qint64(-1);
        QTest::newRow("blank inside") << QByteArray("bytes 100 -200/3000") << qint64(-1);
        QTest::newRow("unsatisfied") << QByteArray("bytes */3000") << qint64(-1);
        QTest::newRow("other unit") << QByteArray("items 1-2/3") << qint64(-1);
        // 10^18 would fit in a qint64, yet 19 digits are refused.
        QTest::newRow("19 digits") << QByteArray("bytes 1000000000000000000-1000000000000000001/*")
                                   << qint64(-1);
    }
    void contentRange() {
        QFETCH(QByteArray, header);
        QFETCH(qint64, first);
        QCOMPARE(hovupdate::rangeStart(header), first);
    }

    // The server's bytes read whole and in small pieces: the same answer either way, and
    // the one the bytes state. Each row is a case the parser once read wrongly or that
    // depends on where the bytes are cut.
    void answerReading_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("head");   // "complete", "incomplete" or "too long"
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QString>("chunks"); // "done", "running", "failed" or "" (not chunked)
        QTest::addColumn<QByteArray>("body");
        // Every row but two starts with this 200 status line.
        const QByteArray ok = "HTTP/1.1 200 OK\r\n";
        const QByteArray te = ok + "Transfer-Encoding: ";
        QTest::newRow("chunked, extension and trailer")
            << te + "chunked\r\n\r\n5;n=v\r\nhello\r\n1A \r\n" + QByteArray(26, 'x') + "\r\n0\r\nX: 1\r\n\r\n"
            << QStringLiteral("complete") << true << qint64(-1) << QStringLiteral("done") << "hello" + QByteArray(26, 'x');
        // The coding list is read without regard to case, and "chunked" counts only as its last
        // entry.
        QTest::newRow("chunked last of two codings") << te + "gzip, Chunked\r\n\r\n0\r\n\r\n" << QStringLiteral("complete")
                                                     << true << qint64(-1) << QStringLiteral("done") << QByteArray();
        QTest::newRow("chunked not the last coding: ends with the connection")
            << te + "chunked, gzip\r\nContent-Length: 9\r\n\r\n" << QStringLiteral("complete") << false << qint64(9) << QString()
            << QByteArray();
        QTest::newRow("chunked inside another word") << te + "%% chunked\r\n\r\n" << QStringLiteral("complete") << false
                                                     << qint64(-1) << QString() << QByteArray();
        // Chunk sizes must be bare hex digits: "0x", a sign and "-0" each make the decoder fail.
        QTest::newRow("size with 0x") << te + "chunked\r\n\r\n0x5\r\nhello\r\n0\r\n\r\n" << QStringLiteral("complete") << true
                                      << qint64(-1) << QStringLiteral("failed") << QByteArray();
        QTest::newRow("size with a sign") << te + "chunked\r\n\r\n+5\r\nhello\r\n0\r\n\r\n" << QStringLiteral("complete")
                                          << true << qint64(-1) << QStringLiteral("failed") << QByteArray();
        QTest::newRow("negative zero size") << te + "chunked\r\n\r\n-0\r\n\r\n" << QStringLiteral("complete") << true
                                            << qint64(-1) << QStringLiteral("failed") << QByteArray();
        QTest::newRow("size line of 1,100 bytes")
            << te + "chunked\r\n\r\n5;" + QByteArray(1100, 'e') + "\r\nhello\r\n0\r\n\r\n" << QStringLiteral("complete") << true
            << qint64(-1) << QStringLiteral("failed") << QByteArray();
        QTest::newRow("204 announcing chunks has no body")
            << QByteArray("HTTP/1.1 204 No Content\r\nTransfer-Encoding: chunked\r\n\r\n") << QStringLiteral("complete") << false
            << qint64(0) << QString() << QByteArray();
        QTest::newRow("nameless header line skipped, bare line ends")
            << QByteArray("HTTP/1.1 100 Continue\n\nHTTP/1.0 200 OK\n : 5\nContent-Length: 4\n\nbody") << QStringLiteral("complete") << false
            << qint64(4) << QString() << QByteArray();
        QTest::newRow("head of 70,000 bytes")
            << ok + "X: " + QByteArray(70000, 'h') + "\r\n\r\n" << QStringLiteral("too long") << false << qint64(-1) << QString()
            << QByteArray();
        // The head lacks its blank line, so it stays incomplete.
        QTest::newRow("head not ended yet") << ok + "Content-Length: 4\r\n" << QStringLiteral("incomplete") << false << qint64(-1)
                                            << QString() << QByteArray();
    }
    void answerReading() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, head);
        QFETCH(bool, chunked);
        QFETCH(qint64, length);
        QFETCH(QString, chunks);
        QFETCH(QByteArray, body);
        using hovupdate::ChunkDecoder;
        using hovupdate::HeadRead;
        // Turns the enum values into the column words for comparison.
        const QMap<HeadRead, QString> headNames{{HeadRead::Complete, "complete"},
                                                {HeadRead::Incomplete, "incomplete"},
                                                {HeadRead::TooLong, "too long"}};
        const QMap<ChunkDecoder::State, QString> chunkNames{{ChunkDecoder::State::Done, "done"},
                                                            {ChunkDecoder::State::Running, "running"},
                                                            {ChunkDecoder::State::Failed, "failed"}};
        // Long answers in pieces of an odd size, for speed: the head is searched anew each time.
        for (const qsizetype piece : {bytes.size(), bytes.size() < 2000 ? qsizetype(1) : qsizetype(1021)}) {
            hovupdate::HttpHead answer;
            ChunkDecoder decoder;
            HeadRead read = HeadRead::Incomplete;
            QByteArray in;
            QByteArray decoded;
            // takeHead gets the whole buffer until the head is complete. After that, only a
            // chunked answer is decoded, until its state leaves Running.
            for (qsizetype at = 0; at < bytes.size(); at += piece) {
                in += bytes.mid(at, piece);
                if (read != HeadRead::Complete) {
                    read = hovupdate::takeHead(in, answer);
                    if (read != HeadRead::Complete)
                        continue;
                }
                // For an answer that is not chunked, the loop stops at its head, so decoded stays
                // empty in those rows.
                if (!answer.chunked || decoder.decode(in, decoded) != ChunkDecoder::State::Running)
                    break;
            }
            QCOMPARE(headNames.value(read), head);
            // An incomplete or too-long head leaves nothing more to compare.
            if (read != HeadRead::Complete)
                continue;
            QCOMPARE(answer.chunked, chunked);
            QCOMPARE(answer.length, length);
            // The decoder state is compared only for chunked answers; the other rows expect an
            // empty string.
            QCOMPARE(chunked ? chunkNames.value(decoder.state()) : QString(), chunks);
            QCOMPARE(decoded, body);
        }
    }

    void window() {
        QTemporaryDir dir;
        // The window is given the folder into which the installer is saved.
        Progress w(dir.path());
        QCOMPARE(w.windowTitle(), QStringLiteral("Downloading File ... "));
        QCOMPARE(w.size(), QSize(560, 193));
        QCOMPARE(w.pos(), QPoint(165, 108));
        QVERIFY(w.windowFlags() & Qt::Tool);
        QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(w.Label3->text(), QStringLiteral("HOV-480"));
        QCOMPARE(w.cmdUpdate->text(), QStringLiteral("دانلود"));
        QCOMPARE(w.Command1->text(), QStringLiteral("خروج"));
        QCOMPARE(w.ProgressBar->maximum(), 100);
        QCOMPARE(w.Text->text(), QStringLiteral("https://update.hov480.example.com/Soft/hov/480/setup-Hov-480.exe"));
        // The target is the installer's name inside the given folder.
        QCOMPARE(w.targetFile(), dir.filePath("setup-Hov-480.exe"));
        QCOMPARE(w.Picture1->size(), QSize(68, 63));
        w.show();
        QVERIFY(w.Text->isHidden() && w.Label1->isHidden());
        // The address field lies wholly outside the window's visible area.
        QVERIFY(!w.rect().intersects(w.Text->geometry()));
        QCOMPARE(w.Timer1->interval(), 1000);
        w.ProgressBar->setValue(42);
        // Label4 follows the bar value through the one-second timer, so up to 2.5 s are allowed.
        QTRY_COMPARE_WITH_TIMEOUT(w.Label4->text(), QStringLiteral("42"), 2500);
    }

    // The window with a test server: download, cancel, leave, error.
    void windowFlows_data() {
        QTest::addColumn<QString>("flow");
        QTest::newRow("complete") << "complete";
        QTest::newRow("cancel button") << "cancel";
        QTest::newRow("exit mid-download") << "exit";
        QTest::newRow("error") << "error";
        QTest::newRow("installer does not start") << "no start";
        QTest::newRow("unusable update-server.txt") << "bad server file";
    }
    void windowFlows() {
        QFETCH(QString, flow);
        QTemporaryDir dir;
        hovtest::HttpTestServer server;
        QVERIFY(server.listen());
        // The window reads the server's address from update-server.txt in its folder.
        writeAll(dir.filePath("update-server.txt"), server.base().toUtf8() + "\r\n");
        const QByteArray body = pattern(6000);
        HttpAnswer a = HttpAnswer::ok(body);
        if (flow == "cancel" || flow == "exit") {
            // The first piece is 3072 of 6000 bytes, then a 400 ms pause, so a click lands
            // mid-download.
            a = HttpAnswer::raw("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 6000",
                                {body.left(3072), body.mid(3072)});
            a.pauseMs = 400;
        }
        if (flow == "error")
            a = HttpAnswer::status(404, "Not Found");
        server.serve(kInstallerPath, a);
        // Every flow gets a statement signed for the same 6000 bytes.
        server.serve(kInstallerPath + ".sig", HttpAnswer::ok(keys().sign(body)));
        if (flow == "bad server file")
            writeAll(dir.filePath("update-server.txt"), "update server, please");

        Progress w(dir.path());
        w.FileDownloader1->setPublicKey(keys().publicKey());
        // Records each message the window would show, in order.
        struct Box {
            QMessageBox::Icon icon;
            QString title, text;
        };
        QList<Box> boxes;
        QStringList started;
        int ends = 0;
        // Message boxes are replaced by a recorder, so no dialog blocks the test.
        w.showMessage = [&](QMessageBox::Icon icon, const QString& title, const QString& text) {
            boxes << Box{icon, title, text};
        };
        // Records the program the window would start, and reports failure in the "no start" flow.
        w.startProgram = [&](const QString& program) {
            started << program;
            return flow != "no start";
        };
        // Counts calls that would end the program, in place of ending it.
        w.endProgram = [&] { ++ends; };
        QList<int> barValues;
        QObject::connect(w.FileDownloader1, &FileDownloader::DownloadProgress, &w, [&](const QString&) {
            barValues << w.ProgressBar->value();
            // While a download runs, cmdUpdate carries its second label.
            QCOMPARE(w.cmdUpdate->text(), QStringLiteral("انصراف"));
            // On the first progress report, the cancel flow clicks cmdUpdate and the exit flow
            // clicks Command1.
            if (barValues.size() == 1 && flow == "cancel")
                w.cmdUpdate->click();
            if (barValues.size() == 1 && flow == "exit")
                w.Command1->click();
        });
        w.show();
        if (flow == "bad server file") {
            // The click shows one critical box naming the file and sends no request.
            w.cmdUpdate->click();
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes.front().icon, QMessageBox::Critical);
            QVERIFY(boxes.front().text.contains(QStringLiteral("update-server.txt")));
            QVERIFY(server.requests.isEmpty());
            QCOMPARE(w.cmdUpdate->text(), QStringLiteral("دانلود"));
            return;
        }
        // The address field is the server file's base plus the installer path.
        QCOMPARE(w.Text->text(), server.base() + QString::fromLatin1(kInstallerPath));
        QSignalSpy ended(w.FileDownloader1, &FileDownloader::finished);
        w.cmdUpdate->click();
        // Waits only when finished has not already fired.
        QVERIFY(ended.size() == 1 || ended.wait(30000));
        QCOMPARE(ended.size(), 1);

        const QString target = dir.filePath("setup-Hov-480.exe");
        // After a download ends, the bar returns to 0, except in the exit flow.
        if (flow != "exit")
            QCOMPARE(w.ProgressBar->value(), 0);
        if (flow == "complete" || flow == "no start") {
            QCOMPARE(boxes.front().title, QStringLiteral("Success"));
            QCOMPARE(boxes.front().text, QStringLiteral("دانلود فايل با موفقيت به پايان رسيد "));
            QCOMPARE(boxes.front().icon, QMessageBox::Information);
            // The downloaded installer is started by its full path.
            QCOMPARE(started, QStringList{target});
            QCOMPARE(readAll(target), body);
            QCOMPARE(barValues.back(), 100);
            // The program ends only after the installer starts; when starting fails, a second
            // critical box names the path instead.
            QCOMPARE(ends, flow == "complete" ? 1 : 0);
            QCOMPARE(boxes.size(), flow == "complete" ? 1 : 2);
            if (flow == "no start") {
                QCOMPARE(boxes.back().icon, QMessageBox::Critical);
                QVERIFY(boxes.back().text.contains(target));
            }
            QCOMPARE(w.cmdUpdate->text(), QStringLiteral("دانلود"));
            return;
        }
        // Failure, cancel and exit start nothing and leave neither the target nor its part.
        QVERIFY(started.isEmpty());
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + ".part"));
        if (flow == "error") {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes.front().title, QStringLiteral("Error"));
            QCOMPARE(boxes.front().icon, QMessageBox::Critical);
            // The 404 message quotes the address shown in the window.
            QCOMPARE(boxes.front().text, "The file, \"" + w.Text->text() + "\" was not found!");
        } else {
            // Cancel and exit show no message and stop after the first progress report.
            QVERIFY(boxes.isEmpty());
            QCOMPARE(barValues.size(), 1);
        }
        // Only the exit button ends the program.
        QCOMPARE(ends, flow == "exit" ? 1 : 0);
        if (flow != "exit")
            QCOMPARE(w.cmdUpdate->text(), QStringLiteral("دانلود"));
    }
};

// Builds the application object the widget tests need and runs every test slot of TestUpdater.
QTEST_MAIN(TestUpdater)
#include "test_updater.moc"
