#pragma once

#include "data/appfolder.h"
#include "data/result.h"
#include "data/subject.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

namespace hovtest {

// Whether a store call succeeded (found, or written); says why in the test's output when
// it did not.
template <typename R>
bool done(const R& result) {
    if (result.isFailed())
        qWarning("%s (%s)", qPrintable(hov::describe(result.failure())),
                 qPrintable(result.failure().detail));
    return result.isFound();
}

// A private application folder made from the built one: the three database files and
// skin/, copied into a temporary folder for one test.
// Run with HOV_TEST_SERVER naming the state file of a test server (pgserver.sh, started by
// CTest's fixture), the subject tables live on that server instead: a database of its own
// for each folder, made from one with the schema and the template's rows, named in the
// folder's database.conf and dropped at the end. Fixture SQL on "HOVDB.mdb" goes there.
struct TestServer;
class TestAppFolder {
public:
    TestAppFolder();
    // The folder's subject tables on the given server (the TLS one, say); its
    // database.conf names it unencrypted, for the test to rewrite.
    explicit TestAppFolder(const TestServer& server);
    ~TestAppFolder();
    TestAppFolder(const TestAppFolder&) = delete;
    TestAppFolder& operator=(const TestAppFolder&) = delete;
    bool isValid() const { return ok_; }
    hov::AppFolder folder() const { return hov::AppFolder(dir_.path()); }
    QString path() const { return dir_.path(); }
    // Runs SQL on one of the folder's files (fixtures only: tests may paste SQL).
    bool exec(const QString& fileName, const QString& sql);
    // A single value, or an invalid QVariant when there is no row; `binds` bound in order.
    QVariant value(const QString& fileName, const QString& sql, const QVariantList& binds = {});
    // How the program's messages name the subject store: "HOVDB.mdb", or the server.
    QString subjectStoreName() const;

    // Makes one table of a database file refuse the given writes, each failing with
    // `reason` as the driver's text (a full disk, a locked file: SQLite's own failures are
    // hard to bring about on purpose). A reason naming a UNIQUE constraint makes an insert
    // meet a real one (the same code put in just before). allowWrites() undoes it.
    enum Write { Insert = 1, Update = 2, Delete = 4, AnyWrite = Insert | Update | Delete };
    bool refuseWrites(const QString& fileName, const QString& table, int writes = AnyWrite,
                      const QString& reason = QStringLiteral("disk full"));
    bool allowWrites(const QString& fileName, const QString& table);

    // The server database of this folder (empty for the embedded store).
    const QString& serverDatabase() const { return serverDatabase_; }

private:
    QTemporaryDir dir_;
    bool ok_ = false;
    QString serverDatabase_;
    int serverPort_ = 0;
};

// True when the tests run against a server (HOV_TEST_SERVER set).
bool onServer();
// Why a test is left out on the server: it checks what only the embedded file does.
inline constexpr const char* kEmbeddedOnly = "checks the embedded database file only";
// The test server's address ("host port"), and pgserver.sh to stop and restart it.
struct TestServer {
    QString host;
    int port = 0;
    QString stateFile;
    QString folder; // the cluster's folder; a TLS server's certificates in its tls/
    bool isValid() const { return port > 0; }
};
TestServer testServer();
// The second test server, speaking TLS (pgserver.sh start ... tls; HOV_TEST_TLS_SERVER
// names its state file); not valid when the tests run without it.
TestServer tlsTestServer();
// Runs pgserver.sh halt|resume on the test server; false when it failed.
bool controlTestServer(const QString& command);

// A single value from a database file anywhere (fixtures and checks only), or an invalid
// QVariant when there is no row.
QVariant valueIn(const QString& path, const QString& sql);

// The one sample subject of the tests: every registration field filled with an ordinary
// value (مريم رضايي, 29, مجرد, group C, ليسانس, 1403/01/05 09:05:07). Tests set the fields
// they look at.
hov::Subject sampleSubject(const QString& code, const QString& sex = QStringLiteral("زن"));

} // namespace hovtest
