// Client privacy: the operator password (set, checked, changed, removed, asked at start),
// the locked test and its way out, the encrypted backup and its restore with every way a
// file or a passphrase can be wrong, and the private working folder they use.
#include "data/backup.h"
#include "data/encryptedbackup.h"
#include "data/operatorpassword.h"
#include "data/subjectdb.h"
#include "scoring/answers.h"
#include "tests/support/testsupport.h"
#include "ui/backup/frmbackup.h"
#include "ui/kit/fonts.h"
#include "ui/kit/navigator.h"
#include "ui/kit/secretdialog.h"
#include "ui/main/frm1.h"
#include "ui/main/operatorgate.h"
#include "ui/settings/passwordpanel.h"
#include "ui/test/frmtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sodium.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hov;

namespace {

const QString kPassword = QStringLiteral("رمز اپراتور ۱۴۰۳ x'\"");
const QString kPassphrase = QStringLiteral("پشتيبان سه شنبه ها: blue-7-river");
const QString kNothingChanged = QStringLiteral("اطلاعات فعلي برنامه تغيير نکرد");
constexpr qsizetype kHeaderBytes = 112;

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// The private working folders in the data folder.
QStringList workFolders(const AppFolder& folder) {
    return QDir(folder.path()).entryList({QStringLiteral(".HOVDB-private.*")},
                                         QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

QStringList backupsIn(const AppFolder& folder) {
    return QDir(folder.backupFolder()).entryList(QDir::Files | QDir::Hidden);
}

bool registerCode(const AppFolder& folder, const QString& code) {
    return hovtest::done(SubjectDb(folder).registerSubject(hovtest::sampleSubject(code)));
}

// Recomputes the header's checksum after a change to its fields, as a forger would.
void resealChecksum(QByteArray& file) {
    crypto_generichash(reinterpret_cast<unsigned char*>(file.data() + 96), 16,
                       reinterpret_cast<const unsigned char*>(file.constData()), 96, nullptr, 0);
}

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

FrmTest* openTestWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* test = qobject_cast<FrmTest*>(w); test && test->isVisible())
            return test;
    return nullptr;
}

} // namespace

class TestPrivacy : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The operator password.
    void passwordSetCheckedChangedRemoved();
    void wrongCurrentPasswordChangesNothing();
    void wrongPasswordsInARowWait();
    void unreadablePasswordFile_data();
    void unreadablePasswordFile();
    void startAsksWhenChosen();
    void secretDialog();

    // The locked test.
    void testLockedOnlyWithPassword();
    void lockedTestWayOut();
    void lockedTestWaitsAfterThreeWrong();
    void programEndLeavesLockedTestWithoutMainWindow();

    // Encrypted backups.
    void encryptedBackupRestored();
    void encryptedRestoreRefused_data();
    void encryptedRestoreRefused();
    void decryptedCopyStaysPrivate();
    void leftoverWorkFoldersRemovedAtStart();
    void passphraseHint_data();
    void passphraseHint();
    void backupWindowEncrypts();
    void backupWindowRestoresEncrypted();

private:
    FrmTest* openWaiting(hovtest::WindowFixture& f, const QByteArray& passwordHash);
    int mainWindowsShown_ = 0;
    int ends_ = 0;
};

void TestPrivacy::initTestCase() {
    installFonts();
    Frm1::installAsMainWindow();
    QVERIFY(sodium_init() >= 0);
}

void TestPrivacy::init() {
    mainWindowsShown_ = 0;
    ends_ = 0;
    nav::setMainWindowFactory([this]() -> QWidget* {
        ++mainWindowsShown_;
        return nullptr;
    });
    nav::setEndProgramHandler([this] { ++ends_; });
}

void TestPrivacy::cleanup() {
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<FrmTest*>(w) || qobject_cast<Frm1*>(w) || qobject_cast<Frmbackup*>(w))
            windows << w;
    for (const QPointer<QWidget>& w : windows)
        delete w.data();
    flushDeletes();
    nav::setMainWindowFactory({});
    nav::setEndProgramHandler({});
}

// ---- The operator password -----------------------------------------------------------------

void TestPrivacy::passwordSetCheckedChangedRemoved() {
    hovtest::WindowFixture f;
    const AppFolder folder = f.app.folder();
    const QByteArray subjects = readFile(folder.subjectDatabase());
    const QByteArray settings = readFile(folder.settingsDatabase());
    QWidget host;
    PasswordPanel panel(folder, &host);
    panel.open();
    QCOMPARE(panel.CmdSetPassword->text(), QStringLiteral("تعيين رمز عبور"));
    QVERIFY(!panel.CmdRemovePassword->isEnabled());
    QVERIFY(!panel.ChkAskAtStart->isEnabled());
    QCOMPARE(readOperatorPassword(folder).state, OperatorPassword::State::None);

    // Set: asked twice in one box, with no strength hint needed for a password.
    ::umask(0);
    f.dialogs.queueSecret(kPassword);
    panel.CmdSetPassword->click();
    ::umask(022);
    QCOMPARE(f.dialogs.shown.at(0).kind, QStringLiteral("secret"));
    QVERIFY(f.dialogs.shown.at(0).confirm);
    QCOMPARE(f.dialogs.shown.at(1).text, QStringLiteral("رمز عبور تعيين شد."));
    const QString file = folder.operatorPasswordFile();
    QCOMPARE(QFileInfo(file).dir().path(), folder.path());
    QCOMPARE(modeOf(file), mode_t(0600));
    const QByteArray stored = readFile(file);
    QVERIFY(stored.startsWith("hash $argon2id$v=19$"));
    QVERIFY(!stored.contains(kPassword.toUtf8()));
    // Nothing of it in the database files.
    QCOMPARE(readFile(folder.subjectDatabase()), subjects);
    QCOMPARE(readFile(folder.settingsDatabase()), settings);

    OperatorPassword read = readOperatorPassword(folder);
    QVERIFY(read.isSet());
    QVERIFY(!read.askAtStart);
    QVERIFY(passwordMatches(read.hash, kPassword));
    for (const QString& wrong : {QString(), QStringLiteral("رمز اپراتور ١٤٠٣ x'\""), kPassword + QLatin1Char(' '),
                                 kPassword.left(kPassword.size() - 1)})
        QVERIFY2(!passwordMatches(read.hash, wrong), qPrintable(wrong));
    QCOMPARE(panel.CmdSetPassword->text(), QStringLiteral("تغيير رمز عبور"));
    QVERIFY(panel.CmdRemovePassword->isEnabled());

    // Asked at start: kept in the file.
    panel.ChkAskAtStart->setChecked(true);
    QVERIFY(readOperatorPassword(folder).askAtStart);

    // Change: the one in force first, then the new one twice; the choice stays.
    f.dialogs.clear();
    f.dialogs.queueSecret(kPassword);
    f.dialogs.queueSecret(QStringLiteral("new one"));
    panel.CmdSetPassword->click();
    QCOMPARE(f.dialogs.shown.size(), 3);
    QVERIFY(!f.dialogs.shown.at(0).confirm);
    QVERIFY(f.dialogs.shown.at(1).confirm);
    QCOMPARE(f.dialogs.shown.at(2).text, QStringLiteral("رمز عبور تغيير کرد."));
    read = readOperatorPassword(folder);
    QVERIFY(passwordMatches(read.hash, QStringLiteral("new one")));
    QVERIFY(!passwordMatches(read.hash, kPassword));
    QVERIFY(read.askAtStart);

    // Remove: the one in force, then a question that answers No to Enter.
    f.dialogs.clear();
    f.dialogs.queueSecret(QStringLiteral("new one"));
    f.dialogs.queueYesNo(false);
    panel.CmdRemovePassword->click();
    QVERIFY(readOperatorPassword(folder).isSet());
    QVERIFY(f.dialogs.shown.at(1).defaultNo);
    f.dialogs.queueSecret(QStringLiteral("new one"));
    f.dialogs.queueYesNo(true);
    panel.CmdRemovePassword->click();
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(readOperatorPassword(folder).state, OperatorPassword::State::None);
    QCOMPARE(panel.CmdSetPassword->text(), QStringLiteral("تعيين رمز عبور"));
    QVERIFY(!panel.ChkAskAtStart->isChecked());
    QVERIFY(f.dialogs.allAnswersUsed());
}

void TestPrivacy::wrongCurrentPasswordChangesNothing() {
    hovtest::WindowFixture f;
    const AppFolder folder = f.app.folder();
    QVERIFY(storeOperatorPassword(folder, kPassword, true).isEmpty());
    const QByteArray before = readFile(folder.operatorPasswordFile());
    QWidget host;
    PasswordPanel panel(folder, &host);
    panel.open();
    QVERIFY(panel.ChkAskAtStart->isChecked());

    // A wrong one, and a cancelled question, for both change and remove.
    f.dialogs.queueSecret(QStringLiteral("wrong"));
    panel.CmdSetPassword->click();
    f.dialogs.queueSecret(std::nullopt);
    panel.CmdSetPassword->click();
    f.dialogs.queueSecret(QStringLiteral("wrong"));
    panel.CmdRemovePassword->click();
    // The right one, the new one cancelled.
    f.dialogs.queueSecret(kPassword);
    f.dialogs.queueSecret(std::nullopt);
    panel.CmdSetPassword->click();
    QCOMPARE(readFile(folder.operatorPasswordFile()), before);
    QCOMPARE(f.dialogs.texts().count(QStringLiteral("رمز عبور درست نيست.")), 2);
    QVERIFY(f.dialogs.allAnswersUsed());
}

void TestPrivacy::wrongPasswordsInARowWait() {
    const QDateTime t0(QDate(2024, 3, 24), QTime(9, 0, 0));
    PasswordAttempts attempts;
    attempts.record(false, t0);
    attempts.record(false, t0);
    QCOMPARE(attempts.secondsToWait(t0), 0);
    attempts.record(true, t0);
    attempts.record(false, t0);
    attempts.record(false, t0);
    QCOMPARE(attempts.secondsToWait(t0), 0);
    attempts.record(false, t0);
    QCOMPARE(attempts.secondsToWait(t0), 30);
    QCOMPARE(attempts.secondsToWait(t0.addMSecs(29'001)), 1);
    QCOMPARE(attempts.secondsToWait(t0.addSecs(30)), 0);
    // Every further wrong one waits again; the right one ends it.
    attempts.record(false, t0.addSecs(31));
    QCOMPARE(attempts.secondsToWait(t0.addSecs(31)), 30);
    attempts.record(true, t0.addSecs(70));
    attempts.record(false, t0.addSecs(70));
    QCOMPARE(attempts.secondsToWait(t0.addSecs(70)), 0);
}

// A password file that cannot be read is never "no password": the test does not start and
// neither does a program asked to check it.
void TestPrivacy::unreadablePasswordFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("garbage") << "garbage";
    QTest::newRow("the hash cut short") << "cut";
    QTest::newRow("another algorithm") << "argon2i";
    QTest::newRow("a cost the program cannot afford") << "costly";
    QTest::newRow("a folder") << "folder";
    if (::geteuid() != 0)
        QTest::newRow("no read permission") << "unreadable";
}

void TestPrivacy::unreadablePasswordFile() {
    QFETCH(QString, kind);
    hovtest::WindowFixture f;
    const AppFolder folder = f.app.folder();
    const QString file = folder.operatorPasswordFile();
    QVERIFY(storeOperatorPassword(folder, kPassword, true).isEmpty());
    const QByteArray good = readFile(file);
    const QByteArray hash = good.mid(5, good.indexOf('\n') - 5);
    if (kind == QLatin1String("garbage"))
        QVERIFY(writeFile(file, QByteArray("\x00\xff garbage\n", 11)));
    else if (kind == QLatin1String("cut"))
        QVERIFY(writeFile(file, "hash " + hash.left(hash.size() - 10) + "\n"));
    else if (kind == QLatin1String("argon2i"))
        QVERIFY(writeFile(file, "hash " + QByteArray(hash).replace("$argon2id$", "$argon2i$") + "\n"));
    else if (kind == QLatin1String("costly"))
        QVERIFY(writeFile(file, "hash " + QByteArray(hash).replace("m=65536", "m=4294967295") + "\n"));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QFile::remove(file) && QDir().mkdir(file));
    else
        QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));

    const OperatorPassword read = readOperatorPassword(folder);
    QCOMPARE(read.state, OperatorPassword::State::Unreadable);
    QVERIFY(read.error.contains(QDir::toNativeSeparators(file)));

    // The main window's test start refuses, and the start-up too.
    SubjectDb db(folder);
    QVERIFY(registerCode(folder, QStringLiteral("12")));
    QPointer<Frm1> main = new Frm1(folder);
    main->show();
    f.dialogs.queueInput(QStringLiteral("12"));
    QTest::mouseClick(main->Command2, Qt::LeftButton);
    flushDeletes();
    QVERIFY(!openTestWindow());
    QVERIFY(main && main->isVisible());
    QVERIFY(f.dialogs.texts().last().startsWith(read.error));
    QVERIFY(f.dialogs.texts().last().endsWith(QStringLiteral("تست اجرا نمي شود.")));
    f.dialogs.clear();
    QVERIFY(!admitOperator(folder));
    QCOMPARE(f.dialogs.texts(), QStringList{read.error});

    // The panel shows why and writes nothing over it.
    QWidget host;
    PasswordPanel panel(folder, &host);
    panel.open();
    QCOMPARE(panel.LblPassword->text(), read.error);
    QVERIFY(!panel.CmdSetPassword->isEnabled());
    QVERIFY(!panel.CmdRemovePassword->isEnabled());
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestPrivacy::startAsksWhenChosen() {
    hovtest::WindowFixture f;
    const AppFolder folder = f.app.folder();
    // No password, or one not asked at start: nothing asked.
    QVERIFY(admitOperator(folder));
    QVERIFY(storeOperatorPassword(folder, kPassword, false).isEmpty());
    QVERIFY(admitOperator(folder));
    QVERIFY(f.dialogs.shown.isEmpty());

    QVERIFY(storeAskAtStart(folder, readOperatorPassword(folder), true).isEmpty());
    // Cancelled: the program does not start.
    f.dialogs.queueSecret(std::nullopt);
    QVERIFY(!admitOperator(folder));
    // Three wrong ones, a wait of 30 seconds (the clock moves on while its message is up),
    // then the right one.
    f.dialogs.clear();
    for (int i = 0; i < 3; ++i)
        f.dialogs.queueSecret(QStringLiteral("wrong"));
    f.dialogs.queueSecret(kPassword);
    int waits = 0;
    f.dialogs.onShow = [&](const hovtest::Shown& s) {
        if (s.text.contains(QStringLiteral("ثانيه"))) {
            ++waits;
            f.clock.time = f.clock.time.addSecs(15);
        }
    };
    QVERIFY(admitOperator(folder));
    QCOMPARE(waits, 2);
    QCOMPARE(f.dialogs.texts().count(QStringLiteral("رمز عبور درست نيست.")), 3);
    QVERIFY(f.dialogs.allAnswersUsed());
}

void TestPrivacy::secretDialog() {
    // Asked twice, with the strength hint: taken only when both agree.
    SecretDialog twice({QStringLiteral("c"), QStringLiteral("p"), true, true});
    QVERIFY(twice.again);
    QVERIFY(!twice.acceptButton->isEnabled());
    hovtest::typeText(twice.first, QStringLiteral("abc"));
    QVERIFY(twice.hint->text().contains(QStringLiteral("ضعيف")));
    QVERIFY(!twice.acceptButton->isEnabled());
    hovtest::typeText(twice.again, QStringLiteral("abd"));
    QVERIFY(twice.hint->text().contains(QStringLiteral("يکسان نيستند")));
    QVERIFY(!twice.acceptButton->isEnabled());
    twice.again->clear();
    hovtest::typeText(twice.again, QStringLiteral("abc"));
    QVERIFY(twice.acceptButton->isEnabled());
    QCOMPARE(twice.secret(), QStringLiteral("abc"));
    QCOMPARE(twice.first->echoMode(), QLineEdit::Password);
    QCOMPARE(twice.again->echoMode(), QLineEdit::Password);

    // Asked once: any text but the empty one.
    SecretDialog once({QStringLiteral("c"), QStringLiteral("p"), false, false});
    QVERIFY(!once.again);
    QVERIFY(!once.acceptButton->isEnabled());
    hovtest::typeText(once.first, QStringLiteral("۱"));
    QVERIFY(once.acceptButton->isEnabled());
    QVERIFY(once.hint->text().isEmpty());
}

// ---- The locked test -----------------------------------------------------------------------

FrmTest* TestPrivacy::openWaiting(hovtest::WindowFixture& f, const QByteArray& passwordHash) {
    const AppFolder folder = f.app.folder();
    if (!registerCode(folder, QStringLiteral("12")))
        return nullptr;
    auto* w = new FrmTest(folder);
    w->showPreparing();
    if (!w->attachSubject(QStringLiteral("12"))) {
        delete w;
        return nullptr;
    }
    if (!passwordHash.isEmpty())
        w->lockWith(passwordHash);
    w->showWaiting();
    return w;
}

// The main window starts a locked test when, and only when, a password is set.
void TestPrivacy::testLockedOnlyWithPassword() {
    for (const bool set : {false, true}) {
        hovtest::WindowFixture f;
        const AppFolder folder = f.app.folder();
        QVERIFY(registerCode(folder, QStringLiteral("12")));
        if (set)
            QVERIFY(storeOperatorPassword(folder, kPassword, false).isEmpty());
        QPointer<Frm1> main = new Frm1(folder);
        main->show();
        f.dialogs.queueInput(QStringLiteral("12"));
        QTest::mouseClick(main->Command2, Qt::LeftButton);
        flushDeletes();
        FrmTest* w = openTestWindow();
        QVERIFY(w);
        QCOMPARE(w->isLocked(), set);
        QCOMPARE(w->isFullScreen(), set);
        QCOMPARE(bool(w->windowFlags() & Qt::FramelessWindowHint), set);
        // Unlocked, the design's window as it was.
        if (!set) {
            QCOMPARE(w->size(), QSize(679, 585));
            QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
        }
        delete w;
        flushDeletes();
    }
}

void TestPrivacy::lockedTestWayOut() {
    hovtest::WindowFixture f;
    const AppFolder folder = f.app.folder();
    QVERIFY(storeOperatorPassword(folder, kPassword, false).isEmpty());
    QPointer<FrmTest> w = openWaiting(f, readOperatorPassword(folder).hash);
    QVERIFY(w);
    QVERIFY(w->isFullScreen());
    QVERIFY(!w->LockPage->isVisible());
    w->Command1->click();
    w->Option1->click(); // item 1: yes
    w->CmdNext->click();
    w->Option2->click(); // item 2: no, not written yet
    w->TxtFName->setText(QStringLiteral("نام تازه"));

    // Whenever the password is asked, the answers are in the file already.
    QStringList storedWhenAsked;
    f.dialogs.onShow = [&](const hovtest::Shown& s) {
        if (s.kind != QLatin1String("secret"))
            return;
        const AnswerSheet sheet = *SubjectDb(folder).loadAnswers(QStringLiteral("12"));
        storedWhenAsked << sheet.at(1) + sheet.at(2) +
                               SubjectDb(folder).findSubject(QStringLiteral("12"))->firstName;
    };
    // "ذخيره و خروج": written, then the page for the subject; nothing is asked yet.
    w->Command5->click();
    QVERIFY(w && w->isVisible());
    QVERIFY(w->isAwaitingOperator());
    QVERIFY(w->LockPage->isVisible());
    QVERIFY(!w->Command5->isVisible() && !w->Option1->isVisible() && !w->TxtFName->isVisible());
    QCOMPARE(w->LblCallOperator->text(), QStringLiteral("آزمون شما پايان يافت.\nلطفا اپراتور را صدا کنيد."));
    QCOMPARE(SubjectDb(folder).loadAnswers(QStringLiteral("12"))->at(2), QStringLiteral("2"));
    QVERIFY(f.dialogs.shown.isEmpty());
    // Closing by other means leaves it there.
    QVERIFY(!w->close());
    QTest::keyClick(w, Qt::Key_Escape);
    QTest::keyClick(w, Qt::Key_F4, Qt::AltModifier);
    QVERIFY(w && w->isVisible());
    QCOMPARE(mainWindowsShown_, 0);

    // The question cancelled, a wrong password: still there.
    f.dialogs.queueSecret(std::nullopt);
    w->CmdOperator->click();
    f.dialogs.queueSecret(QStringLiteral("wrong"));
    w->CmdOperator->click();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->LblOperatorWait->text(), QStringLiteral("رمز عبور درست نيست."));
    QCOMPARE(mainWindowsShown_, 0);
    // The right one: the main window comes back.
    f.dialogs.queueSecret(kPassword);
    w->CmdOperator->click();
    flushDeletes();
    QVERIFY(!w);
    QCOMPARE(mainWindowsShown_, 1);
    QCOMPARE(storedWhenAsked, QStringList(3, QStringLiteral("12نام تازه")));
    QVERIFY(f.dialogs.allAnswersUsed());
}

void TestPrivacy::lockedTestWaitsAfterThreeWrong() {
    hovtest::WindowFixture f;
    const AppFolder folder = f.app.folder();
    QVERIFY(storeOperatorPassword(folder, kPassword, false).isEmpty());
    QPointer<FrmTest> w = openWaiting(f, readOperatorPassword(folder).hash);
    QVERIFY(w);
    // Closed while still waiting for "شروع": the way out is the same.
    QVERIFY(!w->close());
    QVERIFY(w->isAwaitingOperator());
    for (int i = 0; i < 3; ++i) {
        f.dialogs.queueSecret(QStringLiteral("wrong"));
        w->CmdOperator->click();
    }
    QVERIFY(!w->CmdOperator->isEnabled());
    QCOMPARE(w->LblOperatorWait->text(),
             QStringLiteral("سه بار رمز نادرست وارد شد؛ 30 ثانيه ديگر دوباره امتحان کنيد."));
    // During the wait nothing is asked, not even the right password.
    f.dialogs.clear();
    w->askOperatorPassword();
    QVERIFY(f.dialogs.shown.isEmpty());
    f.clock.time = f.clock.time.addSecs(29);
    w->askOperatorPassword();
    QVERIFY(f.dialogs.shown.isEmpty());
    QVERIFY(w->LblOperatorWait->text().contains(QStringLiteral(" 1 ثانيه")));
    f.clock.time = f.clock.time.addSecs(1);
    QTRY_VERIFY(w->CmdOperator->isEnabled());
    f.dialogs.queueSecret(kPassword);
    w->CmdOperator->click();
    flushDeletes();
    QVERIFY(!w);
    QCOMPARE(mainWindowsShown_, 1);
}

void TestPrivacy::programEndLeavesLockedTestWithoutMainWindow() {
    hovtest::WindowFixture f;
    const AppFolder folder = f.app.folder();
    QVERIFY(storeOperatorPassword(folder, kPassword, false).isEmpty());
    QPointer<FrmTest> w = openWaiting(f, readOperatorPassword(folder).hash);
    QVERIFY(w);
    w->Command1->click();
    w->Option2->click();
    // The session ends (the system shuts down): the answers are written, nothing is asked,
    // no main window comes.
    nav::setEndProgramHandler([&] {
        if (w)
            w->close();
    });
    nav::endProgram();
    flushDeletes();
    QVERIFY(!w);
    QCOMPARE(SubjectDb(folder).loadAnswers(QStringLiteral("12"))->at(1), QStringLiteral("2"));
    QVERIFY(f.dialogs.shown.isEmpty());
    QCOMPARE(mainWindowsShown_, 0);
}

// ---- Encrypted backups ---------------------------------------------------------------------

void TestPrivacy::encryptedBackupRestored() {
    hovtest::TestAppFolder app;
    const AppFolder folder = app.folder();
    QVERIFY(registerCode(folder, QStringLiteral("in-backup")));
    QVERIFY(QDir().mkpath(folder.backupFolder()));
    const QString backup = folder.backupFolder() + QStringLiteral("/e.mdbB");
    ::umask(0);
    const CopyResult made =
        backupDatabaseEncrypted(folder, backup, kPassphrase, {}, KeyDerivationCost::lightest());
    ::umask(022);
    QVERIFY2(made.ok, qPrintable(made.error));
    QCOMPARE(modeOf(backup), mode_t(0600));
    const QByteArray bytes = readFile(backup);
    QVERIFY(bytes.startsWith("HOVENCBK"));
    QVERIFY(isEncryptedBackup(backup));
    QVERIFY(!isEncryptedBackup(folder.subjectDatabase()));
    // Nothing readable in it: not SQLite's header, not a subject's code.
    QVERIFY(!bytes.contains("SQLite format 3"));
    QVERIFY(!bytes.contains("in-backup"));
    // The plain restore does not take it for a database.
    QVERIFY(!restoreDatabase(folder, backup, QDateTime::currentDateTime()).ok);

    QVERIFY(registerCode(folder, QStringLiteral("after-backup")));
    const QByteArray before = readFile(folder.subjectDatabase());
    const RestoreResult restored =
        restoreEncryptedDatabase(folder, backup, kPassphrase, QDateTime::currentDateTime());
    QVERIFY2(restored.ok, qPrintable(restored.error));
    SubjectDb db(folder);
    QCOMPARE(db.codeExists(QStringLiteral("in-backup")), Lookup::Found);
    QCOMPARE(db.codeExists(QStringLiteral("after-backup")), Lookup::NotFound);
    QCOMPARE(readFile(restored.safetyCopy), before);
    QCOMPARE(workFolders(folder), QStringList());
}

// Each row damages the backup (or gives the wrong passphrase): the restore is refused with
// its reason, HOVDB.mdb stays byte for byte, no safety copy is made, nothing is left.
void TestPrivacy::encryptedRestoreRefused_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    const QString header = QStringLiteral("سرآيند فايل پشتيبان رمزدار آسيب ديده است");
    const QString body = QStringLiteral("فايل پشتيبان رمزدار آسيب ديده است");
    const QString cut = QStringLiteral("فايل پشتيبان رمزدار ناقص است");
    QTest::newRow("wrong passphrase") << "wrong" << "رمز عبور فايل پشتيبان درست نيست";
    QTest::newRow("the passphrase's other digits") << "digits" << "رمز عبور فايل پشتيبان درست نيست";
    QTest::newRow("cut to half") << "half" << cut;
    QTest::newRow("cut to its header") << "header only" << cut;
    QTest::newRow("cut inside its header") << "50 bytes" << cut;
    QTest::newRow("last byte missing") << "last byte" << cut;
    QTest::newRow("last chunk missing") << "last chunk" << cut;
    QTest::newRow("a byte added") << "appended" << body;
    QTest::newRow("flipped in the magic") << "flip 3" << "پشتيبان رمزدار اين برنامه نيست";
    QTest::newRow("flipped in the version") << "flip 8" << header;
    QTest::newRow("flipped in the passes") << "flip 16" << header;
    QTest::newRow("flipped in the salt") << "flip 40" << header;
    QTest::newRow("flipped in the stream header") << "flip 50" << header;
    QTest::newRow("flipped in the length") << "flip 72" << header;
    QTest::newRow("flipped in the key check") << "flip 85" << header;
    QTest::newRow("flipped in the checksum") << "flip 100" << header;
    QTest::newRow("flipped in the first chunk") << "flip 200" << body;
    QTest::newRow("flipped in the middle") << "flip middle" << body;
    QTest::newRow("flipped in the last byte") << "flip -1" << body;
    QTest::newRow("salt changed, checksum made anew") << "forged salt" << "رمز عبور فايل پشتيبان درست نيست";
    QTest::newRow("a newer format") << "version 2" << "نسخه جديدتري";
    QTest::newRow("a cost of a terabyte") << "costly" << header;
    QTest::newRow("not encrypted: a plain database's first bytes") << "plain" << "پشتيبان رمزدار اين برنامه نيست";
}

void TestPrivacy::encryptedRestoreRefused() {
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    hovtest::TestAppFolder app;
    const AppFolder folder = app.folder();
    QVERIFY(registerCode(folder, QStringLiteral("kept")));
    // Long enough for several chunks.
    QVERIFY(SubjectDb(folder).storeInterpretation(QStringLiteral("kept"), QString(300000, u'ت')));
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("e.mdbB"));
    QVERIFY(backupDatabaseEncrypted(folder, backup, kPassphrase, {}, KeyDerivationCost::lightest()).ok);
    QByteArray bytes = readFile(backup);
    QVERIFY(bytes.size() > 3 * 64 * 1024);
    QString passphrase = kPassphrase;
    if (damage == QLatin1String("wrong"))
        passphrase = QStringLiteral("wrong");
    else if (damage == QLatin1String("digits"))
        passphrase = QString(kPassphrase).replace(QStringLiteral("7"), QStringLiteral("۷"));
    else if (damage == QLatin1String("half"))
        bytes.truncate(bytes.size() / 2);
    else if (damage == QLatin1String("header only"))
        bytes.truncate(kHeaderBytes);
    else if (damage == QLatin1String("50 bytes"))
        bytes.truncate(50);
    else if (damage == QLatin1String("last byte"))
        bytes.chop(1);
    else if (damage == QLatin1String("last chunk"))
        bytes.truncate(kHeaderBytes + 2 * (64 * 1024 + 17));
    else if (damage == QLatin1String("appended"))
        bytes.append('\0');
    else if (damage.startsWith(QLatin1String("flip "))) {
        const QString at = damage.mid(5);
        qsizetype offset = at == QLatin1String("middle") ? bytes.size() / 2 : at.toLongLong();
        if (offset < 0)
            offset += bytes.size();
        bytes[offset] = static_cast<char>(bytes[offset] ^ 0x10);
    } else if (damage == QLatin1String("forged salt")) {
        bytes[33] = static_cast<char>(bytes[33] ^ 1);
        resealChecksum(bytes);
    } else if (damage == QLatin1String("version 2")) {
        qToLittleEndian<quint16>(2, bytes.data() + 8);
        resealChecksum(bytes);
    } else if (damage == QLatin1String("costly")) {
        qToLittleEndian<quint64>(1ull << 40, bytes.data() + 24);
        resealChecksum(bytes);
    } else if (damage == QLatin1String("plain")) {
        bytes = readFile(folder.subjectDatabase()).left(8);
    }
    QVERIFY(writeFile(backup, bytes));

    const QByteArray before = readFile(folder.subjectDatabase());
    const RestoreResult result =
        restoreEncryptedDatabase(folder, backup, passphrase, QDateTime::currentDateTime());
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    QVERIFY(result.error.endsWith(kNothingChanged));
    QCOMPARE(readFile(folder.subjectDatabase()), before);
    QCOMPARE(backupsIn(folder), QStringList());
    QCOMPARE(workFolders(folder), QStringList());
    QVERIFY(!QFileInfo::exists(folder.subjectDatabase() + QStringLiteral("-journal")));
}

// The decrypted copy lies in a private folder beside HOVDB.mdb, never in a shared
// temporary folder, and is gone when the restore is over, whichever way it ends.
void TestPrivacy::decryptedCopyStaysPrivate() {
    hovtest::TestAppFolder app;
    const AppFolder folder = app.folder();
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("e.mdbB"));
    QVERIFY(backupDatabaseEncrypted(folder, backup, kPassphrase, {}, KeyDerivationCost::lightest()).ok);
    for (const bool refused : {false, true}) {
        QStringList seen;
        CopyProgress progress;
        progress.chunkCopied = [&](qint64, qint64) {
            if (!seen.isEmpty())
                return;
            for (const QString& name : workFolders(folder)) {
                const QString work = folder.path() + QLatin1Char('/') + name;
                seen << QString::number(modeOf(work), 8);
                for (const QString& file : QDir(work).entryList(QDir::Files | QDir::Hidden))
                    seen << file + QLatin1Char(' ') +
                                QString::number(modeOf(work + QLatin1Char('/') + file), 8);
            }
        };
        // Refused after the decryption: the safety copy's folder cannot be made.
        if (refused)
            QVERIFY(QDir(folder.backupFolder()).removeRecursively() &&
                    writeFile(folder.backupFolder(), "a file where Back/ would be"));
        ::umask(0);
        const RestoreResult result = restoreEncryptedDatabase(
            folder, backup, kPassphrase, QDateTime::currentDateTime(), progress);
        ::umask(022);
        QCOMPARE(result.ok, !refused);
        QCOMPARE(seen, (QStringList{QStringLiteral("700"), QStringLiteral("HOVDB.mdb 600")}));
        QCOMPARE(workFolders(folder), QStringList());
    }
    QVERIFY(!QDir(QDir::tempPath()).entryList({QStringLiteral(".HOVDB-private.*")}, QDir::Dirs | QDir::Hidden).size());
}

void TestPrivacy::leftoverWorkFoldersRemovedAtStart() {
    hovtest::TestAppFolder app;
    const AppFolder folder = app.folder();
    const QString left = folder.path() + QStringLiteral("/.HOVDB-private.aB3xYz");
    const QString held = folder.path() + QStringLiteral("/.HOVDB-private.Held01");
    const QString other = folder.path() + QStringLiteral("/.HOVDB-private.toolong7");
    for (const QString& d : {left, held, other}) {
        QVERIFY(QDir().mkpath(d + QStringLiteral("/sub")));
        QVERIFY(writeFile(d + QStringLiteral("/HOVDB.mdb"), "plain data"));
    }
    // One a running program works in carries its mark.
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0);
    const QStringList removed = removeLeftoverCopies(folder);
    ::close(fd);
    QCOMPARE(removed, QStringList{left});
    QVERIFY(!QFileInfo::exists(left));
    QVERIFY(QFileInfo::exists(held + QStringLiteral("/HOVDB.mdb")));
    QVERIFY(QFileInfo::exists(other));
}

void TestPrivacy::passphraseHint_data() {
    QTest::addColumn<QString>("passphrase");
    QTest::addColumn<QString>("strength");
    QTest::newRow("short") << "abc" << "ضعيف";
    QTest::newRow("digits only") << "1234567890" << "ضعيف";
    QTest::newRow("one word") << "clinicroom" << "ضعيف";
    QTest::newRow("mixed, 11") << "Clinic-2024" << "متوسط";
    QTest::newRow("Persian words") << "کتاب سبز روي ميز است" << "قوي";
    QTest::newRow("long and mixed") << "blue-7-River-tea-Lamp" << "قوي";
    QTest::newRow("Persian and Latin words") << "پشتيبان سه شنبه ها: blue-7-river" << "قوي";
}

void TestPrivacy::passphraseHint() {
    QFETCH(QString, passphrase);
    QFETCH(QString, strength);
    QVERIFY2(passphraseStrengthHint(passphrase).startsWith(QStringLiteral("قدرت رمز: ") + strength),
             qPrintable(passphraseStrengthHint(passphrase)));
}

void TestPrivacy::backupWindowEncrypts() {
    hovtest::WindowFixture f;
    const AppFolder folder = f.app.folder();
    QVERIFY(registerCode(folder, QStringLiteral("in-backup")));
    QScopedPointer<Frmbackup> w(new Frmbackup(folder));
    w->show();
    const QString target = f.app.path() + QStringLiteral("/e.mdbB");
    w->Text1->setText(target);
    w->ChkEncrypt->setChecked(true);
    // The passphrase question cancelled: nothing written, the window stays.
    f.dialogs.queueSecret(std::nullopt);
    hovtest::pressCopy(w.data(), w->VisualButtonEx2);
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(ends_, 0);
    // Given: asked twice with the strength hint, then the encrypted backup.
    f.dialogs.queueSecret(kPassphrase);
    hovtest::pressCopy(w.data(), w->VisualButtonEx2);
    QCOMPARE(ends_, 1);
    const hovtest::Shown& asked = f.dialogs.shown.at(1);
    QCOMPARE(asked.kind, QStringLiteral("secret"));
    QVERIFY(asked.confirm && asked.strengthHint);
    QCOMPARE(f.dialogs.texts().last(), QStringLiteral("نسخه پشتيبان تهيه گرديد"));
    QVERIFY(isEncryptedBackup(target));
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.mdb"));
    QVERIFY(decryptBackup(target, kPassphrase, plain).ok);
    QVERIFY(checkSubjectDatabase(plain).ok);
    QCOMPARE(hovtest::valueIn(plain, QStringLiteral("SELECT COUNT(*) FROM IDE WHERE Code = 'in-backup'")).toInt(), 1);
    // The standard cost is in its header.
    QCOMPARE(qFromLittleEndian<quint64>(readFile(target).constData() + 16), quint64(3));
    QCOMPARE(qFromLittleEndian<quint64>(readFile(target).constData() + 24), quint64(64) << 20);
    QCOMPARE(workFolders(folder), QStringList());
}

void TestPrivacy::backupWindowRestoresEncrypted() {
    hovtest::WindowFixture f;
    const AppFolder folder = f.app.folder();
    QVERIFY(registerCode(folder, QStringLiteral("in-backup")));
    QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("e.mdbB"));
    QVERIFY(backupDatabaseEncrypted(folder, backup, kPassphrase, {}, KeyDerivationCost::lightest()).ok);
    QVERIFY(SubjectDb(folder).deleteSubject(QStringLiteral("in-backup")) == Lookup::Found);
    const QByteArray before = readFile(folder.subjectDatabase());

    QScopedPointer<Frmbackup> w(new Frmbackup(folder));
    w->show();
    w->Text2->setText(backup);
    // Cancelled; then a wrong passphrase: a clear message, nothing replaced, the window stays.
    f.dialogs.queueYesNo(true);
    f.dialogs.queueSecret(std::nullopt);
    hovtest::pressCopy(w.data(), w->VisualButtonEx3);
    f.dialogs.queueYesNo(true);
    f.dialogs.queueSecret(QStringLiteral("wrong"));
    hovtest::pressCopy(w.data(), w->VisualButtonEx3);
    QCOMPARE(readFile(folder.subjectDatabase()), before);
    QCOMPARE(ends_, 0);
    QCOMPARE(f.dialogs.texts().at(2), QStringLiteral("عدم موفقيت در بازيابي اطلاعات "));
    QCOMPARE(f.dialogs.texts().last(),
             QStringLiteral("اشکال در ايجاد نسخه پشتيباني\nرمز عبور فايل پشتيبان درست نيست\n") +
                 kNothingChanged);
    // The right one.
    f.dialogs.queueYesNo(true);
    f.dialogs.queueSecret(kPassphrase);
    hovtest::pressCopy(w.data(), w->VisualButtonEx3);
    QCOMPARE(ends_, 1);
    QCOMPARE(f.dialogs.texts().last(), QStringLiteral("بازيابي اطلاعات انجام شد"));
    QCOMPARE(SubjectDb(folder).codeExists(QStringLiteral("in-backup")), Lookup::Found);
    const hovtest::Shown& asked = f.dialogs.shown.at(1);
    QVERIFY(!asked.confirm);
    QCOMPARE(workFolders(folder), QStringList());
    QVERIFY(f.dialogs.allAnswersUsed());
}

QTEST_MAIN(TestPrivacy)
#include "test_privacy.moc"
