// The main window: start-up, menu, hints, contact block, leaving through the exit window,
// one running copy.
#include "ui/main/about.h"
#include "ui/main/exitpro.h"
#include "ui/kit/fonts.h"
#include "ui/main/frm1.h"
#include "ui/kit/geometry.h"
#include "ui/kit/navigator.h"
#include "ui/main/singleinstance.h"
#include "ui/main/startup.h"
#include "ui/main/updatewindow.h"
#include "data/subjectdb.h"
#include "tests/support/testsupport.h"
#include "ui/kit/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QHash>
#include <QTest>
#include <QWindow>
#include <QTimer>

using namespace hov;

namespace {

// Names of the two database files that tests edit or damage through f.app.exec, and that error
// texts are checked for; HOVDB.mdb holds the subjects and Theme.adz the clinic settings read at
// start.
const QString kHov = QStringLiteral("HOVDB.mdb");
const QString kTheme = QStringLiteral("Theme.adz");

// Counts fresh main windows and program ends instead of making or doing them.
struct Navigation {
    // Each call the navigator makes to build a fresh main window adds one here; the factory hands
    // back nullptr, so no real window is built.
    int mainWindows = 0;
    int ends = 0;
    // Installs both navigator hooks for as long as this object lives; tests that build it can
    // count hand-overs and program ends without a new window appearing or the process stopping.
    Navigation() {
        nav::setMainWindowFactory([this] {
            ++mainWindows;
            return nullptr;
        });
        nav::setEndProgramHandler([this] { ++ends; });
    }
    // Empties both hooks again; the installed lambdas capture this, so leaving them set would have
    // later calls write into a destroyed object.
    ~Navigation() {
        nav::setMainWindowFactory({});
        nav::setEndProgramHandler({});
    }
};

// Writes one subject with the given code and a placeholder first name through SubjectDb, so the
// subject tables are no longer empty.
void registerSubject(const AppFolder& folder, const QString& code) {
    Subject s;
    s.code = code;
    s.firstName = QStringLiteral("x");
    SubjectDb db(folder);
    QVERIFY(db.registerSubject(s));
}

} // namespace

// Qt Test runs each private slot as a test; a slot named X_data supplies the rows that slot X is
// run once for, read with QFETCH.
class TestFrm1 : public QObject {
    Q_OBJECT

private slots:
    // Runs once before every other slot, so every Frm1 built by a test is built after fonts and
    // the main-window setup are in place.
    void initTestCase() {
        installFonts();
        Frm1::installAsMainWindow();
    }
    void startUpFillsTheWindow();
    void unreadableSettingsAreReportedAtStartUp();
    void hintsCarryTheSubjectTerm_data();
    void hintsCarryTheSubjectTerm();
    void hintAreaFollowsTheMouse();
    void contactBlock_data();
    void contactBlock();
    void menuButtonsDoNothingOnEmptyTables();
    void menuButtonsReportAnUnreadableDatabase_data();
    void menuButtonsReportAnUnreadableDatabase();
    void webButtonsOpenTheirPages();
    void startsWithAnyThemeFile_data();
    void startsWithAnyThemeFile();
    void closeBoxAndExitButtonReachTheSameExitWindow_data();
    void closeBoxAndExitButtonReachTheSameExitWindow();
    void exitWindowKeepsTheProgramRunning();
    void handOverClosesWithoutExitWindow();
    void endingTheProgramClosesWithoutExitWindow();
    void exitWindowLeaveAndStay();
    void exitWindowButtonsActOnPressAndReleaseOnThem();
    void exitWindowCaptionAlternates();
    void aboutIsModalAndAnimated();
    void updateWindowComesFromItsModule();
    void missingUpdateModuleIsNamed();
    void singleInstance();
    void secondCopyShowsWarningAndNoWindow();
    void missingDatabaseFileIsNamed();
    void lockIsPerUser();
    void unreadableSubjectFileIsReportedByTheMenu_data();
    void unreadableSubjectFileIsReportedByTheMenu();
    void unusableDatabaseFileIsRefusedAtStart_data();
    void unusableDatabaseFileIsRefusedAtStart();
    void standardButtonsSpeakPersian();
};

// Settings that cannot be read are reported, not shown as an empty clinic.
void TestFrm1::unreadableSettingsAreReportedAtStartUp() {
    hovtest::WindowFixture f;
    // Renaming the Theme table leaves Theme.adz in place but unreadable as settings, which is the
    // case that must give a message rather than blank labels.
    QVERIFY(f.app.exec(kTheme, QStringLiteral("ALTER TABLE \"Theme\" RENAME TO \"Other\"")));
    Frm1 w(f.app.folder());
    QCOMPARE(f.dialogs.shown.size(), 1);
    QVERIFY(f.dialogs.shown[0].text.startsWith(QStringLiteral("مشخصات کلينيک خوانده نشد.")));
    QVERIFY(f.dialogs.shown[0].text.contains(kTheme));
    QVERIFY(w.SkinLabel1->text().isEmpty());
}

void TestFrm1::startUpFillsTheWindow() {
    hovtest::WindowFixture f;
    // Puts a known clinic name into the settings so the title label can be compared with it.
    QVERIFY(f.app.exec(kTheme, QStringLiteral("UPDATE \"Theme\" SET \"Name\" = 'كلينيك آرامش'")));
    Frm1 w(f.app.folder());
    QCOMPARE(w.windowTitle(), QStringLiteral("HOV"));
    // Size and position are compared through pxSize and pxPoint, the same conversion helpers used
    // for the exit window below.
    QCOMPARE(w.size(), pxSize(10215, 8535));
    QCOMPARE(w.pos(), pxPoint(2085, 745));
    QCOMPARE(w.layoutDirection(), Qt::RightToLeft);
    QCOMPARE(w.SkinLabel9->text(), QStringLiteral("HOV 2.1"));
    QCOMPARE(w.SkinLabel1->text(), QStringLiteral("كلينيك آرامش"));
    // The clock label is fed from the fixture's clock, which stands at 09:05:07 when the fixture
    // is built.
    QCOMPARE(w.SkinLabel6->text(), QStringLiteral("09:05:07"));
    QCOMPARE(w.SkinLabel6->toolTip(), QStringLiteral("اگر ساعت دقيق نباشد ساعت سيستم خود را تنظيم کنيد"));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    // Captions and buttons are paired by index, so the two lists of ten must stay in the same
    // order.
    const QStringList captions{QStringLiteral("ثبت نام آزمودني"), QStringLiteral("اجراي تست"),
                               QStringLiteral("کليد گذاري"), QStringLiteral("نمايش کد آزمودني"),
                               QStringLiteral("ماشين حساب"), QStringLiteral("تنظيمات"),
                               QStringLiteral("پاسخنامه"), QStringLiteral("درباره ما"),
                               QStringLiteral("بروز رساني"), QStringLiteral("خروج")};
    const QList<QPushButton*> buttons{w.Command1, w.Command2,  w.Command3,  w.Command4,  w.Command5,
                                      w.Command9, w.Command13, w.Command14, w.Command17, w.Command6};
    for (int i = 0; i < buttons.size(); ++i)
        QCOMPARE(buttons[i]->text(), captions[i]);
    // The clock follows the clock.
    f.clock.time = f.clock.time.addSecs(61);
    // 09:05:07 plus 61 seconds is 09:06:08; QTRY retries for up to 3000 ms so the window's own
    // periodic refresh has time to pick up the new time.
    QTRY_COMPARE_WITH_TIMEOUT(w.SkinLabel6->text(), QStringLiteral("09:06:08"), 3000);
}

void TestFrm1::hintsCarryTheSubjectTerm_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("hint");
    // The subject term is stored in Theme column T11 (set at the top of the test), and three of
    // the hints are built around it.
    const QString t = QStringLiteral("شماره پرونده");
    QTest::newRow("Command1") << "Command1" << QStringLiteral(" شما بايد هر آزمودني را ابتدا ثبت نام کرده و سپس روي دکمه اجراي تست کليک کرده و ") + t + QStringLiteral(" را وارد کنيد");
    QTest::newRow("Command2") << "Command2" << QStringLiteral(" جهت پاسخ دادن به سؤالها روي اين دکمه کليک کنيد و  ") + t + QStringLiteral(" مورد نظر را وارد کنيد");
    QTest::newRow("Command3") << "Command3" << QStringLiteral(" جهت کليد گذاري و محاسبه نتيجه تست روي اين دکمه کليک مي کنيد");
    QTest::newRow("Command4") << "Command4" << QStringLiteral(" درصورتيکه ") + t + QStringLiteral(" را فراموش کرده ايد با کليک بر روي  اين قسمت مي توانيد آن را بدست بياوريد. همچنين براي حذف آزمودني به اين قسمت مراجه نمائيد");
    QTest::newRow("Command9") << "Command9" << QStringLiteral("با کليک بر روي اين دکمه شمامي توانيد:1- تم برنامه را عوض کنيد 2- نام و آدرس کلينيک و ساير اطلاعات را وارد کنيد");
    QTest::newRow("Command17") << "Command17" << QStringLiteral(" ابتدا سيستم را به اينترنت وصل نموده سپس جهت بروز رساني نرم افزار به اين قسمت مراجعه نماييد");
    // A null QString marks a button whose hint is empty; the hint area test relies on Command5
    // being such a button.
    QTest::newRow("Command5 has none") << "Command5" << QString();
    QTest::newRow("Command6 has none") << "Command6" << QString();
}

void TestFrm1::hintsCarryTheSubjectTerm() {
    QFETCH(QString, button);
    QFETCH(QString, hint);
    hovtest::WindowFixture f;
    // Setting T11 makes both the hints and the Command4 caption carry this term.
    QVERIFY(f.app.exec(kTheme, QStringLiteral("UPDATE \"Theme\" SET \"T11\" = 'شماره پرونده'")));
    Frm1 w(f.app.folder());
    // Maps each data row's name to its button; the contains check turns a misspelled row into a
    // failure rather than a comparison against a null pointer.
    const QHash<QString, QPushButton*> menu{
        {QStringLiteral("Command1"), w.Command1}, {QStringLiteral("Command2"), w.Command2},
        {QStringLiteral("Command3"), w.Command3}, {QStringLiteral("Command4"), w.Command4},
        {QStringLiteral("Command5"), w.Command5}, {QStringLiteral("Command6"), w.Command6},
        {QStringLiteral("Command9"), w.Command9}, {QStringLiteral("Command17"), w.Command17}};
    QVERIFY(menu.contains(button));
    QCOMPARE(w.hintFor(menu.value(button)), hint);
    // The roster caption is built from the same term.
    QCOMPARE(w.Command4->text(), QStringLiteral("نمايش شماره پرونده"));
}

void TestFrm1::hintAreaFollowsTheMouse() {
    hovtest::WindowFixture f;
    Frm1 w(f.app.folder());
    w.show();
    // Hover events only reach a window that is mapped, so the test waits for it to be exposed
    // before moving the mouse.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.SkinLabel2->isHidden());
    hovtest::hoverOver(w.Command3);
    QVERIFY(w.SkinLabel2->isVisible());
    QCOMPARE(w.SkinLabel2->text(), w.hintFor(w.Command3));
    // A button without a hint leaves the label as it is.
    hovtest::hoverOver(w.Command5);
    QCOMPARE(w.SkinLabel2->text(), w.hintFor(w.Command3));
    // A point near the bottom-left corner is over the window itself and not over any button; there
    // the label is both hidden and emptied.
    hovtest::hoverOver(&w, QPoint(5, w.height() - 5));
    QVERIFY(w.SkinLabel2->isHidden());
    QVERIFY(w.SkinLabel2->text().isEmpty());
}

void TestFrm1::contactBlock_data() {
    // set is a fragment for an UPDATE ... SET statement, block the text expected from it.
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("block");
    QTest::newRow("all empty") << QString() << QString();
    // Each non-empty field among T1 to T6 appears in column order, followed by CRLF.
    QTest::newRow("only T4") << QStringLiteral("\"T4\" = 'www.clinic.ir'") << QStringLiteral("www.clinic.ir\r\n");
    QTest::newRow("T1, T6 and a null T3")
        << QStringLiteral("\"T1\" = 'a@b.ir', \"T3\" = NULL, \"T6\" = '021-555'")
        << QStringLiteral("a@b.ir\r\n021-555\r\n");
    QTest::newRow("all six")
        << QStringLiteral("\"T1\"='1',\"T2\"='2',\"T3\"='3',\"T4\"='4',\"T5\"='5',\"T6\"='6'")
        << QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
}

void TestFrm1::contactBlock() {
    QFETCH(QString, set);
    QFETCH(QString, block);
    hovtest::WindowFixture f;
    // The empty row skips the UPDATE, since "UPDATE "Theme" SET " with nothing after it is not a
    // valid statement.
    if (!set.isEmpty())
        QVERIFY(f.app.exec(kTheme, QStringLiteral("UPDATE \"Theme\" SET ") + set));
    Frm1 w(f.app.folder());
    QCOMPARE(Frm1::contactBlock(w.clinic()), block);
    // The same text must come from the window's loaded clinic and from a fresh SettingsDb load, so
    // contactBlock depends only on the record it is given.
    QCOMPARE(Frm1::contactBlock(*SettingsDb(f.app.folder()).load()), block);
}

void TestFrm1::menuButtonsDoNothingOnEmptyTables() {
    hovtest::WindowFixture f;
    // Installed so that a button which tried to hand over to a new main window would only be
    // counted, not shown.
    Navigation navigation;
    Frm1 w(f.app.folder());
    w.show();
    for (QPushButton* b : {w.Command2, w.Command3, w.Command4})
        b->click();
    QVERIFY(f.dialogs.shown.isEmpty());
    QVERIFY(w.isVisible());
    // Any visible top-level window other than the main one, for example a form opened by a button,
    // would break the expectation that the buttons do nothing.
    const QWidgetList tops = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(tops.begin(), tops.end(),
                           [](QWidget* t) {
                               return t->isVisible() && t->objectName() != QLatin1String("Frm1");
                           }),
             0);

    // A subject whose Answer3 row is gone: the roster button still does nothing.
    registerSubject(f.app.folder(), QStringLiteral("1"));
    // Deleting the rows keeps the Answer3 table readable, so this stays an empty case; dropping
    // the table, as in the later menu test, is reported instead.
    QVERIFY(f.app.exec(kHov, QStringLiteral("DELETE FROM \"Answer3\"")));
    w.Command4->click();
    QVERIFY(f.dialogs.shown.isEmpty());
}

void TestFrm1::menuButtonsReportAnUnreadableDatabase_data() {
    QTest::addColumn<QString>("button");
    // Row names match the buttons' object names, which the test uses to find them with findChild.
    for (const char* name : {"Command2", "Command3", "Command4"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// A subject database that is there but cannot be opened is not an empty one.
void TestFrm1::menuButtonsReportAnUnreadableDatabase() {
    QFETCH(QString, button);
    hovtest::WindowFixture f;
    Navigation navigation;
    // 4096 'x' bytes over the subject database leave a file that exists but cannot be opened as a
    // database.
    QFile junk(f.app.folder().subjectDatabase());
    QVERIFY(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    Frm1 w(f.app.folder());
    w.show();
    w.findChild<QPushButton*>(button)->click();
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown[0].kind, QStringLiteral("message"));
    // The single message must name HOVDB.mdb, and the main window stays open afterwards.
    QVERIFY(f.dialogs.shown[0].text.contains(kHov));
    QVERIFY(w.isVisible());
}

void TestFrm1::webButtonsOpenTheirPages() {
    hovtest::WindowFixture f;
    Frm1 w(f.app.folder());
    w.show();
    w.CmdHelp->click();
    w.Command11->click();
    w.Cmandkanal->click();
    // The picture is not a button, so it is clicked with a mouse event rather than click().
    QTest::mouseClick(w.Picture1, Qt::LeftButton);
    // Six URLs in all: one from each of the three buttons in click order, then three from the
    // picture.
    QCOMPARE(f.shell.urls.size(), 6);
    QVERIFY(f.shell.urls[0].endsWith(QStringLiteral("/discussions.html")));
    QVERIFY(f.shell.urls[1].endsWith(QStringLiteral("/Soft/soft-list2.pdf")));
    QVERIFY(f.shell.urls[2].contains(QStringLiteral("t.me")));
    // The three URLs from the picture must all differ; only their count is checked, not their
    // text.
    QCOMPARE(QSet<QString>(f.shell.urls.begin() + 3, f.shell.urls.end()).size(), 3);
    QCOMPARE(w.CmdHelp->toolTip(), QStringLiteral("براي مشاهده اين قسمت بايد به اينترنت کانکت شويد"));
    QCOMPARE(w.Picture1->toolTip(), QStringLiteral("جهت ورود به سايت کليک کنيد"));
}

void TestFrm1::startsWithAnyThemeFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("themed");
    // Only a readable "5" selects a skin; a missing file, unreadable bytes and "60" must all fall
    // back to the default skin.
    QTest::newRow("5") << QByteArray("5\r\n") << true;
    QTest::newRow("missing") << QByteArray("-") << false;
    QTest::newRow("garbage") << QByteArray("\x01\x02zz") << false;
    QTest::newRow("60") << QByteArray("60\r\n") << false;
}

void TestFrm1::startsWithAnyThemeFile() {
    QFETCH(QByteArray, content);
    QFETCH(bool, themed);
    hovtest::WindowFixture f;
    const AppFolder folder = f.app.folder();
    // Removed first so that the "-" row starts with no skin number file at all.
    QFile::remove(folder.skinNumberFile());
    if (content != "-") {
        QFile file(folder.skinNumberFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    Frm1 w(folder);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The expected colour is worked out through the same loaders, so the test does not depend on
    // any particular skin colour.
    const QColor expected = themed ? loadSkin(folder, 5).window : defaultSkin().window;
    QCOMPARE(w.palette().color(QPalette::Window), expected);
}

void TestFrm1::closeBoxAndExitButtonReachTheSameExitWindow_data() {
    QTest::addColumn<bool>("byButton");
    QTest::newRow("Command6") << true;
    QTest::newRow("close box") << false;
}

void TestFrm1::closeBoxAndExitButtonReachTheSameExitWindow() {
    QFETCH(bool, byButton);
    hovtest::WindowFixture f;
    Navigation navigation;
    // Built on the heap because closing the window destroys it; the QPointer turns null once that
    // has happened.
    auto* w = new Frm1(f.app.folder());
    QPointer<Frm1> guard(w);
    QPointer<QWidget> exit;
    // Stores the exit window the main window announces; a QPointer drops to null if that window is
    // destroyed, so the later checks show it outlived the main window.
    connect(w, &Frm1::exitWindowShown, this, [&](QWidget* e) { exit = e; });
    w->show();
    if (byButton)
        w->Command6->click();
    else
        w->close();
    // Waits until the main window has been destroyed, whichever way it was closed.
    QTRY_VERIFY(!guard);
    QVERIFY(exit);
    QVERIFY(exit->isVisible());
    QCOMPARE(exit->pos(), pxPoint(5000, 1500));
    QCOMPARE(exit->size(), pxSize(4275, 3075));
    // Closing the main window does not end the program by itself; only the exit window's own
    // choices do.
    QCOMPARE(navigation.ends, 0);
    // Deleted here so the exit window does not stay on screen into the next test.
    delete exit;
}

// The exit window is all that is left on screen once the main window has gone; the
// program must go on running under it until one of its own ways out is taken.
void TestFrm1::exitWindowKeepsTheProgramRunning() {
    hovtest::WindowFixture f;
    Navigation navigation;
    auto* w = new Frm1(f.app.folder());
    QPointer<QWidget> exit;
    connect(w, &Frm1::exitWindowShown, this, [&](QWidget* e) { exit = e; });
    w->show();
    // Both actions are queued so that they run inside the event loop started below.
    QTimer::singleShot(0, w->Command6, &QPushButton::click);
    QTimer::singleShot(500, [] { QApplication::exit(7); });
    // exec only returns 7 if the timer's exit(7) ended the loop; had the program quit when the
    // main window closed, it would have returned earlier with another code.
    QCOMPARE(QApplication::exec(), 7);
    QVERIFY(exit);
    QVERIFY(exit->isVisible());
    delete exit;
}

void TestFrm1::handOverClosesWithoutExitWindow() {
    hovtest::WindowFixture f;
    Navigation navigation;
    auto* w = new Frm1(f.app.folder());
    bool exitShown = false;
    connect(w, &Frm1::exitWindowShown, this, [&] { exitShown = true; });
    w->show();
    // Closing for a hand-over must not raise the exit window.
    w->closeForHandOver();
    QVERIFY(!exitShown);
}

void TestFrm1::endingTheProgramClosesWithoutExitWindow() {
    hovtest::WindowFixture f;
    auto* w = new Frm1(f.app.folder());
    QPointer<Frm1> guard(w);
    bool exitShown = false;
    connect(w, &Frm1::exitWindowShown, this, [&] { exitShown = true; });
    w->show();
    // What the real ending does, with the main window still open (the update window).
    nav::setEndProgramHandler([] { QApplication::closeAllWindows(); });
    nav::endProgram();
    nav::setEndProgramHandler({});
    // The main window must be destroyed by the close, and with no exit window announced.
    QTRY_VERIFY(!guard);
    QVERIFY(!exitShown);
}

void TestFrm1::exitWindowLeaveAndStay() {
    hovtest::WindowFixture f;
    Navigation navigation;
    {
        // Held in a block so this stack instance is destroyed before the heap-allocated one below
        // is shown.
        Exitpro exit;
        exit.show();
        QCOMPARE(exit.Label1->text(), QStringLiteral("آيا براي خروج از برنامه اطمينان داريد"));
        QVERIFY(!exit.Check1->isChecked());
        QVERIFY(exit.k1->isVisible() && !exit.k2->isVisible());
        // Hovering k1 brings up k2; moving the pointer back over the window restores k1 alone.
        hovtest::hoverOver(exit.k1);
        QVERIFY(exit.k2->isVisible());
        hovtest::hoverOver(&exit);
        QVERIFY(exit.k1->isVisible() && !exit.k2->isVisible());
        // The leave button asks the navigator to end the program, counted by Navigation as one
        // end.
        QTest::mouseClick(exit.k1, Qt::LeftButton);
        QCOMPARE(navigation.ends, 1);
        // Escape as the operator presses it: to whatever has the keyboard.
        QVERIFY(QTest::qWaitForWindowActive(&exit));
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->window(), &exit);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(navigation.ends, 2);
    }
    // The stay button asks for a fresh main window and then the exit window destroys itself, which
    // the guard shows.
    auto* exit = new Exitpro;
    QPointer<Exitpro> guard(exit);
    exit->show();
    QTest::mouseClick(exit->c1, Qt::LeftButton);
    QCOMPARE(navigation.mainWindows, 1);
    QCOMPARE(navigation.ends, 2);
    QTRY_VERIFY(!guard);
}

// A press that starts or ends off a picture button (the operator changing their mind and
// sliding away, or dragging onto it) does nothing; press and release on it act.
void TestFrm1::exitWindowButtonsActOnPressAndReleaseOnThem() {
    hovtest::WindowFixture f;
    Navigation navigation;
    auto* exit = new Exitpro;
    QPointer<Exitpro> guard(exit);
    exit->show();
    QVERIFY(QTest::qWaitForWindowExposed(exit));
    // Through the window, as the system delivers them: the release goes to the widget that
    // took the press, wherever the pointer is.
    QWindow* window = exit->windowHandle();
    // Centres of a plain label and of the two picture buttons, in the exit window's coordinates.
    const QPoint background = exit->Label1->geometry().center();
    const QPoint leave = exit->k1->geometry().center();
    const QPoint stay = exit->c1->geometry().center();
    // Press, move and release are sent to the window handle, so Qt delivers them to widgets as it
    // does real input.
    auto pressAndRelease = [window](QPoint from, QPoint to) {
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        QTest::mouseMove(window, to);
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    };

    // Five moves that start or end away from the button they pressed; none may end the program,
    // ask for a main window or close the exit window.
    pressAndRelease(leave, background);
    pressAndRelease(background, leave);
    pressAndRelease(stay, leave);
    pressAndRelease(leave, stay);
    pressAndRelease(stay, background);
    QCOMPARE(navigation.ends, 0);
    QCOMPARE(navigation.mainWindows, 0);
    QVERIFY(guard);

    // A release 3 by 2 pixels from where the press landed still lies on the leave button, so it
    // acts.
    pressAndRelease(leave, leave + QPoint(3, 2));
    QCOMPARE(navigation.ends, 1);
    pressAndRelease(stay, stay);
    QCOMPARE(navigation.mainWindows, 1);
    QTRY_VERIFY(!guard);
}

void TestFrm1::exitWindowCaptionAlternates() {
    Exitpro exit;
    exit.show();
    QSet<QString> seen;
    // About every half second; a busy machine may make it slower.
    const QString first = QStringLiteral(" تهيه نسخه پشتيبان");
    const QString second = QStringLiteral("پشتيبان گيري");
    // Samples every 150 ms for up to 40 rounds (about 6 s), stopping as soon as both captions have
    // been seen.
    for (int i = 0; i < 40 && !(seen.contains(first) && seen.contains(second)); ++i) {
        QTest::qWait(150);
        seen.insert(exit.Check1->text());
    }
    QVERIFY(seen.contains(first));
    QVERIFY(seen.contains(second));
}

void TestFrm1::aboutIsModalAndAnimated() {
    hovtest::WindowFixture f;
    Frm1 w(f.app.folder());
    w.show();
    QColor before;
    // The About box runs its own modal loop inside the click below, so its check has to come from
    // a timer set beforehand.
    QTimer::singleShot(100, [&] {
        auto* about = qobject_cast<About*>(QApplication::activeModalWidget());
        QVERIFY(about);
        // Takes the first caption's text colour, then waits up to 3 s for the animation to change
        // it.
        before = about->captions.front()->palette().color(QPalette::WindowText);
        QTRY_VERIFY_WITH_TIMEOUT(
            about->captions.front()->palette().color(QPalette::WindowText) != before, 3000);
        // Accepting ends the modal loop so the click returns.
        about->accept();
    });
    w.Command14->click();
    // A valid colour shows the timer did run inside the About box.
    QVERIFY(before.isValid());
}

// The update window is loaded on first use from its module, and works with the program's own
// seams and navigator: its close button is the dialog's, and it ends as a modal window of ours.
void TestFrm1::updateWindowComesFromItsModule() {
    hovtest::WindowFixture f;
    // Points the opener at the module in the build's application folder; it is reset at the end so
    // later tests go back to the default opener.
    setUpdateWindowOpener(updateWindowModule(QStringLiteral(HOV_APP_DIR)));
    Frm1 w(f.app.folder());
    w.show();
    for (int round = 0; round < 2; ++round) { // loaded once, opened twice
        QString shownClass;
        // The update window is modal, so it is inspected and closed from a timer set before each
        // click.
        QTimer::singleShot(100, [&] {
            QWidget* update = QApplication::activeModalWidget();
            QVERIFY(update);
            shownClass = QString::fromLatin1(update->metaObject()->className());
            // Closed through its own Command2 button, which must exist in the loaded window.
            auto* close = update->findChild<QPushButton*>(QStringLiteral("Command2"));
            QVERIFY(close);
            close->click();
        });
        w.Command17->click();
        // The class name shows the window came from the module; the second round opens it again
        // without reloading.
        QCOMPARE(shownClass, QStringLiteral("hov::FrmUpdate"));
    }
    QVERIFY(f.dialogs.shown.isEmpty());
    setUpdateWindowOpener({});
}

void TestFrm1::missingUpdateModuleIsNamed() {
    hovtest::WindowFixture f;
    // An empty temporary folder has no update module, so loading fails.
    QTemporaryDir empty;
    setUpdateWindowOpener(updateWindowModule(empty.path()));
    Frm1 w(f.app.folder());
    w.show();
    w.Command17->click();
    // The opener is reset before the checks so a failing comparison cannot leave it installed for
    // later tests.
    setUpdateWindowOpener({});
    QCOMPARE(f.dialogs.shown.size(), 1);
    // The message names the full module path it tried, and the loader's own error goes into the
    // details.
    QVERIFY(f.dialogs.shown.front().text.contains(empty.path() + QStringLiteral("/hov_update_window.so")));
    QVERIFY(!f.dialogs.shown.front().details.isEmpty());
    QVERIFY(w.isVisible());
}

void TestFrm1::singleInstance() {
    QTemporaryDir dir;
    const QString lock = dir.path() + QStringLiteral("/HOV-480.lock");
    {
        SingleInstance first(lock);
        QVERIFY(first.acquire());
        SingleInstance second(lock);
        // A second holder of the same path is refused while the first lives.
        QVERIFY(!second.acquire());
    }
    // Both holders were destroyed at the end of the block, so the lock can be taken again.
    SingleInstance afterwards(lock);
    QVERIFY(afterwards.acquire());
}

// The lock is the user's own: another user's copy (another runtime folder) does not block
// this one, a second copy of the same user is still refused.
void TestFrm1::lockIsPerUser() {
    // The variable is saved and put back so later tests see the real runtime folder.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir userA;
    QTemporaryDir userB;
    for (const QTemporaryDir* d : {&userA, &userB})
        QFile::setPermissions(d->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", userA.path().toUtf8());
    const QString pathA = SingleInstance::defaultLockPath();
    qputenv("XDG_RUNTIME_DIR", userB.path().toUtf8());
    const QString pathB = SingleInstance::defaultLockPath();
    qputenv("XDG_RUNTIME_DIR", saved);
    // With a runtime folder set, the default lock file is placed directly inside it.
    QCOMPARE(QFileInfo(pathA).absolutePath(), QFileInfo(userA.path()).absoluteFilePath());
    QVERIFY(pathA != pathB);
    SingleInstance a(pathA);
    QVERIFY(a.acquire());
    SingleInstance b(pathB);
    QVERIFY(b.acquire());
    SingleInstance secondA(pathA);
    QVERIFY(!secondA.acquire());
}

// A database file that is there but unusable is refused at start, like a missing one:
// the operator hears which file, in Persian; the driver's words are only the details.
void TestFrm1::unusableDatabaseFileIsRefusedAtStart_data() {
    // damage is either garbage, empty, or an SQL statement run against the named file.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("damage");
    QTest::newRow("HOVDB.mdb garbage") << "HOVDB.mdb" << "garbage";
    QTest::newRow("HOVDB.mdb empty") << "HOVDB.mdb" << "empty";
    QTest::newRow("HOVDB.mdb without Answer2") << "HOVDB.mdb" << "DROP TABLE \"Answer2\"";
    QTest::newRow("Theme.adz without Theme") << "Theme.adz" << "DROP TABLE \"Theme\"";
    QTest::newRow("dab.adz garbage") << "dab.adz" << "garbage";
}

void TestFrm1::unusableDatabaseFileIsRefusedAtStart() {
    QFETCH(QString, file);
    QFETCH(QString, damage);
    hovtest::WindowFixture f;
    Navigation navigation;
    const QString path = f.app.path() + QLatin1Char('/') + file;
    // garbage writes 4096 'x' bytes; empty leaves the file truncated to nothing.
    if (damage == QLatin1String("garbage") || damage == QLatin1String("empty")) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (damage == QLatin1String("garbage"))
            out.write(QByteArray(4096, 'x'));
    } else {
        QVERIFY(f.app.exec(file, damage));
    }
    QTemporaryDir dir;
    // runProgram returns 1 when a database file is refused, before any window is built.
    QCOMPARE(runProgram(f.app.folder(), dir.path() + QStringLiteral("/l.lock")), 1);
    QCOMPARE(f.dialogs.shown.size(), 1);
    const hovtest::Shown& shown = f.dialogs.shown[0];
    QCOMPARE(shown.caption, QStringLiteral("خطا"));
    QVERIFY(shown.text.contains(file));
    // The message names the file and the program's folder in native form.
    QVERIFY(shown.text.contains(QDir::toNativeSeparators(f.app.path())));
    // Persian only: the driver's English stays in the details.
    static const QRegularExpression english(QStringLiteral("[A-Za-z]{3,}"));
    QString withoutNames = shown.text;
    withoutNames.remove(file).remove(QDir::toNativeSeparators(f.app.path()));
    for (const QString& table : {QStringLiteral("Answer2"), QStringLiteral("Theme"), QStringLiteral("IDE")})
        withoutNames.remove(table);
    QVERIFY2(!withoutNames.contains(english), qPrintable(shown.text));
    // No main window may have been asked for.
    QCOMPARE(navigation.mainWindows, 0);
}

// A subject file that became unreadable after the start: "اجراي تست", "کليد گذاري" and the
// roster button say so in Persian, naming the file, instead of doing nothing.
void TestFrm1::unreadableSubjectFileIsReportedByTheMenu_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("test") << "Command2";
    QTest::newRow("scoring") << "Command3";
    QTest::newRow("roster") << "Command4";
}

void TestFrm1::unreadableSubjectFileIsReportedByTheMenu() {
    QFETCH(QString, button);
    hovtest::WindowFixture f;
    Navigation navigation;
    // The subject exists before the window opens, so the later failure comes from the damaged file
    // and not from empty tables.
    registerSubject(f.app.folder(), QStringLiteral("1"));
    Frm1 w(f.app.folder());
    w.show();
    // Dropping Answer3 after start leaves the file unreadable for the menu actions.
    QVERIFY(f.app.exec(QStringLiteral("HOVDB.mdb"), QStringLiteral("DROP TABLE \"Answer3\"")));
    auto* b = w.findChild<QPushButton*>(button);
    QVERIFY(b);
    b->click();
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown[0].kind, QStringLiteral("message"));
    QCOMPARE(f.dialogs.shown[0].caption, QStringLiteral("خطا"));
    QVERIFY(f.dialogs.shown[0].text.contains(QStringLiteral("HOVDB.mdb")));
    // The message names both the file and the missing table.
    QVERIFY(f.dialogs.shown[0].text.contains(QStringLiteral("Answer3")));
    QVERIFY(w.isVisible());
}

void TestFrm1::secondCopyShowsWarningAndNoWindow() {
    hovtest::WindowFixture f;
    Navigation navigation;
    QTemporaryDir dir;
    const QString lock = dir.path() + QStringLiteral("/HOV-480.lock");
    // A lock left by a copy that crashed (its process is gone) does not block.
    {
        QFile stale(lock);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // Written into the lock file before the real holder below takes it.
        stale.write("2147483000\nHOV-480\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    SingleInstance running(lock);
    // The stale file does not stop this holder from taking the lock.
    QVERIFY(running.acquire());
    // With the lock held, runProgram returns 0 after the warning, building no main window.
    QCOMPARE(runProgram(f.app.folder(), lock), 0);
    QCOMPARE(f.dialogs.shown.size(), 1);
    // Caption and text are compared exactly as they are shown.
    QCOMPARE(f.dialogs.shown[0].caption, QStringLiteral("Warnnig"));
    QCOMPARE(f.dialogs.shown[0].text, QStringLiteral("برنامه در حال اجراست"));
    QCOMPARE(f.dialogs.lastIcon, Dialogs::Icon::Information);
    QCOMPARE(navigation.mainWindows, 0);
}

void TestFrm1::missingDatabaseFileIsNamed() {
    hovtest::WindowFixture f;
    Navigation navigation;
    // Removing the norms database is what makes the start fail.
    QVERIFY(QFile::remove(f.app.folder().normsDatabase()));
    // A copy of the clinic's data that a kill in the middle of a restore left behind goes
    // at start, whatever the start finds afterwards.
    const QString leftover = f.app.path() + QStringLiteral("/.HOVDB.mdb.k1LLed");
    // A leftover copy named as a killed restore leaves it, which the start must delete even though
    // it then refuses to run.
    QVERIFY(QFile::copy(f.app.folder().subjectDatabase(), leftover));
    QTemporaryDir dir;
    QCOMPARE(runProgram(f.app.folder(), dir.path() + QStringLiteral("/l.lock")), 1);
    QVERIFY(!QFileInfo::exists(leftover));
    QCOMPARE(f.dialogs.shown.size(), 1);
    QVERIFY(f.dialogs.shown[0].text.contains(QStringLiteral("dab.adz")));
    QVERIFY(f.dialogs.shown[0].text.contains(QDir::toNativeSeparators(f.app.path())));
    QCOMPARE(navigation.mainWindows, 0);
    // The start does not recreate the missing file.
    QVERIFY(!QFile::exists(f.app.folder().normsDatabase()));
}

// The standard buttons of every message box (OK, Yes, No, Show Details...) in Persian, from
// Qt's own translations, which the test command installs.
void TestFrm1::standardButtonsSpeakPersian() {
    QVERIFY(installPersianTranslations());
    for (const char* text : {"OK", "&Yes", "&No", "Cancel"}) {
        // The standard buttons' texts live under the QPlatformTheme context; translate returns the
        // English text when no translation is found.
        const QString shown = QCoreApplication::translate("QPlatformTheme", text);
        // Any character in U+0600 to U+06FF shows the text came from the Persian translation.
        QVERIFY2(shown.contains(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]"))),
                 qPrintable(shown));
    }
}

// QTEST_MAIN builds the application and runs every test slot; the moc include is needed because
// the Q_OBJECT class is defined in this file.
QTEST_MAIN(TestFrm1)
#include "test_frm1.moc"
