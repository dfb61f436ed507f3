// The helpers every window shares: the digits-only key guard, the self-closing
// notice and the theme.
#include "ui/kit/controls.h"
#include "ui/kit/fonts.h"
#include "ui/kit/geometryfit.h"
#include "ui/kit/keyguard.h"
#include "ui/kit/realdialogs.h"
#include "tests/support/testsupport.h"
#include "ui/kit/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLocale>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace hov;

// Each private slot runs as one QtTest test, and a slot ending in _data supplies the rows that the
// same-named test reads with QFETCH, once per row.
class TestHelpers : public QObject {
    Q_OBJECT

private slots:
    void guardAcceptsDigitsBackspaceEnter_data();
    void guardAcceptsDigitsBackspaceEnter();
    void guardRefusesOtherKeys_data();
    void guardRefusesOtherKeys();
    void guardPassesEscapeToTheWindow();
    void codeBoxesTakePersianDigitsAsAscii();
    void timeTextFollowsTheLocale_data();
    void timeTextFollowsTheLocale();
    void enterPressesAFocusedButtonOnce_data();
    void enterPressesAFocusedButtonOnce();
    void noticeClosesItselfAfterASecond();
    void twoNoticesEachCloseASecondAfterTheirOwn();
    void noticeClosedEarlyLeavesNothingBehind();
    void choiceBoxAnswersByKeyAndButton_data();
    void choiceBoxAnswersByKeyAndButton();
    void themeNumberFile_data();
    void themeNumberFile();
    void skinFilesAreDistinctAndReadable();
    void parseSkinRejectsGarbage();
    void boxLinesWithoutLettersRunRightToLeft_data();
    void boxLinesWithoutLettersRunRightToLeft();
    void placeholderStandsApartFromTypedText();
    void programShrinksOnlyWhereTheLargestWindowDoesNotFit_data();
    void programShrinksOnlyWhereTheLargestWindowDoesNotFit();
    void windowMovesOnlyAsFarAsItMust_data();
    void windowMovesOnlyAsFarAsItMust();
};

// Each character of "typed" is sent as a separate key, with '\b' standing for Backspace and '\r'
// for Return, so "12\b" types 1 and 2 and then deletes the 2, leaving "1".
void TestHelpers::guardAcceptsDigitsBackspaceEnter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("digits") << QStringLiteral("0123456789") << QStringLiteral("0123456789");
    QTest::newRow("persian digits") << QStringLiteral("۰۱۲۳۴۵۶۷۸۹") << QStringLiteral("0123456789");
    QTest::newRow("arabic-indic digits") << QStringLiteral("٠١٢٣٤٥٦٧٨٩") << QStringLiteral("0123456789");
    QTest::newRow("mixed") << QStringLiteral("۱2٣") << QStringLiteral("123");
    QTest::newRow("backspace") << QStringLiteral("12\b") << QStringLiteral("1");
    QTest::newRow("enter") << QStringLiteral("7\r") << QStringLiteral("7");
}

// A refused key would show up as a beep or a notice in the fixture, so all three checks together
// prove every key of the row was accepted and nothing else happened.
void TestHelpers::guardAcceptsDigitsBackspaceEnter() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    hovtest::WindowFixture f;
    QLineEdit edit;
    DigitsOnlyGuard::install(&edit);
    for (const QChar c : typed) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(&edit, Qt::Key_Backspace);
        else if (c == QLatin1Char('\r'))
            QTest::keyClick(&edit, Qt::Key_Return);
        else
            hovtest::typeText(&edit, QString(c));
    }
    QCOMPARE(edit.text(), expected);
    QCOMPARE(f.shell.beeps, 0);
    QVERIFY(f.dialogs.shown.isEmpty());
}

// A row with key 0 types its text; any other row presses the key with its modifiers, which covers
// keys such as Ctrl+V and Delete that produce no text.
void TestHelpers::guardRefusesOtherKeys_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("latin letter") << QStringLiteral("a") << 0 << 0;
    QTest::newRow("superscript two") << QStringLiteral("²") << 0 << 0;
    QTest::newRow("persian percent") << QStringLiteral("٪") << 0 << 0;
    QTest::newRow("persian letter") << QStringLiteral("ب") << 0 << 0;
    QTest::newRow("blank") << QStringLiteral(" ") << 0 << 0;
    QTest::newRow("minus") << QStringLiteral("-") << 0 << 0;
    QTest::newRow("ctrl+v") << QString() << int(Qt::Key_V) << int(Qt::ControlModifier);
    QTest::newRow("delete") << QString() << int(Qt::Key_Delete) << 0;
    QTest::newRow("escape") << QString() << int(Qt::Key_Escape) << 0;
}

// The field starts as "12" and must still read "12" afterwards, with exactly one beep and one
// digits-only notice for the single refused key.
void TestHelpers::guardRefusesOtherKeys() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    hovtest::WindowFixture f;
    QLineEdit edit;
    edit.setText(QStringLiteral("12"));
    DigitsOnlyGuard::install(&edit);
    // With the cursor at 0, a Delete that got through would remove the '1', so an unchanged text
    // shows it was stopped.
    edit.setCursorPosition(0); // where Delete would take a digit
    if (key)
        QTest::keyClick(&edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    else
        hovtest::typeText(&edit, typed);
    QCOMPARE(edit.text(), QStringLiteral("12"));
    QCOMPARE(f.shell.beeps, 1);
    QCOMPARE(f.dialogs.notices(), QStringList{kDigitsOnlyNotice});
}

namespace {

// The real notice, shown over a real window; returns how long it stayed. A notice that
// never closes itself is closed after a few seconds, so the test fails on its time
// instead of hanging.
qint64 showRealNotice(QWidget* owner, const QString& text) {
    // The elapsed time runs from just before notice is called until it returns, so it measures how
    // long the notice held the caller.
    RealDialogs real;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        // Every top-level widget is searched, so the box is found whatever its parent, and reject
        // closes it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                box->reject();
    });
    // Five seconds is above the 3000 ms ceiling the callers check, so a notice closed by this
    // watchdog fails on its time.
    watchdog.start(5000);
    QElapsedTimer timer;
    timer.start();
    real.notice(owner, text);
    return timer.elapsed();
}

} // namespace

// Escape, refused in a numeric field, still reaches the window's Escape action.
void TestHelpers::guardPassesEscapeToTheWindow() {
    hovtest::WindowFixture f;
    // The local window counts the Escape presses that reach its own keyPressEvent after the
    // guarded field has refused them.
    struct Window : QWidget {
        int escapes = 0;
        void keyPressEvent(QKeyEvent* e) override {
            if (e->key() == Qt::Key_Escape)
                ++escapes;
        }
    } window;
    // The window is the edit's parent and deletes it; a key the edit ignores goes on to this
    // parent.
    auto* edit = new QLineEdit(&window);
    DigitsOnlyGuard::install(edit);
    window.show();
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(window.escapes, 1);
    // Escape is refused like any other key, so the notice still appears even though the window
    // also gets the key.
    QCOMPARE(f.dialogs.notices(), QStringList{kDigitsOnlyNotice});
}

// A code box takes any text; a Persian keyboard's digits arrive as ASCII digits, quietly.
void TestHelpers::codeBoxesTakePersianDigitsAsAscii() {
    hovtest::WindowFixture f;
    QLineEdit edit;
    // Persian (۱۲) and Arabic-Indic (٣) digits become 1, 2 and 3, while letters, '-', blanks and
    // the superscript ² stay as typed.
    AsciiDigitKeys::install(&edit);
    hovtest::typeText(&edit, QStringLiteral("کد A-۱۲٣4 ²"));
    QCOMPARE(edit.text(), QStringLiteral("کد A-1234 ²"));
    QCOMPARE(f.shell.beeps, 0);
    QVERIFY(f.dialogs.shown.isEmpty());
    // withAsciiDigits applies the same mapping to a finished string that mixes both digit sets
    // with ASCII digits.
    QCOMPARE(withAsciiDigits(QStringLiteral("۱۴۰۳/٠١/05")), QStringLiteral("1403/01/05"));
}

// The clock: the locale's long time format, without the zone. The time a record stores:
// the same, in ASCII digits.
void TestHelpers::timeTextFollowsTheLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::newRow("C") << QLocale::c() << QStringLiteral("09:05:07") << QStringLiteral("09:05:07");
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates)
                           << QStringLiteral("9:05:07 AM") << QStringLiteral("9:05:07 AM");
    QTest::newRow("fa_IR") << QLocale(QLocale::Persian, QLocale::Iran)
                           << QStringLiteral("۹:۰۵:۰۷") << QStringLiteral("9:05:07");
    // The ar_EG row has empty expectations, so only the locale-independent checks below run for
    // it.
    QTest::newRow("ar_EG") << QLocale(QLocale::Arabic, QLocale::Egypt)
                           << QString() << QString();
}

void TestHelpers::timeTextFollowsTheLocale() {
    QFETCH(QLocale, locale);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    // A default-constructed QLocale is the current default, kept here so that it can be restored.
    const QLocale before;
    QLocale::setDefault(locale);
    const QString text = timeText(QTime(9, 5, 7));
    const QString kept = storedTimeText(QTime(9, 5, 7));
    // The default is restored before any QCOMPARE, because a failing comparison returns from the
    // test and would otherwise leave the changed locale for later tests.
    QLocale::setDefault(before);
    if (!shown.isEmpty()) {
        QCOMPARE(text, shown);
        QCOMPARE(kept, stored);
    }
    // Whatever the locale's words, every digit stored is ASCII.
    QCOMPARE(kept, withAsciiDigits(text));
    for (const QChar c : kept)
        QVERIFY2(!c.isDigit() || c.unicode() < 0x80, qPrintable(kept));
    // For the time 9:05:07 the minutes appear as "05" in every locale once the digits are ASCII.
    QVERIFY(kept.contains(QLatin1String("05")));
}

// Enter presses a focused button as Space does, in a plain window as in a dialog, and
// never twice: a dialog's buttons and a default button take Enter themselves. Enter in a
// box is the box's.
void TestHelpers::enterPressesAFocusedButtonOnce_data() {
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<int>("autoDefault"); // -1: as Qt decides
    QTest::addColumn<bool>("isDefault");
    QTest::addColumn<bool>("inBox");      // Enter typed in a box of the window instead
    // "pressed" is the number of clicks expected for each Enter key; the test sends two, Return
    // and keypad Enter.
    QTest::addColumn<int>("pressed");
    QTest::newRow("window") << false << -1 << false << false << 1;
    QTest::newRow("window, default button") << false << -1 << true << false << 1;
    QTest::newRow("dialog") << true << -1 << false << false << 1;
    QTest::newRow("dialog, not auto-default") << true << 0 << false << false << 1;
    QTest::newRow("dialog, default button") << true << -1 << true << false << 1;
    QTest::newRow("window, box") << false << -1 << false << true << 0;
    QTest::newRow("dialog without default, box") << true << 0 << false << true << 0;
}

void TestHelpers::enterPressesAFocusedButtonOnce() {
    QFETCH(bool, dialog);
    QFETCH(int, autoDefault);
    QFETCH(bool, isDefault);
    QFETCH(bool, inBox);
    QFETCH(int, pressed);
    hovtest::WindowFixture f;
    // The unique_ptr owns the window, and the button and box are deleted with it as its children.
    std::unique_ptr<QWidget> window(dialog ? new QDialog : new QWidget);
    auto* button = new QPushButton(QStringLiteral("ذخيره"), window.get());
    auto* box = new QLineEdit(window.get());
    int clicks = 0;
    int boxEnters = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    // Moving focus to the button during the box's Enter means a second press would reach the
    // button if the key were handled again after the move; the "box" rows expect zero clicks,
    // which rules that out.
    QObject::connect(box, &QLineEdit::returnPressed, [&] {
        ++boxEnters;
        button->setFocus(); // a box whose Enter moves on to the button
    });
    // Only rows with 0 or 1 force autoDefault; -1 leaves Qt's own value, which depends on whether
    // the button sits in a dialog.
    if (autoDefault >= 0)
        button->setAutoDefault(autoDefault);
    button->setDefault(isDefault);
    window->show();
    QWidget* target = inBox ? static_cast<QWidget*>(box) : button;
    target->setFocus();
    // Both the main Return key and the keypad Enter are tried, so clicks must come to twice
    // "pressed".
    QTest::keyClick(target, Qt::Key_Return);
    QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(clicks, 2 * pressed);
    QCOMPARE(boxEnters, inBox ? 2 : 0);
    // A held Enter presses once, as a held Space does.
    clicks = 0;
    // One press and two auto-repeated presses are sent straight to the button with no release in
    // between; for a box row the loop does not run.
    for (int repeat = 0; repeat < 3 && !inBox; ++repeat) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeat > 0);
        QApplication::sendEvent(button, &press);
    }
    // The single-click expectation is checked only for a button that is neither auto-default nor
    // default, since the other rows set no expectation here.
    if (!inBox && !button->autoDefault() && !button->isDefault())
        QCOMPARE(clicks, 1);
}

void TestHelpers::noticeClosesItselfAfterASecond() {
    QWidget owner;
    owner.show();
    QString caption;
    QString text;
    // The box is examined while it is still open; 300 ms is well inside its one second. Title and
    // text are copied out so they can be compared after notice returns, and if no modal box is
    // found they stay empty and the comparisons below fail.
    QTimer::singleShot(300, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            caption = box->windowTitle();
            text = box->text();
            QCOMPARE(box->buttons().size(), 1);
            QCOMPARE(box->icon(), QMessageBox::NoIcon);
        }
    });
    const qint64 stayed = showRealNotice(&owner, QStringLiteral("ذخيره شد"));
    QCOMPARE(caption, QStringLiteral("پيام"));
    QCOMPARE(text, QStringLiteral("ذخيره شد"));
    // A notice must stay roughly one second: at least 900 ms, and less than 3000 ms so that a
    // stuck box, which the watchdog closes at 5000 ms, fails here.
    QVERIFY2(stayed >= 900 && stayed < 3000, qPrintable(QString::number(stayed)));
    QVERIFY(!QApplication::activeModalWidget());
}

void TestHelpers::twoNoticesEachCloseASecondAfterTheirOwn() {
    QWidget owner;
    owner.show();
    // Two notices shown one after the other must each last about a second, measured from their own
    // showing.
    const qint64 first = showRealNotice(&owner, QStringLiteral("1"));
    const qint64 second = showRealNotice(&owner, QStringLiteral("2"));
    QVERIFY2(first >= 900 && first < 3000, qPrintable(QString::number(first)));
    QVERIFY2(second >= 900 && second < 3000, qPrintable(QString::number(second)));
}

void TestHelpers::noticeClosedEarlyLeavesNothingBehind() {
    QWidget owner;
    owner.show();
    // The box is accepted after 100 ms, long before its own closing time, so notice must return
    // early, below 800 ms.
    QTimer::singleShot(100, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    const qint64 stayed = showRealNotice(&owner, QStringLiteral("x"));
    QVERIFY2(stayed < 800, qPrintable(QString::number(stayed)));
    // The expired timer of the first box must not close a box shown after it.
    QMessageBox later(QMessageBox::NoIcon, QStringLiteral("پيام"), QStringLiteral("later"),
                      QMessageBox::Ok, &owner);
    later.show();
    // 1200 ms passes the point one second after the first box opened, so a timer left behind by
    // that box would have hidden this one by now.
    QTest::qWait(1200);
    QVERIFY(later.isVisible());
}

void TestHelpers::themeNumberFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("isDefault");
    // The number is read from the first line: "12\r\n" and a bare "48" both give their number, a
    // missing, empty or non-numeric file gives 0, and a later line such as the "7" after garbage
    // is not used.
    QTest::newRow("12") << QByteArray("12\r\n") << true << 12 << false;
    QTest::newRow("48 without line end") << QByteArray("48") << true << 48 << false;
    QTest::newRow("missing") << QByteArray() << false << 0 << true;
    QTest::newRow("empty") << QByteArray() << true << 0 << true;
    QTest::newRow("garbage") << QByteArray("\xff\xfe garbage\n7") << true << 0 << true;
    // 60 is read and returned as it stands, but because no skin exists for it, the window gets the
    // default skin's colours, as it does for 0.
    QTest::newRow("60, no such skin") << QByteArray("60\r\n") << true << 60 << true;
    QTest::newRow("0") << QByteArray("0\r\n") << true << 0 << true;
}

void TestHelpers::themeNumberFile() {
    QFETCH(QByteArray, content);
    QFETCH(bool, present);
    QFETCH(int, number);
    QFETCH(bool, isDefault);
    hovtest::TestAppFolder app;
    const AppFolder folder = app.folder();
    // The file is removed first so that the "missing" row really has no file; the other rows write
    // it afresh.
    QFile::remove(folder.skinNumberFile());
    if (present) {
        // The QFile closes at the end of this block, so the content is flushed before
        // readThemeNumber opens the file.
        QFile file(folder.skinNumberFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QCOMPARE(readThemeNumber(folder), number);
    QWidget window;
    // applyTheme returns the same number readThemeNumber gives, even when it falls back to the
    // default palette.
    QCOMPARE(applyTheme(&window, folder), number);
    const QColor expected = isDefault ? defaultSkin().window : loadSkin(folder, number).window;
    QCOMPARE(window.palette().color(QPalette::Window), expected);
}

void TestHelpers::skinFilesAreDistinctAndReadable() {
    hovtest::TestAppFolder app;
    QSet<QString> looks;
    int dark = 0;
    for (int n = 1; n <= kThemeCount; ++n) {
        QFile file(app.folder().skinFile(n));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const auto skin = parseSkin(QString::fromUtf8(file.readAll()));
        QVERIFY2(skin, qPrintable(file.fileName()));
        // The window, button and label colour names together identify a skin's look; the set's
        // size then proves that no two files share one.
        looks.insert(skin->window.name() + skin->button.name() + skin->label.name());
        dark += skin->dark;
        // Legible: text and window far apart in lightness.
        QVERIFY2(qAbs(skin->text.lightness() - skin->window.lightness()) > 90,
                 qPrintable(file.fileName()));
        QVERIFY2(qAbs(skin->baseText.lightness() - skin->base.lightness()) > 90,
                 qPrintable(file.fileName()));
    }
    QCOMPARE(looks.size(), kThemeCount);
    // At least one skin must be dark and at least one light.
    QVERIFY(dark > 0 && dark < kThemeCount);
    // The number is written with a CRLF line end, the same form the readers above accept.
    QVERIFY(writeThemeNumber(app.folder(), 17));
    QFile written(app.folder().skinNumberFile());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("17\r\n"));
}

void TestHelpers::parseSkinRejectsGarbage() {
    QVERIFY(!parseSkin(QString()));
    // A text whose only setting is not a colour yields no skin at all.
    QVERIFY(!parseSkin(QStringLiteral("just words\nwindow = not-a-colour")));
    // A line starting with '#' is skipped, and a single valid colour is enough to make a skin.
    const auto skin = parseSkin(QStringLiteral("# a comment\nname = x\nwindow = #102030\n"));
    QVERIFY(skin);
    QCOMPARE(skin->window, QColor(0x10, 0x20, 0x30));
    // Settings the text leaves out take the default skin's values.
    QCOMPARE(skin->text, defaultSkin().text);
}

void TestHelpers::boxLinesWithoutLettersRunRightToLeft_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // U+200F, the right-to-left mark, is placed before a line made only of digits, blanks and
    // punctuation so that the line runs right to left in a box.
    const QString rlm = QString(QChar(0x200F));
    const QString warning = QStringLiteral("شما به سوالات زير را پاسخ نداده ايد");
    QTest::newRow("list of item numbers")
        << warning + QStringLiteral("\r\n\r\n471   472   480")
        << warning + QStringLiteral("\r\n\r\n") + rlm + QStringLiteral("471   472   480");
    QTest::newRow("date alone") << QStringLiteral("1403/01/05") << rlm + QStringLiteral("1403/01/05");
    QTest::newRow("persian") << QStringLiteral("ذخيره شد") << QStringLiteral("ذخيره شد");
    QTest::newRow("latin") << QStringLiteral("Cannot establish connection.")
                           << QStringLiteral("Cannot establish connection.");
    QTest::newRow("path") << QStringLiteral("/home/x/ss11.docx") << QStringLiteral("/home/x/ss11.docx");
    // Blank lines and a line of blanks are left unmarked, and so are lines that contain letters in
    // either script, such as the path.
    QTest::newRow("blank lines") << QStringLiteral(": فايل شما\r\n\r\n  \r\n. ساخته شد")
                                 << QStringLiteral(": فايل شما\r\n\r\n  \r\n. ساخته شد");
    QTest::newRow("empty") << QString() << QString();
}

void TestHelpers::boxLinesWithoutLettersRunRightToLeft() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(boxText(text), shown);
}

// In every theme a box's hint (the roster's search box) is told apart from typed text and
// still read against the box.
void TestHelpers::placeholderStandsApartFromTypedText() {
    hovtest::TestAppFolder app;
    for (int n = 1; n <= kThemeCount; ++n) {
        QWidget window;
        applySkin(&window, loadSkin(app.folder(), n));
        const QPalette p = window.palette();
        // The placeholder must differ in lightness by more than 50 from typed text and by more
        // than 40 from the box's own background.
        const int hint = p.color(QPalette::PlaceholderText).lightness();
        const int text = p.color(QPalette::Text).lightness();
        const int base = p.color(QPalette::Base).lightness();
        QVERIFY2(qAbs(hint - text) > 50 && qAbs(hint - base) > 40,
                 qPrintable(QStringLiteral("theme %1: hint %2, text %3, box %4")
                                .arg(n).arg(hint).arg(text).arg(base)));
    }
}

// The available areas (logical pixels, a 40-pixel taskbar taken off) of the screens the
// windows must fit; the largest window is 840 x 703 plus a frame of 32 + 8 by 8 + 8.
void TestHelpers::programShrinksOnlyWhereTheLargestWindowDoesNotFit_data() {
    QTest::addColumn<QSize>("available");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("factor");
    QTest::newRow("1920x1080 at 100 %") << QSize(1920, 1040) << 1.0 << 1.0;
    QTest::newRow("1920x1080 at 125 %") << QSize(1536, 824) << 1.25 << 1.0;
    // The frame is not scaled: the largest window needs (840 + 16) x (703 + 40) = 856 x 743, so
    // 856 x 743 fits exactly and gives 1.0.
    QTest::newRow("just room") << QSize(856, 743) << 2.0 << 1.0;
    // The expected factor is the smaller of (width - 16) / 840 and (height - 40) / 703, cut down
    // to hundredths and never above 1: here 702 / 703 = 0.9986 gives 0.99, and for 960 x 500, 460
    // / 703 = 0.654 gives 0.65.
    QTest::newRow("one pixel short") << QSize(856, 742) << 2.0 << 0.99;
    QTest::newRow("1920x1080 at 150 %") << QSize(1280, 680) << 1.5 << 0.91;
    QTest::newRow("1920x1080 at 200 %") << QSize(960, 500) << 2.0 << 0.65;
    QTest::newRow("narrow") << QSize(700, 1000) << 2.0 << 0.81;
    // Never below a device pixel to a logical one, nor below half.
    QTest::newRow("1366x768 at 100 %") << QSize(1366, 728) << 1.0 << 1.0;
    // The lower bounds are 1 / ratio and 0.5: here 520 / 703 = 0.74 is raised to 1 / 1.25 = 0.8,
    // for 1366 x 728, 0.98 is raised to 1 / 1.0, and for the absurd screen 0.156 is raised to 0.5
    // because 1/3 is below half.
    QTest::newRow("small at 125 %") << QSize(900, 560) << 1.25 << 0.8;
    QTest::newRow("absurd") << QSize(200, 150) << 3.0 << 0.5;
}

void TestHelpers::programShrinksOnlyWhereTheLargestWindowDoesNotFit() {
    QFETCH(QSize, available);
    QFETCH(double, ratio);
    QFETCH(double, factor);
    QCOMPARE(fitFactor(available, ratio), factor);
}

void TestHelpers::windowMovesOnlyAsFarAsItMust_data() {
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("placed");
    // Available area 1280 x 680 at (0, 0); a frame adds 16 across and 40 down.
    QTest::newRow("fits where it is") << QPoint(139, 50) << QSize(681, 569) << QPoint(139, 50);
    // 0 + 1264 + 16 = 1280 and 71 + 569 + 40 = 680 reach the area's edges exactly, so an exact fit
    // is left where it is.
    QTest::newRow("fits flush") << QPoint(0, 71) << QSize(1264, 569) << QPoint(0, 71);
    // 36 + 620 + 40 = 696 is 16 past the bottom edge, so the window moves up by just 16 to y = 20,
    // and x stays the same.
    QTest::newRow("too low: up just enough") << QPoint(139, 36) << QSize(813, 620)
                                             << QPoint(139, 20);
    // 900 + 500 + 16 = 1416 is 136 too far, so x becomes 1280 - 516 = 764.
    QTest::newRow("too far right") << QPoint(900, 10) << QSize(500, 300) << QPoint(764, 10);
    QTest::newRow("off the top-left") << QPoint(-30, -5) << QSize(300, 200) << QPoint(0, 0);
    // When a window is larger than the area in a direction, it goes to that edge's start at 0.
    QTest::newRow("larger than the area") << QPoint(139, 16) << QSize(1400, 800) << QPoint(0, 0);
}

void TestHelpers::windowMovesOnlyAsFarAsItMust() {
    QFETCH(QPoint, pos);
    QFETCH(QSize, size);
    QFETCH(QPoint, placed);
    // The expected positions are computed for an area of 1280 x 680 at the origin.
    QCOMPARE(placeInside(pos, size, QRect(0, 0, 1280, 680)), placed);
}

// The real box of askChoice: Enter presses the preset button, Escape answers the escape
// choice, a click its own button, whatever the buttons' places.
void TestHelpers::choiceBoxAnswersByKeyAndButton_data() {
    QTest::addColumn<QString>("action"); // "enter", "escape" or "click1"
    QTest::addColumn<int>("answer");
    QTest::newRow("Enter") << "enter" << 0;
    QTest::newRow("Escape") << "escape" << 2;
    QTest::newRow("the middle button") << "click1" << 1;
}

void TestHelpers::choiceBoxAnswersByKeyAndButton() {
    QFETCH(QString, action);
    QFETCH(int, answer);
    const QStringList choices{QStringLiteral("الف"), QStringLiteral("ب"), QStringLiteral("پ")};
    QStringList shown;
    // A zero-delay timer fires only once askChoice's modal box is running its event loop, so the
    // box is already the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The buttons are found by their object names choice0 to choice2 rather than by position,
        // so the check holds however the box lays them out.
        for (int i = 0; i < choices.size(); ++i)
            if (auto* b = box->findChild<QAbstractButton*>(QStringLiteral("choice%1").arg(i)))
                shown << b->text();
        if (action == QLatin1String("enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (action == QLatin1String("escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->findChild<QAbstractButton*>(QStringLiteral("choice1"))->click();
    });
    RealDialogs real;
    // Enter gives the preset choice 0 and Escape gives the escape choice 2, as the data rows
    // expect.
    QCOMPARE(real.askChoice(nullptr, QStringLiteral("پرسش"), QStringLiteral("کدام؟"), choices, 0, 2,
                            Dialogs::Icon::Question),
             answer);
    // Each button is labelled with its own choice, in order.
    QCOMPARE(shown, choices);
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TestHelpers)
#include "test_helpers.moc"
