/*
 * Drives the answer-sheet entry window, Frmpas2, over a private application folder and checks what
 * reaches the database file. Each test builds a Sheet, which registers subjects, optionally plants
 * raw column values with SQL, opens the window and picks a subject through the code box. It then
 * sends keys to whatever widget holds the focus, so typing walks from box to box the way the
 * window moves the cursor. Results are read back through SubjectDb, the fixture's recorded dialogs
 * and beeps, and the window's own accessors. Data-driven tests pair a _data slot with a body that
 * fetches its columns in the same order.
 */
#include "ui/answersheet/answersheetbox.h"
#include "ui/answersheet/answersheetpage.h"
#include "ui/answersheet/frmpas2.h"
#include "data/settingsdb.h"
#include "data/subjectdb.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <memory>

using namespace hov;

namespace {

// Notice expected after a write made with a message; the silent write at every kEntriesPerWrite
// entries adds none, as saveWritesWithItsMessage shows.
const QString kSaved = QStringLiteral("تغييرات با موفقيت ذخيره گرديد");
// Notice shown when a save or page step is asked for while the code box is empty.
const QString kEnterNumber = QStringLiteral("شما بايد شماره آزمودني مورد نظر را وارد كنيد");
// Notice shown when the code typed in the code box matches no registered subject.
const QString kNoSubject = QStringLiteral("فردي با اين مشخصات وجود ندارد");

// One window over a private folder with registered subjects.
struct Sheet {
    // Supplies the application folder, the recorded dialogs and the counted beeps that every test
    // checks.
    hovtest::WindowFixture fx;
    // Created only by open(), so tests can register subjects and plant values before the window
    // reads anything.
    std::unique_ptr<Frmpas2> w;

    // Records a test failure when the fixture's application folder is not valid.
    Sheet() { QVERIFY(fx.app.isValid()); }
    AppFolder folder() const { return fx.app.folder(); }

    // Registers a subject with the given code and name through SubjectDb; as subjectCodes shows,
    // registering also gives the subject one answer row per answer table.
    void add(const QString& code, const QString& first = QStringLiteral("علي"),
             const QString& last = QStringLiteral("رضايي")) {
        Subject s = hovtest::sampleSubject(code);
        s.firstName = first;
        s.lastName = last;
        QVERIFY(SubjectDb(folder()).registerSubject(s));
    }
    // Writes sqlValue into the item's column as a raw SQL literal, so callers pass NULL, '' or a
    // quoted value such as '1'. Table names count from 1 while answerTableOf counts from 0, and
    // apostrophes in the code are doubled to keep it one string literal.
    void setStored(const QString& code, int item, const QString& sqlValue) {
        QVERIFY(fx.app.exec(
            QStringLiteral("HOVDB.mdb"),
            QStringLiteral("UPDATE \"Answer%1\" SET \"%2\" = %3 WHERE \"Code\" = '%4'")
                .arg(answerTableOf(item) + 1)
                .arg(item)
                .arg(sqlValue, QString(code).replace(QLatin1Char('\''), QStringLiteral("''")))));
    }
    // Reads the subject's answers as the file holds them now; the subject must have answer rows,
    // since the result is dereferenced without a check.
    AnswerSheet stored(const QString& code) const { return *SubjectDb(folder()).loadAnswers(code); }

    // Waits until the window is active so that key clicks sent to the focus widget reach it.
    void open() {
        w = std::make_unique<Frmpas2>(folder());
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    // Looks a subject up the way the operator does: the code goes into the code box, and Return
    // starts the search that loads the answers and shows the first page.
    void choose(const QString& code) {
        w->Text4->setText(code);
        QTest::keyClick(w->Text4, Qt::Key_Return);
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    // Gives 0 whenever the focus is not in an answer box, such as on a button or in the code box.
    int focusItem() const {
        auto* box = qobject_cast<AnswerSheetBox*>(focus());
        return box ? box->item() : 0;
    }
    // Each key goes to whatever holds the focus at that moment, so a digit that moves the cursor
    // sends the next key to the following box.
    void key(char c) { QTest::keyClick(focus(), c); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(focus(), k, m);
    }
    // Stops at the terminating zero; for example "120" sends three keys, which land in three
    // successive boxes.
    void type(const char* digits) {
        for (const char* c = digits; *c; ++c)
            key(*c);
    }
    // Puts the focus in an item's box, showing its page with the page buttons.
    void goTo(int item) {
        // Each click steps one page toward the item's page. The page buttons also write pending
        // entries, so goTo can itself cause a write.
        while (w->shownPage() != Frmpas2::pageOf(item))
            (w->shownPage() < Frmpas2::pageOf(item) ? w->Cmdnext : w->Cmdback)->click();
        // Focus is set directly once the page is shown, without a key, so no entry is counted.
        w->entryBox(item)->setFocus();
        QCOMPARE(focusItem(), item);
    }
    // Empty before any subject has been chosen, because the pages stay hidden until a lookup
    // succeeds.
    QList<int> visiblePages() const {
        QList<int> pages;
        for (int p = 1; p <= Frmpas2::kPageCount; ++p)
            if (w->page(p)->isVisible())
                pages << p;
        return pages;
    }
};

// The digit 0 enters no answer, so it maps to a null string; 1 and 2 map to themselves.
QString answerFor(char key) {
    return key == '0' ? QString() : QString(QLatin1Char(key));
}

// Stored text as the operator means it: null and "" are both no answer.
QString meaning(const QString& value) {
    // isEmpty is true for both null and empty strings, so both become a null QString and compare
    // equal.
    return value.isEmpty() ? QString() : value;
}

} // namespace

// Each private slot is one test; QTest runs a _data slot first and then runs its body once per
// row.
class TestFrmpas2 : public QObject {
    Q_OBJECT
private slots:
    void wholeSheetTypedWithKeys();
    void keysInABox_data();
    void keysInABox();
    void typingAtPageEnds_data();
    void typingAtPageEnds();
    void pageButtons_data();
    void pageButtons();
    void saveWritesWithItsMessage();
    void saveWithoutAChosenSubjectSaysSo();
    void subjectCodes_data();
    void subjectCodes();
    void subjectWithoutAnswerRows();
    void codeTypedOnAPersianKeyboard();
    void storedValuesKeptUnlessTypedOver();
    void pendingEntriesWrittenOnLeaving_data();
    void pendingEntriesWrittenOnLeaving();
    void rowsWrittenAreThoseOfTheNameBox();
    void pastedText_data();
    void pastedText();
    void queuedKeysLoseNothing();
    void failedWritesAreReported();
    void pagesLookLikeTheSheet();
    void secondEntryShowsAndSettlesDifferences();
    void leavingSecondEntryWithOpenItemsAsks();
};

// A whole sheet typed from the keyboard: every digit lands in its column, the page
// follows the cursor, and the rows reach the file at every 20th entry and not before.
void TestFrmpas2::wholeSheetTypedWithKeys() {
    Sheet s;
    s.add(QStringLiteral("E1"));
    s.open();
    QVERIFY(s.visiblePages().isEmpty());
    s.w->Text4->setFocus();
    QTest::keyClicks(s.w->Text4, QStringLiteral("E1"));
    QTest::keyClick(s.w->Text4, Qt::Key_Return);
    // The name box shows the first and last name joined by one blank.
    QCOMPARE(s.w->Text10->text(), QStringLiteral("علي رضايي"));
    QCOMPARE(s.visiblePages(), QList<int>{1});
    QCOMPARE(s.focusItem(), 1);

    std::array<QString, kItemCount> expected; // in memory
    std::array<QString, kItemCount> written;  // in the file
    // Counts the entries that move toward the periodic write; the key in the last box is left out,
    // because the window counts no entry there.
    int counted = 0;
    SubjectDb reader(s.folder()); // reads the file at every call
    // Fails on the first item whose stored meaning differs from what should already be in the
    // file, and names both values.
    auto checkFile = [&](int item) {
        const AnswerSheet file = *reader.loadAnswers(QStringLiteral("E1"));
        for (int i = 1; i <= kItemCount; ++i)
            if (meaning(file.at(i)) != written[static_cast<size_t>(i - 1)]) {
                QFAIL(qPrintable(
                    QStringLiteral("after item %1: item %2 is \"%3\" in the file, \"%4\" expected")
                        .arg(item)
                        .arg(i)
                        .arg(file.at(i), written[static_cast<size_t>(i - 1)])));
            }
    };
    // Types one digit into the focused box and checks that the box shows the digit itself, so 0
    // shows as "0". It moves the written image forward each time the count reaches a multiple of
    // kEntriesPerWrite.
    auto typeItem = [&](int item, char digit) {
        QCOMPARE(s.focusItem(), item);
        s.key(digit);
        expected[static_cast<size_t>(item - 1)] = answerFor(digit);
        QCOMPARE(s.w->entryBox(item)->text(), QString(QLatin1Char(digit)));
        // The short-circuit keeps the last item from being counted. Writes land at items 20 and
        // 40. After the retyped item 45 the count runs one ahead, so the next write comes at item
        // 59. After item 250 it runs two ahead, so the writes come at 258 and so on up to 478.
        if (item < kItemCount && ++counted % Frmpas2::kEntriesPerWrite == 0)
            written = expected;
        checkFile(item);
    };
    // Indexed by item % 10: item 1 gets '2' and item 10 gets '1', which mixes answers with '0'
    // no-answer keys.
    const char pattern[] = "1210221102";
    for (int item = 1; item <= kItemCount; ++item) {
        typeItem(item, pattern[item % 10]);
        // QCOMPARE and QFAIL inside the lambdas return only from the lambda, so the failure is
        // checked here to stop the loop.
        if (QTest::currentTestFailed())
            return;
        // Items 160 and 320 are the last on pages 1 and 2; typing them must show only the next
        // page.
        if (item == 160 || item == 320)
            QCOMPARE(s.visiblePages(), QList<int>{Frmpas2::pageOf(item + 1)});
        if (item == 45 || item == 250) {
            // A correction with keys only: back one box, clear it, type it anew.
            s.key(Qt::Key_Backtab);
            // Backtab returns from the box that typing moved to, back to the item just typed.
            QCOMPARE(s.focusItem(), item);
            s.key(Qt::Key_Backspace);
            QCOMPARE(s.focusItem(), item);
            QVERIFY(s.w->entryBox(item)->text().isEmpty());
            expected[static_cast<size_t>(item - 1)] = QString();
            // The clearing changed memory only; the file must still hold the old value.
            checkFile(item);
            // The retyped digit counts as one more entry, which shifts every later write point.
            typeItem(item, '2');
        }
    }
    QCOMPARE(s.focusItem(), kItemCount);
    // Items 479 and 480 came after the last write point, so they are still pending.
    QVERIFY(s.w->hasPendingEntries());
    // Command1 is the save button; it writes the rest and shows its notice.
    s.w->Command1->click();
    QCOMPARE(s.fx.dialogs.notices(), QStringList{kSaved});
    written = expected;
    checkFile(kItemCount);
    // No key in the whole run was refused.
    QCOMPARE(s.fx.shell.beeps, 0);
}

void TestFrmpas2::keysInABox_data() {
    QTest::addColumn<QString>("before"); // SQL value of item 5
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text"); // key text, when not the key's own
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("focusAfter");
    QTest::addColumn<int>("beeps");
    const int none = Qt::NoModifier;
    // Digits 0, 1 and 2 are accepted and move the cursor to item 6; 0 stores no answer even though
    // the box shows "0".
    QTest::newRow("1 on empty") << "NULL" << int(Qt::Key_1) << none << ""
                                << "1"
                                << "1" << 6 << 0;
    QTest::newRow("2 on empty") << "''" << int(Qt::Key_2) << none << ""
                                << "2"
                                << "2" << 6 << 0;
    QTest::newRow("0 on empty") << "NULL" << int(Qt::Key_0) << none << ""
                                << ""
                                << "0" << 6 << 0;
    QTest::newRow("0 over 1") << "'1'" << int(Qt::Key_0) << none << ""
                              << ""
                              << "0" << 6 << 0;
    QTest::newRow("0 over 2") << "'2'" << int(Qt::Key_0) << none << ""
                              << ""
                              << "0" << 6 << 0;
    QTest::newRow("2 over 1") << "'1'" << int(Qt::Key_2) << none << ""
                              << "2"
                              << "2" << 6 << 0;
    // The keypad digit is taken as the main-row digit.
    QTest::newRow("keypad 1") << "'2'" << int(Qt::Key_1) << int(Qt::KeypadModifier) << ""
                              << "1"
                              << "1" << 6 << 0;
    // As a Persian keyboard types them.
    QTest::newRow("Persian one") << "'2'" << int(Qt::Key_unknown) << none << "۱"
                                 << "1"
                                 << "1" << 6 << 0;
    QTest::newRow("Arabic-Indic two") << "NULL" << int(Qt::Key_unknown) << none << "٢"
                                      << "2"
                                      << "2" << 6 << 0;
    QTest::newRow("Persian zero over 1") << "'1'" << int(Qt::Key_unknown) << none << "۰"
                                         << ""
                                         << "0" << 6 << 0;
    // Backspace and Delete clear the box and keep the cursor on item 5, whatever was stored.
    QTest::newRow("Backspace over 2") << "'2'" << int(Qt::Key_Backspace) << none << ""
                                      << ""
                                      << "" << 5 << 0;
    QTest::newRow("Delete over 1") << "'1'" << int(Qt::Key_Delete) << none << ""
                                   << ""
                                   << "" << 5 << 0;
    QTest::newRow("Backspace on empty") << "NULL" << int(Qt::Key_Backspace) << none << ""
                                        << ""
                                        << "" << 5 << 0;
    // A refused key leaves item 5 at "1", keeps the focus there and beeps once.
    struct Refused {
        const char* name;
        int key;
        int modifiers;
        QString text;
    };
    // Covers a letter, digits other than 0 to 2 in both scripts, a blank, Enter, Escape and the
    // usual paste and undo shortcuts, some of them carrying no text at all.
    const Refused refused[] = {
        {"letter", Qt::Key_A, none, QStringLiteral("a")},
        {"digit 3", Qt::Key_3, none, QStringLiteral("3")},
        {"digit 9", Qt::Key_9, none, QStringLiteral("9")},
        {"blank", Qt::Key_Space, none, QStringLiteral(" ")},
        {"Persian three", Qt::Key_unknown, none, QStringLiteral("۳")},
        {"Enter", Qt::Key_Return, none, QStringLiteral("\r")},
        {"Escape", Qt::Key_Escape, none, QStringLiteral("\x1b")},
        {"minus", Qt::Key_Minus, none, QStringLiteral("-")},
        {"Ctrl+V", Qt::Key_V, int(Qt::ControlModifier), QStringLiteral("\x16")},
        {"Ctrl+Z without text", Qt::Key_Z, int(Qt::ControlModifier), QString()},
        {"Shift+Insert", Qt::Key_Insert, int(Qt::ShiftModifier), QString()},
    };
    for (const Refused& r : refused)
        QTest::newRow(r.name) << "'1'" << r.key << r.modifiers << r.text << "1"
                              << "1" << 5 << 1;
}

// The digit mapping and the keys refused with a beep alone.
void TestFrmpas2::keysInABox() {
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(int, focusAfter);
    QFETCH(int, beeps);
    Sheet s;
    s.add(QStringLiteral("K"));
    s.setStored(QStringLiteral("K"), 5, before);
    s.open();
    s.choose(QStringLiteral("K"));
    s.goTo(5);
    const auto mods = Qt::KeyboardModifiers(modifiers);
    // Builds the text a real key press would carry. A bare digit key with no given text gets its
    // digit, because Qt::Key_0 to Qt::Key_9 share their codes with '0' to '9'. With Ctrl or Shift
    // held, the text stays empty.
    QString keyText = text;
    if (keyText.isEmpty() && !(mods & Qt::ControlModifier) && !(mods & Qt::ShiftModifier) &&
        key >= Qt::Key_0 && key <= Qt::Key_9)
        keyText = QString(QChar(key));
    // Sent as raw events rather than through QTest::keyClick, so the given text, empty or not,
    // reaches the box unchanged.
    QKeyEvent press(QEvent::KeyPress, key, mods, keyText);
    QKeyEvent release(QEvent::KeyRelease, key, mods, keyText);
    QApplication::sendEvent(s.focus(), &press);
    QApplication::sendEvent(s.focus(), &release);

    QCOMPARE(s.w->entryBox(5)->text(), shown);
    QCOMPARE(s.focusItem(), focusAfter);
    QCOMPARE(s.fx.shell.beeps, beeps);
    // A refused Enter or Escape must not close the window.
    QVERIFY(s.w->isVisible());
    // Saving checks two things: the write's own notice is the only dialog, and the stored value
    // matches the row.
    s.w->Command1->click();
    QCOMPARE(s.fx.dialogs.notices(), QStringList{kSaved}); // nothing but the write's own
    QCOMPARE(meaning(s.stored(QStringLiteral("K")).at(5)), meaning(stored));
}

void TestFrmpas2::typingAtPageEnds_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<int>("focusAfter");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("pageNumber");
    // Counter is entryCount after the one key. Page number is the one the page buttons last set.
    // For example goTo(320) clicks next once and sets 2, and the number stays 2 while typing shows
    // page 3.
    QTest::newRow("159") << 159 << QList<int>{1} << 160 << "1"
                         << "1";
    QTest::newRow("160 shows page 2") << 160 << QList<int>{2} << 161 << "1"
                                      << "1";
    QTest::newRow("320 shows page 3") << 320 << QList<int>{3} << 321 << "1"
                                      << "2";
    // The last item keeps the cursor and counts no entry.
    QTest::newRow("480 stays") << 480 << QList<int>{3} << 480 << "0"
                               << "3";
}

// The page follows the cursor; the page number follows the page buttons alone.
void TestFrmpas2::typingAtPageEnds() {
    QFETCH(int, item);
    QFETCH(QList<int>, pages);
    QFETCH(int, focusAfter);
    QFETCH(QString, counter);
    QFETCH(QString, pageNumber);
    Sheet s;
    s.add(QStringLiteral("P"));
    s.open();
    s.choose(QStringLiteral("P"));
    s.goTo(item);
    s.key('1');
    QCOMPARE(s.visiblePages(), pages);
    QCOMPARE(s.focusItem(), focusAfter);
    QCOMPARE(QString::number(s.w->entryCount()), counter);
    QCOMPARE(QString::number(s.w->pageNumber()), pageNumber);
    // Crossing a page end by typing shows no dialog.
    QVERIFY(s.fx.dialogs.shown.isEmpty());
}

void TestFrmpas2::pageButtons_data() {
    QTest::addColumn<int>("startPage");
    QTest::addColumn<bool>("next");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("pageAfter");
    QTest::addColumn<QStringList>("notices");
    const QString code = QStringLiteral("B");
    // Clicking back on page 1 or next on page 3 leaves the page as it is, but pending entries are
    // still written with the notice.
    QTest::newRow("back on page 1") << 1 << false << 0 << code << 1 << QStringList();
    QTest::newRow("back on page 1, pending") << 1 << false << 3 << code << 1 << QStringList{kSaved};
    QTest::newRow("next on page 3") << 3 << true << 0 << code << 3 << QStringList();
    QTest::newRow("next on page 3, pending") << 3 << true << 2 << code << 3 << QStringList{kSaved};
    QTest::newRow("next from 1, pending") << 1 << true << 1 << code << 2 << QStringList{kSaved};
    QTest::newRow("back from 2") << 2 << false << 0 << code << 1 << QStringList();
    // With the code box empty, the click shows kEnterNumber, stays on page 2, writes nothing and
    // keeps the count.
    QTest::newRow("empty code box")
        << 2 << true << 2 << QString() << 2 << QStringList{kEnterNumber};
}

void TestFrmpas2::pageButtons() {
    QFETCH(int, startPage);
    QFETCH(bool, next);
    QFETCH(int, entries);
    QFETCH(QString, code);
    QFETCH(int, pageAfter);
    QFETCH(QStringList, notices);
    Sheet s;
    s.add(QStringLiteral("B"));
    s.open();
    s.choose(QStringLiteral("B"));
    // First item of the start page; for example page 2 starts at item 161.
    const int first = (startPage - 1) * Frmpas2::kItemsPerPage + 1;
    s.goTo(first);
    for (int i = 0; i < entries; ++i)
        s.key('2');
    // Setting the code box directly, without Return, changes no chosen subject; only the empty
    // case changes the outcome.
    s.w->Text4->setText(code);
    (next ? s.w->Cmdnext : s.w->Cmdback)->click();
    QCOMPARE(s.visiblePages(), QList<int>{pageAfter});
    QCOMPARE(s.fx.dialogs.notices(), notices);
    // Entries reached the file only when the notice was the saved one.
    const bool written = notices == QStringList{kSaved};
    const AnswerSheet file = s.stored(QStringLiteral("B"));
    for (int i = 0; i < entries; ++i)
        QCOMPARE(meaning(file.at(first + i)), written ? QStringLiteral("2") : QString());
    // A write resets the count; a refused click keeps it.
    QCOMPARE(s.w->entryCount(), code.isEmpty() ? entries : 0);
}

// "ذخيره" writes with its message and leaves the count of entries as it is.
void TestFrmpas2::saveWritesWithItsMessage() {
    Sheet s;
    s.add(QStringLiteral("S"));
    s.open();
    s.choose(QStringLiteral("S"));
    s.type("1221");
    // Enter on the focused button, as Space or a click.
    s.w->Command1->setFocus();
    s.key(Qt::Key_Return);
    QCOMPARE(s.fx.dialogs.notices(), QStringList{kSaved});
    QCOMPARE(s.stored(QStringLiteral("S")).at(4), QStringLiteral("1"));
    QCOMPARE(s.w->entryCount(), 4);
    s.goTo(5);
    // The count goes on from there: 16 more entries make the silent write.
    s.type("2222222222222221");
    // Still one notice: the silent write at the 20th entry adds none.
    QCOMPARE(s.fx.dialogs.notices(), QStringList{kSaved});
    QCOMPARE(s.stored(QStringLiteral("S")).at(20), QStringLiteral("1"));
    QCOMPARE(s.w->entryCount(), 0);

    s.fx.dialogs.clear();
    // Item 21 is typed and then the code box is emptied, so saving refuses with kEnterNumber and
    // item 21 stays unwritten.
    s.type("1");
    s.w->Text4->clear();
    s.w->Command1->click();
    QCOMPARE(s.fx.dialogs.notices(), QStringList{kEnterNumber});
    QVERIFY(s.stored(QStringLiteral("S")).at(21).isEmpty());
}

// A code typed but never looked up: "ذخيره" writes nothing and must not say it did.
void TestFrmpas2::saveWithoutAChosenSubjectSaysSo() {
    Sheet s;
    s.add(QStringLiteral("S"));
    s.open();
    // The code is set without Return, so no subject is attached.
    s.w->Text4->setText(QStringLiteral("S"));
    s.w->Command1->click();
    // Exactly one notice, not the saved one, and its text says no subject is chosen.
    QCOMPARE(s.fx.dialogs.notices().size(), 1);
    QVERIFY(s.fx.dialogs.notices().first() != kSaved);
    QVERIFY(s.fx.dialogs.notices().first().contains(QStringLiteral("آزمودني انتخاب نشده")));
}

void TestFrmpas2::subjectCodes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name"); // empty: not found
    // The registered codes are 7, O'Brien, " 12" and 007; each other row is one change away from
    // one of them and must not match.
    QTest::newRow("plain") << "7"
                           << "seven";
    QTest::newRow("leading zero added") << "07"
                                        << "";
    QTest::newRow("trailing blank added") << "7 "
                                          << "";
    QTest::newRow("apostrophe") << "O'Brien"
                                << "obrien";
    QTest::newRow("apostrophe doubled") << "O''Brien"
                                        << "";
    QTest::newRow("other case") << "o'brien"
                                << "";
    QTest::newRow("leading blank kept") << " 12"
                                        << "twelve";
    QTest::newRow("leading blank dropped") << "12"
                                           << "";
    QTest::newRow("leading zeros kept") << "007"
                                        << "bond";
    QTest::newRow("one zero more") << "0007"
                                   << "";
    // A code holding a quote and a statement separator is looked up as plain text, matches nothing
    // and leaves the tables as they were.
    QTest::newRow("quote and semicolon") << "1'; DROP TABLE \"IDE\"; --"
                                         << "";
}

// Codes are found exactly as typed or not at all; a code not found creates nothing.
void TestFrmpas2::subjectCodes() {
    QFETCH(QString, typed);
    QFETCH(QString, name);
    Sheet s;
    s.add(QStringLiteral("7"), QStringLiteral("seven"), QStringLiteral("x"));
    s.add(QStringLiteral("O'Brien"), QStringLiteral("obrien"), QStringLiteral("x"));
    s.add(QStringLiteral(" 12"), QStringLiteral("twelve"), QStringLiteral("x"));
    s.add(QStringLiteral("007"), QStringLiteral("bond"), QStringLiteral("x"));
    s.open();
    s.choose(typed);
    SubjectDb db(s.folder());
    // Not found: no pages, no attached subject, still four subjects, still four answer rows in
    // each table, and none of them for the typed code.
    if (name.isEmpty()) {
        QCOMPARE(s.fx.dialogs.notices(), QStringList{kNoSubject});
        QVERIFY(s.visiblePages().isEmpty());
        QVERIFY(!s.w->attachedCode());
        QCOMPARE(db.subjectCount(), 4);
        for (int table = 0; table < kAnswerTableCount; ++table) {
            QCOMPARE(db.hasAnswerRow(typed, table), Lookup::NotFound);
            QCOMPARE(db.answerRowCount(table), 4);
        }
    } else {
        QVERIFY(s.fx.dialogs.shown.isEmpty());
        QCOMPARE(s.w->Text10->text(), name + QStringLiteral(" x"));
        QCOMPARE(s.w->attachedCode(), std::optional<QString>(typed));
        // One key and a save write through the exact stored code, including its blank, apostrophe
        // or leading zeros.
        s.key('1');
        s.w->Command1->click();
        QCOMPARE(db.loadAnswers(typed)->at(1), QStringLiteral("1"));
    }
}

// The code box takes a Persian keyboard's digits as the ASCII digits codes are stored in.
void TestFrmpas2::codeTypedOnAPersianKeyboard() {
    Sheet s;
    s.add(QStringLiteral("007"), QStringLiteral("bond"), QStringLiteral("x"));
    s.open();
    // typeText sends the characters as typed text, and the box holds them as the ASCII code "007".
    hovtest::typeText(s.w->Text4, QStringLiteral("۰٠7"));
    QCOMPARE(s.w->Text4->text(), QStringLiteral("007"));
    QTest::keyClick(s.w->Text4, Qt::Key_Return);
    QVERIFY(s.fx.dialogs.shown.isEmpty());
    QCOMPARE(s.w->attachedCode(), std::optional<QString>(QStringLiteral("007")));
    QCOMPARE(s.w->Text10->text(), QStringLiteral("bond x"));
}

// A subject with no answer rows gets three empty ones; an empty code box asks for the
// code in the clinic's own term.
void TestFrmpas2::subjectWithoutAnswerRows() {
    Sheet s;
    // Inserts a subject straight into the IDE table, so it has no answer rows at all.
    QVERIFY(s.fx.app.exec(
        QStringLiteral("HOVDB.mdb"),
        QStringLiteral(
            "INSERT INTO \"IDE\" (\"Code\", \"FName\", \"LName\") VALUES ('N', 'a', 'b')")));
    s.open();
    // Return on an empty code box.
    s.choose(QString());
    const QString term = SettingsDb(s.folder()).load()->subjectTerm;
    // The notice is built from the subjectTerm setting, blanks included, instead of the fixed
    // kEnterNumber wording.
    QCOMPARE(s.fx.dialogs.notices(), QStringList{QStringLiteral("شما بايد ") + term +
                                                 QStringLiteral("  مورد نظر را وارد كنيد ")});
    QVERIFY(s.visiblePages().isEmpty());

    s.choose(QStringLiteral("N"));
    SubjectDb db(s.folder());
    // Choosing the subject created a row in every answer table, and every box starts empty.
    for (int table = 0; table < kAnswerTableCount; ++table)
        QCOMPARE(db.hasAnswerRow(QStringLiteral("N"), table), Lookup::Found);
    for (int item = 1; item <= kItemCount; ++item)
        QVERIFY(s.w->entryBox(item)->text().isEmpty());
    QCOMPARE(s.visiblePages(), QList<int>{1});
    QCOMPARE(s.w->Text10->text(), QStringLiteral("a b"));
}

// Stored values are shown as they are and written back as they are; only typing over
// one replaces it. Choosing a subject writes nothing.
void TestFrmpas2::storedValuesKeptUnlessTypedOver() {
    Sheet s;
    s.add(QStringLiteral("V"));
    // Plants a value outside 1 and 2, a trailing blank, NULL and an empty string, to see each one
    // survive a write.
    s.setStored(QStringLiteral("V"), 7, QStringLiteral("'x'"));
    s.setStored(QStringLiteral("V"), 8, QStringLiteral("'1 '"));
    s.setStored(QStringLiteral("V"), 200, QStringLiteral("'3'"));
    s.setStored(QStringLiteral("V"), 400, QStringLiteral("NULL"));
    s.setStored(QStringLiteral("V"), 401, QStringLiteral("''"));
    s.setStored(QStringLiteral("V"), 402, QStringLiteral("'2'"));
    s.open();
    s.choose(QStringLiteral("V"));
    QCOMPARE(s.w->entryBox(7)->text(), QStringLiteral("x"));
    QCOMPARE(s.w->entryBox(8)->text(), QStringLiteral("1 "));
    QCOMPARE(s.w->entryBox(200)->text(), QStringLiteral("3"));
    QCOMPARE(s.w->entryBox(402)->text(), QStringLiteral("2"));
    // A value the keys could not have entered is marked with a tooltip.
    QVERIFY(!s.w->entryBox(7)->toolTip().isEmpty());
    // Loading a subject leaves nothing pending.
    QVERIFY(!s.w->hasPendingEntries());

    s.goTo(9);
    s.type("11111111111111111111"); // items 9-28: the silent write
    AnswerSheet file = s.stored(QStringLiteral("V"));
    QCOMPARE(file.at(28), QStringLiteral("1"));
    QCOMPARE(file.at(7), QStringLiteral("x"));
    QCOMPARE(file.at(8), QStringLiteral("1 "));
    QCOMPARE(file.at(200), QStringLiteral("3"));
    // The null and empty values come back distinct from each other, so the write does not turn one
    // into the other.
    QVERIFY(file.at(400).isNull());
    QVERIFY(!file.at(401).isNull() && file.at(401).isEmpty());
    QCOMPARE(file.at(402), QStringLiteral("2"));

    s.goTo(7);
    // Typing over the odd value replaces it and clears its tooltip.
    s.key('2');
    s.w->Command1->click();
    QCOMPARE(s.stored(QStringLiteral("V")).at(7), QStringLiteral("2"));
    QVERIFY(s.w->entryBox(7)->toolTip().isEmpty());
}

void TestFrmpas2::pendingEntriesWrittenOnLeaving_data() {
    QTest::addColumn<QString>("how");
    // Each row is one way of moving on: choosing another subject, the exit button, closing the
    // window, or Escape in the code box.
    QTest::newRow("another subject") << "choose";
    QTest::newRow("خروج") << "exit";
    QTest::newRow("close box") << "close";
    QTest::newRow("Escape in the code box") << "escape";
}

// Entries typed since the last write are not lost when the operator moves on.
void TestFrmpas2::pendingEntriesWrittenOnLeaving() {
    QFETCH(QString, how);
    Sheet s;
    s.add(QStringLiteral("A"));
    s.add(QStringLiteral("C"));
    s.open();
    s.choose(QStringLiteral("A"));
    // Items 1 to 3 get 1, 2 and a no-answer 0.
    s.type("120");
    s.goTo(480); // the page steps write items 1-3
    // Only one notice: the first page step writes, and the second finds nothing pending.
    QCOMPARE(s.fx.dialogs.notices(), QStringList{kSaved});
    s.key('2'); // the last box counts no entry
    s.goTo(2);
    s.key(Qt::Key_Backspace); // nor does a clearing
    QCOMPARE(s.w->entryCount(), 0);
    QVERIFY(s.w->hasPendingEntries());
    s.fx.dialogs.clear();
    if (how == QLatin1String("choose")) {
        s.choose(QStringLiteral("C"));
        QCOMPARE(s.w->attachedCode(), std::optional<QString>(QStringLiteral("C")));
    } else if (how == QLatin1String("exit")) {
        s.w->Command2->click();
    } else if (how == QLatin1String("close")) {
        s.w->close();
    } else {
        QTest::keyClick(s.w->Text4, Qt::Key_Escape);
    }
    // Only choosing another subject keeps the window open; every other way closes it without a
    // dialog.
    QCOMPARE(s.w->isVisible(), how == QLatin1String("choose"));
    QVERIFY(s.fx.dialogs.shown.isEmpty());
    const AnswerSheet a = s.stored(QStringLiteral("A"));
    QCOMPARE(a.at(1), QStringLiteral("1"));
    // Item 2 was cleared after the last write, so it is empty in the file only if leaving wrote
    // the pending clearing.
    QVERIFY(a.at(2).isEmpty());
    QVERIFY(a.at(3).isEmpty());
    QCOMPARE(a.at(480), QStringLiteral("2"));
    // Subject C gets none of A's entries.
    const AnswerSheet c = s.stored(QStringLiteral("C"));
    for (int item = 1; item <= kItemCount; ++item)
        QVERIFY(c.at(item).isEmpty());
}

// The code box may be edited after choosing: the rows written stay those of the
// subject in the name box.
void TestFrmpas2::rowsWrittenAreThoseOfTheNameBox() {
    Sheet s;
    s.add(QStringLiteral("A"), QStringLiteral("first"), QStringLiteral("a"));
    s.add(QStringLiteral("C"), QStringLiteral("second"), QStringLiteral("c"));
    s.open();
    s.choose(QStringLiteral("A"));
    s.type("21");
    // The code box now says C, with no Return; the save that follows still writes A's rows.
    s.w->Text4->setText(QStringLiteral("C"));
    s.w->Command1->click();
    // Saving kept the count at 2, so 18 more keys reach the 20th entry at item 20.
    s.goTo(3);
    s.type("111111111111111111"); // the 20th entry: silent write
    QCOMPARE(s.w->Text10->text(), QStringLiteral("first a"));
    const AnswerSheet a = s.stored(QStringLiteral("A"));
    QCOMPARE(a.at(1), QStringLiteral("2"));
    QCOMPARE(a.at(20), QStringLiteral("1"));
    const AnswerSheet c = s.stored(QStringLiteral("C"));
    for (int item = 1; item <= kItemCount; ++item)
        QVERIFY(c.at(item).isEmpty());
}

void TestFrmpas2::pastedText_data() {
    QTest::addColumn<QString>("before"); // SQL value of item 5
    QTest::addColumn<QString>("action"); // "paste" the clip, or "cut" the box's text
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown"); // null: the box shows what it showed before
    QTest::addColumn<int>("focusAfter");
    const QString paste = QStringLiteral("paste");
    // A null string marks rows where the box must go on showing its earlier text.
    const QString kept;
    QTest::newRow("1") << "NULL" << paste << "1"
                       << "1"
                       << "1" << 6;
    QTest::newRow("2 over 1") << "'1'" << paste << "2"
                              << "2"
                              << "2" << 6;
    QTest::newRow("0 over 2") << "'2'" << paste << "0"
                              << ""
                              << "0" << 6;
    // Anything but a single accepted digit is refused: the box keeps its text, the cursor stays on
    // item 5 and the stored value is unchanged.
    QTest::newRow("two digits") << "NULL" << paste << "12"
                                << "" << kept << 5;
    QTest::newRow("two digits over 1") << "'1'" << paste << "21"
                                       << "1" << kept << 5;
    QTest::newRow("letter") << "'2'" << paste << "x"
                            << "2" << kept << 5;
    QTest::newRow("blank and digit") << "NULL" << paste << " 1"
                                     << "" << kept << 5;
    QTest::newRow("digit and newline") << "NULL" << paste << "1\n"
                                       << "" << kept << 5;
    QTest::newRow("Arabic-Indic one") << "'2'" << paste << "١"
                                      << "1"
                                      << "1" << 6;
    QTest::newRow("Persian three") << "'2'" << paste << "۳"
                                   << "2" << kept << 5;
    QTest::newRow("3") << "'1'" << paste << "3"
                       << "1" << kept << 5;
    // Emptied from the context menu: taken as Backspace.
    QTest::newRow("empty clip over 2") << "'2'" << paste << ""
                                       << ""
                                       << "" << 5;
    // Cutting the whole text empties the box like Backspace, even over a value the keys could not
    // enter.
    QTest::newRow("cut 1") << "'1'" << QStringLiteral("cut") << ""
                           << ""
                           << "" << 5;
    QTest::newRow("cut odd value") << "'x'" << QStringLiteral("cut") << ""
                                   << ""
                                   << "" << 5;
}

// Text that reaches a box other than by typing stores "1", "2", empty or nothing.
void TestFrmpas2::pastedText() {
    QFETCH(QString, before);
    QFETCH(QString, action);
    QFETCH(QString, clip);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(int, focusAfter);
    Sheet s;
    s.add(QStringLiteral("T"));
    s.setStored(QStringLiteral("T"), 5, before);
    s.open();
    s.choose(QStringLiteral("T"));
    s.goTo(5);
    QApplication::clipboard()->setText(clip);
    AnswerSheetBox* box = s.w->entryBox(5);
    const QString shownBefore = box->text();
    // The whole text is selected, so a paste replaces it and a cut removes it.
    box->selectAll();
    if (action == QLatin1String("cut"))
        box->cut();
    else
        box->paste();
    QCOMPARE(s.focusItem(), focusAfter);
    // When shown is null, the box must still show what it showed before.
    QCOMPARE(box->text(), shown.isNull() ? shownBefore : shown);
    s.w->Command1->click();
    QCOMPARE(meaning(s.stored(QStringLiteral("T")).at(5)), meaning(stored));
}

// Key presses queued faster than they are handled, as a repeating key makes them,
// each reach the box that has the focus when its turn comes.
void TestFrmpas2::queuedKeysLoseNothing() {
    Sheet s;
    s.add(QStringLiteral("R"));
    s.open();
    s.choose(QStringLiteral("R"));
    QWindow* window = s.w->windowHandle();
    QVERIFY(window);
    // Item k gets pattern[k % 5]: item 1 gets '2' and item 5 gets '1'.
    const char pattern[] = "12201";
    for (int item = 1; item <= kItemCount; ++item) {
        const char c = pattern[item % 5];
        const QString text{QLatin1Char(c)};
        // Digit key codes are consecutive, so Key_0 plus the digit gives the key.
        const int key = Qt::Key_0 + (c - '0');
        // All events are posted before any is handled, and every one after the first is flagged as
        // auto-repeat.
        QCoreApplication::postEvent(
            window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text, item > 1));
        QCoreApplication::postEvent(
            window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text, item > 1));
    }
    // One pass handles the whole queue, and each key goes to the box that is focused when that key
    // is taken.
    QCoreApplication::processEvents();
    QCOMPARE(s.focusItem(), kItemCount);
    s.w->Command1->click();
    const AnswerSheet file = s.stored(QStringLiteral("R"));
    for (int item = 1; item <= kItemCount; ++item)
        QCOMPARE(meaning(file.at(item)), answerFor(pattern[item % 5]));
    QCOMPARE(s.fx.shell.beeps, 0);
}

// A write that fails is reported and its entries stay pending, instead of the silent
// skip that would lose them.
void TestFrmpas2::failedWritesAreReported() {
    Sheet s;
    s.add(QStringLiteral("F"));
    s.open();
    s.choose(QStringLiteral("F"));
    // Removing F's Answer2 row makes the write at the 20th entry fail.
    QVERIFY(s.fx.app.exec(QStringLiteral("HOVDB.mdb"),
                          QStringLiteral("DELETE FROM \"Answer2\" WHERE \"Code\" = 'F'")));
    s.type("11111111111111111111");
    QVERIFY(s.fx.dialogs.shown.isEmpty()); // typing goes on: no box in its way
    // The failure shows in the status label and as one beep instead.
    QVERIFY(!s.w->LblStatus->text().isEmpty());
    QCOMPARE(s.fx.shell.beeps, 1);
    QVERIFY(s.w->hasPendingEntries());

    // Saving reports the failure with a message box, not the saved notice.
    s.w->Command1->click();
    QCOMPARE(s.fx.dialogs.shown.size(), 1);
    QCOMPARE(s.fx.dialogs.shown[0].kind, QStringLiteral("message"));
    QVERIFY(s.fx.dialogs.notices().isEmpty());

    // Answering No to the question asked on exit keeps the window open.
    s.fx.dialogs.queueYesNo(false);
    s.w->Command2->click();
    QVERIFY(s.w->isVisible());
    QCOMPARE(s.fx.dialogs.shown.last().kind, QStringLiteral("yesno"));

    // Once the row is back, the next write point catches up.
    QVERIFY(s.fx.app.exec(QStringLiteral("HOVDB.mdb"),
                          QStringLiteral("INSERT INTO \"Answer2\" (\"Code\") VALUES ('F')")));
    // With the row back, exit writes the pending entries and closes the window.
    s.w->Command2->click();
    QVERIFY(!s.w->isVisible());
    QCOMPARE(s.stored(QStringLiteral("F")).at(20), QStringLiteral("1"));
    // Every queued yes/no answer was used.
    QVERIFY(s.fx.dialogs.allAnswersUsed());
}

// Three coloured pages of 8 columns by 20 rows, item k of column c at row k, column 0
// on the left; the number drawn beside each box.
void TestFrmpas2::pagesLookLikeTheSheet() {
    Sheet s;
    s.add(QStringLiteral("L"));
    s.open();
    // Window backgrounds expected for pages 1, 2 and 3, in that order.
    const QColor colours[] = {QColor(0xC0, 0xC0, 0xFF), QColor(0xFF, 0xE0, 0xC0),
                              QColor(0xFF, 0xC0, 0xFF)};
    for (int p = 1; p <= Frmpas2::kPageCount; ++p) {
        AnswerSheetPage* page = s.w->page(p);
        QCOMPARE(page->palette().color(QPalette::Window), colours[p - 1]);
        QVERIFY(page->autoFillBackground());
        const int first = (p - 1) * Frmpas2::kItemsPerPage + 1;
        const QRect a = s.w->entryBox(first)->geometry();
        QCOMPARE(a.topLeft(), QPoint(48, 33));                      // 720, 495 twips
        QCOMPARE(a.size(), QSize(31, 25));                          // 465 x 375 twips
        QCOMPARE(s.w->entryBox(first + 19)->geometry().top(), 507); // 7605 twips
        // Item first + 20 starts the second column, 96 pixels right of the first; column 7 sits at
        // 48 + 672 = 720.
        QCOMPARE(s.w->entryBox(first + 20)->geometry().left(), 48 + 96);
        QCOMPARE(s.w->entryBox(first + 159)->geometry().left(), 48 + 7 * 96);
        // Every item of the page has that page widget as its parent.
        for (int i = first; i < first + Frmpas2::kItemsPerPage; ++i)
            QCOMPARE(s.w->entryBox(i)->parentWidget(), page);
    }
    s.choose(QStringLiteral("L"));
    // The number of an item is drawn left of its box, in the label colour.
    AnswerSheetPage* page = s.w->page(1);
    // Grabbing the page renders it, so the label rectangle can be checked for drawn pixels.
    const QImage image = page->grab().toImage();
    const QRect label = page->labelRect(s.w->entryBox(1));
    QVERIFY(label.right() < s.w->entryBox(1)->geometry().left());
    int inked = 0;
    for (int x = label.left(); x <= label.right(); ++x)
        for (int y = label.top(); y <= label.bottom(); ++y)
            inked += image.pixelColor(x, y) != QColor(0xC0, 0xC0, 0xFF) ? 1 : 0;
    QVERIFY(inked > 10);
}

// The second entry: off when the window opens; a blind second keying marks the items
// that differ, "ذخيره" waits for them, and keying such an item once more settles it.
void TestFrmpas2::secondEntryShowsAndSettlesDifferences() {
    Sheet s;
    s.add(QStringLiteral("D"));
    s.open();
    // Second entry starts off and cannot be switched on before a subject is chosen.
    QVERIFY(!s.w->ChkSecondEntry->isChecked());
    QVERIFY(!s.w->ChkSecondEntry->isEnabled());
    s.choose(QStringLiteral("D"));
    s.type("1212121212"); // first entry, items 1-10
    // Switching on writes the first entry, empties the boxes and returns the cursor to item 1.
    s.w->ChkSecondEntry->click();
    QVERIFY(s.w->ChkSecondEntry->isChecked());
    QCOMPARE(s.stored(QStringLiteral("D")).at(10), QStringLiteral("2")); // first entry written
    QCOMPARE(s.focusItem(), 1);
    for (int item = 1; item <= 10; ++item)
        QVERIFY(s.w->entryBox(item)->text().isEmpty()); // blind

    // First entry 1212121212 against this keying: item 4 is 2 then 1, item 6 is 2 then 1, and item
    // 7 is 1 then no answer.
    s.type("1211110212"); // items 4, 6 and 7 differ
    // Items that differ carry the open property; the rest match and stay unmarked.
    for (int item = 1; item <= 10; ++item)
        QCOMPARE(s.w->entryBox(item)->property("open").toBool(),
                 item == 4 || item == 6 || item == 7);
    QVERIFY(s.w->LblDifferences->text().contains(QStringLiteral("4، 6، 7")));
    QCOMPARE(s.stored(QStringLiteral("D")).at(4), QStringLiteral("2")); // nothing stored
    // The second keying leaves nothing pending for a write.
    QVERIFY(!s.w->hasPendingEntries());

    // Saving with open items refuses with a message naming them and moves the cursor to the first
    // of them.
    s.w->Command1->click();
    QCOMPARE(s.fx.dialogs.shown.size(), 1);
    QCOMPARE(s.fx.dialogs.shown[0].kind, QStringLiteral("message"));
    QVERIFY(s.fx.dialogs.shown[0].text.contains(QStringLiteral("4، 6، 7")));
    QCOMPARE(s.focusItem(), 4);

    // "اختلاف بعدي" clicked with the mouse moves on from the box the cursor is in,
    // settled or not, and wraps round.
    auto nextDifference = [&] { QTest::mouseClick(s.w->CmdNextDifference, Qt::LeftButton); };
    nextDifference();
    QCOMPARE(s.focusItem(), 6);
    nextDifference();
    QCOMPARE(s.focusItem(), 7);
    nextDifference();
    QCOMPARE(s.focusItem(), 4);

    s.key('1'); // the second entry was right: item 4 becomes "1"
    nextDifference();
    QCOMPARE(s.focusItem(), 6);
    s.key('2'); // the first entry was right
    nextDifference();
    QCOMPARE(s.focusItem(), 7);
    s.key(Qt::Key_Backspace); // settled as no answer
    // With all three settled, the next-difference button is disabled.
    QVERIFY(!s.w->CmdNextDifference->isEnabled());
    s.fx.dialogs.clear();
    s.w->Command1->click();
    QCOMPARE(s.fx.dialogs.notices(), QStringList{kSaved});
    const AnswerSheet file = s.stored(QStringLiteral("D"));
    QCOMPARE(file.at(4), QStringLiteral("1"));
    QCOMPARE(file.at(6), QStringLiteral("2"));
    QVERIFY(file.at(7).isEmpty());
    // Item 5 matched in both keyings, so the first entry's 1 stands.
    QCOMPARE(file.at(5), QStringLiteral("1"));
}

// Every way out of second entry asks while an item is open, and a No keeps everything as it was.
void TestFrmpas2::leavingSecondEntryWithOpenItemsAsks() {
    Sheet s;
    s.add(QStringLiteral("D"));
    s.open();
    s.choose(QStringLiteral("D"));
    // The first entry gives 1 to items 1 and 2; the second keying's 2 leaves item 1 open.
    s.type("11");
    s.w->ChkSecondEntry->click();
    s.type("2");
    // Each yes/no answer is queued just before the action that asks for it.
    s.fx.dialogs.queueYesNo(false);
    s.w->ChkSecondEntry->click();
    QVERIFY(s.w->ChkSecondEntry->isChecked());
    s.fx.dialogs.queueYesNo(false);
    s.w->Command2->click();
    QVERIFY(s.w->isVisible());
    s.add(QStringLiteral("D2"));
    s.fx.dialogs.queueYesNo(false);
    s.choose(QStringLiteral("D2"));
    // The refusal keeps the window on subject D with second entry still on.
    QCOMPARE(s.w->attachedCode(), std::optional<QString>(QStringLiteral("D")));
    QVERIFY(s.w->ChkSecondEntry->isChecked());
    // Yes ends second entry without settling item 1, so the box goes back to the stored first
    // entry.
    s.fx.dialogs.queueYesNo(true);
    s.w->ChkSecondEntry->click();
    QVERIFY(!s.w->ChkSecondEntry->isChecked());
    QCOMPARE(s.w->entryBox(1)->text(), QStringLiteral("1")); // the stored answers again
    QVERIFY(!s.w->entryBox(1)->property("open").toBool());
    QCOMPARE(s.stored(QStringLiteral("D")).at(1), QStringLiteral("1"));
    QVERIFY(s.fx.dialogs.allAnswersUsed());
}

// Creates the QApplication the widgets need and runs every private slot.
QTEST_MAIN(TestFrmpas2)
#include "test_frmpas2.moc"
