// The roster window: listing, the filters and the search, deleting a subject with all its
// rows, the scores export; and the main window's button that opens it.
#include "data/bidi.h"
#include "data/subjectdb.h"
#include "tests/support/testsupport.h"
#include "ui/kit/fonts.h"
#include "ui/kit/geometry.h"
#include "ui/kit/keyguard.h"
#include "ui/kit/realdialogs.h"
#include "ui/kit/theme.h"
#include "ui/main/frm1.h"
#include "ui/roster/frmcode.h"
#include "ui/roster/rostermodel.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace hov;

namespace {

// File names handed to the fixture's exec and value calls to pick the store a statement runs in.
// kHov holds the subject tables. kTheme holds the Theme table, whose T11 the tests rewrite before
// the window is built.
const QString kHov = QStringLiteral("HOVDB.mdb");
const QString kTheme = QStringLiteral("Theme.adz");
// Dialog texts compared verbatim, so every letter must match the window's own spelling. kDeleted
// follows a confirmed delete, kNobody answers an unknown code, and kQuestion opens the
// confirmation.
const QString kDeleted = QStringLiteral("حذف با موفقيت انجام گرفت");
const QString kNobody = QStringLiteral("فردي با اين کد وجود ندارد");
const QString kQuestion = QStringLiteral("آيا براي حذف کردن مطمئن هستيد؟");

// The delete question as the box shows it: the question, then whom it deletes.
QString deleteQuestion(const QString& code, const QString& name = QStringLiteral("علي كريمي")) {
    // Built by plain concatenation: the question, a newline, the label, the code passed through
    // isolated, a separator, then the name. Callers pass the code as stored, so a test that types
    // "۱۲" must pass the ASCII form here.
    return kQuestion + QStringLiteral("\nکد ") + isolated(code) + QStringLiteral("، ") + name;
}
// Every subject has rows in these four tables, and each delete test checks all of them so that a
// partial delete shows up.
const QStringList kTables{QStringLiteral("IDE"), QStringLiteral("Answer1"),
                          QStringLiteral("Answer2"), QStringLiteral("Answer3")};

// Age, education and date are fixed for every subject, so the export test can compare those
// columns against literals.
Subject subject(const QString& code, const QString& first = QStringLiteral("علي"),
                const QString& last = QStringLiteral("كريمي"), const QString& group = QStringLiteral("A"),
                const QString& sex = QStringLiteral("مرد")) {
    Subject s;
    s.code = code;
    s.firstName = first;
    s.lastName = last;
    s.group = group;
    s.sex = sex;
    s.age = QStringLiteral("30");
    s.education = QStringLiteral("ليسانس");
    s.date = QStringLiteral("1403/01/05");
    return s;
}

// A failed QVERIFY returns only from this helper, not from the calling test. QTest still records
// the failure, so the test is reported failed.
void registerAll(const AppFolder& folder, const QList<Subject>& subjects) {
    SubjectDb db(folder);
    for (const Subject& s : subjects)
        QVERIFY(hovtest::done(db.registerSubject(s)));
}

// Rows of one code in one table, counted with the code bound as a value.
int rowsOf(const hovtest::TestAppFolder& app, const QString& table, const QString& code) {
    // value is not const, hence the cast. The code is bound, never pasted, so quotes and SQL text
    // in kBadCodes are compared as plain values. A failed query gives -1, which can never pass a
    // compare against 0 or 1.
    const QVariant count = const_cast<hovtest::TestAppFolder&>(app).value(
        kHov, QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"Code\" = ?").arg(table), {code});
    return count.isValid() ? count.toInt() : -1;
}

// The table name is pasted into the statement, so only the fixed kTables names are passed here.
// Used to prove that a delete touched no other row.
int allRows(const hovtest::TestAppFolder& app, const QString& table) {
    return const_cast<hovtest::TestAppFolder&>(app)
        .value(kHov, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table))
        .toInt();
}

QStringList shownCodes(const FrmCode& w) {
    // A failed read becomes a one-item list, so it fails every comparison instead of looking like
    // an empty roster.
    return w.model()->shownCodes().valueOr(QStringList{QStringLiteral("<unreadable>")});
}

// The click runs the whole delete synchronously, dialogs included. Any Yes/No answer must
// therefore be queued on the fixture before this call.
void deleteCode(FrmCode& w, const QString& code) {
    w.Text3->setText(code);
    w.Command2->click();
}

// Each code is registered and deleted in turn. The set covers a quote, double quotes, SQL text,
// 1000 digits, bidi control characters and Persian digits.
const QStringList kBadCodes{
    QStringLiteral("O'Brien"), QStringLiteral("\"quoted\""),
    QStringLiteral("x'; DROP TABLE IDE; --"), QString(1000, QLatin1Char('9')),
    QStringLiteral("\u202Eabc\u202C"), QStringLiteral("۱۲")};

} // namespace

// Most slots build their own WindowFixture, so no registered subject or queued dialog carries over
// from one test to the next.
class TestRoster : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test slot.
    void initTestCase() { installFonts(); }
    void windowAtLoad_data();
    void windowAtLoad();
    void deleteRemovesExactlyOneSubject_data();
    void deleteRemovesExactlyOneSubject();
    void answeringNoDeletesNothingAndClearsTheFilter();
    void unknownAndEmptyCodes();
    void subjectWithoutAnAnswerRowIsDeletedWhole();
    void failureMidDeleteLeavesEveryRow();
    void enterInTheDeleteBoxDeletes();
    void aSecondEnterDeletesNothing();
    void groupThenFirstName();
    void lastNameEmptiesTheOthers();
    void searchAsAPersianOperatorTypes_data();
    void searchAsAPersianOperatorTypes();
    void exportReadBackByPython();
    void exportFailureIsReported();
    void shownCodesFailWhenAPageCannotBeRead();
    void unreadableFilesAreReported();
    void escapeCloses();
    void mainWindowOpensTheRosterModally();
};

// T11 is rewritten in both rows, so only the presence of subjects decides whether the prompt and
// the first header take the theme's term or keep the design texts.
void TestRoster::windowAtLoad_data() {
    QTest::addColumn<bool>("subjects");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("header");
    QTest::newRow("empty IDE keeps the design texts")
        << false << QStringLiteral("کد آزمودني را وارد کنيد") << QStringLiteral("کد");
    QTest::newRow("subjects: the clinic's term")
        << true << QStringLiteral("شماره پرونده را وارد کنيد") << QStringLiteral("شماره پرونده");
}

void TestRoster::windowAtLoad() {
    QFETCH(bool, subjects);
    QFETCH(QString, prompt);
    QFETCH(QString, header);
    hovtest::WindowFixture f;
    QVERIFY(f.app.exec(kTheme, QStringLiteral("UPDATE \"Theme\" SET \"T11\" = 'شماره پرونده'")));
    if (subjects)
        registerAll(f.app.folder(), {subject(QStringLiteral("1")), subject(QStringLiteral("2")),
                                     subject(QStringLiteral("3"))});
    FrmCode w(f.app.folder());
    QCOMPARE(w.windowTitle(), QStringLiteral("کد آزمودني"));
    QCOMPARE(w.size(), pxSize(10320, 8055));
    QCOMPARE(w.pos(), pxPoint(2085, 745));
    QVERIFY(w.isModal());
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(w.DataGrid1Caption->text(), QStringLiteral("مشخصات آزمودني"));
    QCOMPARE(w.Frame1->title(), QStringLiteral("حذف کردن آزمودني"));
    QCOMPARE(w.Command2->text(), QStringLiteral("حذف "));
    QCOMPARE(w.Command6->text(), QStringLiteral("خروج"));
    QCOMPARE(w.SkinLabel1->text(), prompt);
    const QStringList headers{header, QStringLiteral("نام"), QStringLiteral("نام خانوادگي"),
                              QStringLiteral("گروه")};
    for (int c = 0; c < 4; ++c)
        QCOMPARE(w.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers[c]);
    // With three subjects loaded, the grid holds three rows and the current index sits on the last
    // one, row 2.
    QCOMPARE(w.model()->rowCount(), subjects ? 3 : 0);
    if (subjects)
        QCOMPARE(w.DataGrid1->currentIndex().row(), 2); // the last subject
    // Themed at load, like every themed window.
    QCOMPARE(w.palette().color(QPalette::Window),
             loadSkin(f.app.folder(), readThemeNumber(f.app.folder())).window);
    // A normal load raises no dialog at all.
    QVERIFY(f.dialogs.shown.isEmpty());
}

void TestRoster::deleteRemovesExactlyOneSubject_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("plain") << QStringLiteral("7");
    // Row names use only the first 12 characters, so the 1000-digit code still gets a short,
    // printable name.
    for (const QString& code : kBadCodes)
        QTest::newRow(qPrintable(QStringLiteral("bad input %1").arg(code.left(12)))) << code;
}

void TestRoster::deleteRemovesExactlyOneSubject() {
    QFETCH(QString, code);
    hovtest::WindowFixture f;
    // The box reads a code as codes are stored, in ASCII digits (a pasted "۱۲" is 12).
    const QString stored = withAsciiDigits(code);
    // Neighbours that a careless match would also hit, the code as pasted among them.
    QStringList others{QStringLiteral("07"), code + QLatin1Char(' '), QStringLiteral("8")};
    // When the typed form differs from the stored one, as "۱۲" does, the typed form is registered
    // as a separate subject. Example: typed "۱۲" stores "12", and the others are "07", "۱۲ ", "8"
    // and "۱۲". After the delete each table holds 4 rows and none for "12".
    if (stored != code)
        others << code;
    // The deleted subject is registered first, so the codes left in the grid come out in the same
    // order as others.
    QList<Subject> all{subject(stored)};
    for (const QString& other : others)
        all << subject(other);
    registerAll(f.app.folder(), all);
    FrmCode w(f.app.folder());
    // Scripts Yes for the single confirmation the delete is expected to ask.
    f.dialogs.queueYesNo(true);
    deleteCode(w, code);
    QCOMPARE(f.dialogs.texts(), QStringList({deleteQuestion(stored), kDeleted}));
    // The first recorded dialog is the question, which must default to No.
    QCOMPARE(f.dialogs.shown.first().caption, QStringLiteral("HOV"));
    QVERIFY(f.dialogs.shown.first().defaultNo);
    for (const QString& table : kTables) {
        QCOMPARE(rowsOf(f.app, table, stored), 0);
        for (const QString& other : others)
            QCOMPARE(rowsOf(f.app, table, other), 1);
        // One row per remaining subject in each table means the delete hit exactly one subject.
        QCOMPARE(allRows(f.app, table), others.size());
    }
    // The grid is reloaded after the delete and lists the remaining codes in registration order.
    QCOMPARE(shownCodes(w), others);
}

void TestRoster::answeringNoDeletesNothingAndClearsTheFilter() {
    hovtest::WindowFixture f;
    registerAll(f.app.folder(),
                {subject(QStringLiteral("1"), QStringLiteral("علي"), QStringLiteral("a"), QStringLiteral("A")),
                 subject(QStringLiteral("2"), QStringLiteral("رضا"), QStringLiteral("b"), QStringLiteral("B"))});
    FrmCode w(f.app.folder());
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's pick
    // would do. Index 1 picks a group that only subject 2 has.
    w.Combo3->setCurrentIndex(1);
    emit w.Combo3->activated(1);
    QCOMPARE(shownCodes(w), QStringList{QStringLiteral("2")});
    f.dialogs.queueYesNo(false);
    deleteCode(w, QStringLiteral("2"));
    // The question names the subject as first and last name joined by one space.
    QCOMPARE(f.dialogs.texts(), QStringList{deleteQuestion(QStringLiteral("2"), QStringLiteral("رضا b"))});
    for (const QString& table : kTables)
        QCOMPARE(allRows(f.app, table), 2);
    // Answering No still reloads the whole roster and empties the group box.
    QCOMPARE(shownCodes(w), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(w.Combo3->currentText(), QString());
}

void TestRoster::unknownAndEmptyCodes() {
    hovtest::WindowFixture f;
    QVERIFY(f.app.exec(kTheme, QStringLiteral("UPDATE \"Theme\" SET \"T11\" = 'شماره پرونده'")));
    registerAll(f.app.folder(), {subject(QStringLiteral("1")), subject(QStringLiteral("2"), QStringLiteral("x"))});
    FrmCode w(f.app.folder());
    // Typing into the first-name box filters to subject 2, whose first name is "x".
    hovtest::typeText(w.DataCombo6->lineEdit(), QStringLiteral("x"));
    QCOMPARE(shownCodes(w), QStringList{QStringLiteral("2")});
    // No question is asked: an unscripted Yes/No box would fail the test.
    deleteCode(w, QStringLiteral("01"));
    QCOMPARE(f.dialogs.notices(), QStringList{kNobody});
    QCOMPARE(shownCodes(w), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    f.dialogs.clear();
    // An empty code gives a notice that embeds the theme's term. The double space and the trailing
    // space are part of the expected text.
    deleteCode(w, QString());
    QCOMPARE(f.dialogs.notices(),
             QStringList{QStringLiteral("شما بايد شماره پرونده  مورد نظر را وارد كنيد ")});
    for (const QString& table : kTables)
        QCOMPARE(allRows(f.app, table), 2);
}

void TestRoster::subjectWithoutAnAnswerRowIsDeletedWhole() {
    hovtest::WindowFixture f;
    registerAll(f.app.folder(), {subject(QStringLiteral("1")), subject(QStringLiteral("2"))});
    // Removes subject 1's Answer2 row by hand, to prove the delete does not need a row in every
    // table.
    QVERIFY(f.app.exec(kHov, QStringLiteral("DELETE FROM \"Answer2\" WHERE \"Code\" = '1'")));
    FrmCode w(f.app.folder());
    f.dialogs.queueYesNo(true);
    deleteCode(w, QStringLiteral("1"));
    QCOMPARE(f.dialogs.texts(), QStringList({deleteQuestion(QStringLiteral("1")), kDeleted}));
    for (const QString& table : kTables) {
        QCOMPARE(rowsOf(f.app, table, QStringLiteral("1")), 0);
        QCOMPARE(rowsOf(f.app, table, QStringLiteral("2")), 1);
    }
}

void TestRoster::failureMidDeleteLeavesEveryRow() {
    hovtest::WindowFixture f;
    registerAll(f.app.folder(), {subject(QStringLiteral("1")), subject(QStringLiteral("2"))});
    // IDE and Answer1 go first; Answer2 then refuses.
    QVERIFY(f.app.refuseWrites(kHov, QStringLiteral("Answer2"), hovtest::TestAppFolder::Delete,
                               QStringLiteral("refused")));
    FrmCode w(f.app.folder());
    f.dialogs.queueYesNo(true);
    deleteCode(w, QStringLiteral("1"));
    // Exactly two dialogs: the question, then an error message in place of kDeleted.
    QCOMPARE(f.dialogs.shown.size(), 2);
    QCOMPARE(f.dialogs.shown[1].kind, QStringLiteral("message"));
    QVERIFY(f.dialogs.shown[1].text.contains(QStringLiteral("حذف نشد")));
    QVERIFY(!f.dialogs.texts().contains(kDeleted));
    for (const QString& table : kTables)
        QCOMPARE(rowsOf(f.app, table, QStringLiteral("1")), 1);
    QCOMPARE(shownCodes(w), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
}

void TestRoster::enterInTheDeleteBoxDeletes() {
    hovtest::WindowFixture f;
    registerAll(f.app.folder(), {subject(QStringLiteral("1"))});
    FrmCode w(f.app.folder());
    // Shown and focused so that the key events reach a live widget, as a user's typing would.
    w.show();
    w.Text3->setFocus();
    hovtest::typeText(w.Text3, QStringLiteral("۱")); // a Persian keyboard's one
    f.dialogs.queueYesNo(true);
    // Return in the code box must run the delete as Command2 does. The window then stays open.
    QTest::keyClick(w.Text3, Qt::Key_Return);
    // Exactly one question: Enter pressed "حذف " once and no other button.
    QCOMPARE(f.dialogs.texts(), QStringList({deleteQuestion(QStringLiteral("1")), kDeleted}));
    QCOMPARE(rowsOf(f.app, QStringLiteral("IDE"), QStringLiteral("1")), 0);
    QVERIFY(w.isVisible());
}

// The real box: the Enter that follows the code's Enter answers No, and the box names the
// subject under the question.
void TestRoster::aSecondEnterDeletesNothing() {
    hovtest::WindowFixture f;
    registerAll(f.app.folder(), {subject(QStringLiteral("1"), QStringLiteral("مريم"), QStringLiteral("احمدي"))});
    // Dialogs for the rest of this test come from RealDialogs, so a real modal QMessageBox
    // appears.
    RealDialogs real;
    ScopedServices services(&real);
    FrmCode w(f.app.folder());
    w.show();
    w.Text3->setFocus();
    hovtest::typeText(w.Text3, QStringLiteral("1"));
    QString text;
    bool defaultIsNo = false;
    // keyClick on Text3 blocks inside the box's modal loop, so this zero-delay timer runs while
    // the box is open. It records the text and the default, then presses Return, which answers No.
    // With no box open, text stays empty and the startsWith check fails.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        text = box->text();
        defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::keyClick(w.Text3, Qt::Key_Return);
    // On failure the message prints the text actually seen.
    QVERIFY2(text.startsWith(kQuestion), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("مريم احمدي")));
    QVERIFY(text.contains(isolated(QStringLiteral("1"))));
    QVERIFY(defaultIsNo);
    for (const QString& table : kTables)
        QCOMPARE(rowsOf(f.app, table, QStringLiteral("1")), 1);
    // The No answer leaves every row and the grid unchanged.
    QCOMPARE(shownCodes(w), QStringList{QStringLiteral("1")});
}

void TestRoster::groupThenFirstName() {
    hovtest::WindowFixture f;
    registerAll(f.app.folder(),
                {subject(QStringLiteral("1"), QStringLiteral("علي"), QStringLiteral("a"), QStringLiteral("A")),
                 subject(QStringLiteral("2"), QStringLiteral("رضا"), QStringLiteral("b"), QStringLiteral("B")),
                 subject(QStringLiteral("3"), QStringLiteral("علي"), QStringLiteral("c"), QStringLiteral("B")),
                 subject(QStringLiteral("4"), QStringLiteral("علي"), QStringLiteral("d"), QStringLiteral("C"))});
    FrmCode w(f.app.folder());
    // Stale text in both name boxes must be cleared when a group is picked.
    w.DataCombo6->setEditText(QStringLiteral("stale"));
    w.DataCombo1->setEditText(QStringLiteral("stale"));
    w.Combo3->setCurrentIndex(1);
    emit w.Combo3->activated(1);
    QCOMPARE(shownCodes(w), QStringList({QStringLiteral("2"), QStringLiteral("3")}));
    QCOMPARE(w.DataCombo6->currentText(), QString());
    QCOMPARE(w.DataCombo1->currentText(), QString());
    // Picking a first name from the list, which is read when the operator turns to it.
    QFocusEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(w.DataCombo6, &focus);
    const int index = w.DataCombo6->findText(QStringLiteral("علي"));
    QVERIFY(index >= 0);
    w.DataCombo6->setCurrentIndex(index);
    // setCurrentIndex does not emit textActivated, so it is emitted as a user's pick would.
    emit w.DataCombo6->textActivated(QStringLiteral("علي"));
    // The first-name filter replaces the group filter. Subjects 1, 3 and 4 span groups A, B and C,
    // and the group box is emptied.
    QCOMPARE(shownCodes(w), QStringList({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));
    QCOMPARE(w.Combo3->currentText(), QString());
    // The lists hold each name once.
    QCOMPARE(w.DataCombo6->count(), 2);
}

void TestRoster::lastNameEmptiesTheOthers() {
    hovtest::WindowFixture f;
    registerAll(f.app.folder(),
                {subject(QStringLiteral("1"), QStringLiteral("علي"), QStringLiteral("O'Brien")),
                 subject(QStringLiteral("2"), QStringLiteral("رضا"), QStringLiteral("x' OR '1'='1"))});
    FrmCode w(f.app.folder());
    // Filtering by last name clears the search text, and only the O'Brien subject remains.
    w.TxtSearch->setText(QStringLiteral("رضا"));
    hovtest::typeText(w.DataCombo1->lineEdit(), QStringLiteral("O'Brien"));
    QCOMPARE(shownCodes(w), QStringList{QStringLiteral("1")});
    QCOMPARE(w.TxtSearch->text(), QString());
    // Typing a first name empties the last-name box. No one's first name is "x", so the valid
    // result is an empty list.
    hovtest::typeText(w.DataCombo6->lineEdit(), QStringLiteral("x"));
    QCOMPARE(w.DataCombo1->currentText(), QString());
    QCOMPARE(shownCodes(w), QStringList());
    // A name that reads like SQL is only a name.
    w.DataCombo6->setEditText(QString());
    hovtest::typeText(w.DataCombo1->lineEdit(), QStringLiteral("x' OR '1'='1"));
    QCOMPARE(shownCodes(w), QStringList{QStringLiteral("2")});
}

void TestRoster::searchAsAPersianOperatorTypes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    // Stored: 12 علي كريمي (Arabic yeh and kaf), 120 محمد‌رضا (ZWNJ) يكتا, A-3 Sara Brown.
    QTest::newRow("Persian yeh finds Arabic yeh") << QStringLiteral("علی") << QStringList{"12"};
    QTest::newRow("Persian kaf finds Arabic kaf") << QStringLiteral("کریمی") << QStringList{"12"};
    QTest::newRow("without ZWNJ") << QStringLiteral("محمدرضا") << QStringList{"120"};
    // Digits in any script match the start of the stored codes. So "۱۲" finds both 12 and 120,
    // while "١٢٠" finds only 120.
    QTest::newRow("Persian digits") << QStringLiteral("۱۲") << QStringList{"12", "120"};
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("١٢٠") << QStringList{"120"};
    QTest::newRow("ASCII digits") << QStringLiteral("12") << QStringList{"12", "120"};
    // Case is ignored and the double space splits words like a single one.
    QTest::newRow("Latin, any case") << QStringLiteral("sara  BROWN") << QStringList{"A-3"};
    // "12" alone would match both codes, so every word must match, and یکتا keeps only 120.
    QTest::newRow("code and name") << QStringLiteral("12 یکتا") << QStringList{"120"};
    QTest::newRow("nobody") << QStringLiteral("زهرا") << QStringList{};
    QTest::newRow("empty shows all") << QString() << QStringList{"12", "120", "A-3"};
}

void TestRoster::searchAsAPersianOperatorTypes() {
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    hovtest::WindowFixture f;
    registerAll(f.app.folder(),
                {subject(QStringLiteral("12"), QStringLiteral("علي"), QStringLiteral("كريمي")),
                 subject(QStringLiteral("120"), QStringLiteral("محمد\u200Cرضا"), QStringLiteral("يكتا")),
                 subject(QStringLiteral("A-3"), QStringLiteral("Sara"), QStringLiteral("Brown"))});
    FrmCode w(f.app.folder());
    // The search box is filled, then cleared, so a text change fires even for the empty row and
    // the roster reloads in full.
    w.Combo3->setCurrentIndex(0);
    w.TxtSearch->setText(QStringLiteral("x"));
    w.TxtSearch->clear();
    hovtest::typeText(w.TxtSearch, typed);
    QCOMPARE(shownCodes(w), codes);
    // A search leaves the group box empty.
    QCOMPARE(w.Combo3->currentText(), QString());
    // Nothing stored is changed by a search.
    QCOMPARE(f.app.value(kHov, QStringLiteral("SELECT \"FName\" FROM \"IDE\" WHERE \"Code\" = '12'"))
                 .toString(),
             QStringLiteral("علي"));
}

void TestRoster::exportReadBackByPython() {
    hovtest::WindowFixture f;
    registerAll(f.app.folder(),
                {subject(QStringLiteral("1"), QStringLiteral("علي"), QStringLiteral("كريمي"), QStringLiteral("A"), QStringLiteral("مرد")),
                 subject(QStringLiteral("2"), QStringLiteral("=1+1"), QStringLiteral("a,\"b\"\nc"), QStringLiteral("B"), QStringLiteral("زن")),
                 subject(QStringLiteral("3"), QStringLiteral("@x"), QStringLiteral("-5"), QStringLiteral("B"), QStringLiteral("?")),
                 subject(QStringLiteral("4"), QStringLiteral("رضا"), QStringLiteral("+98"), QStringLiteral("C"), QStringLiteral("مرد"))});
    // Scored: 1, 2 and 3; 4 never was.
    QStringList sets;
    const QStringList columns{"Do", "Cs", "Sy", "Sp", "Sa", "Wb", "Re", "So", "Sc",
                              "To", "Gi", "Cm", "Ac", "Ai", "Le", "Py", "Fx", "Fe"};
    // Column i gets i + 1, so subjects 1 to 3 have raw scores 1 to 18 in order.
    for (int i = 0; i < 18; ++i)
        sets << QStringLiteral("\"%1\" = '%2'").arg(columns[i]).arg(i + 1);
    QVERIFY(f.app.exec(kHov, QStringLiteral("UPDATE \"IDE\" SET %1 WHERE \"Code\" IN ('1', '2', '3')")
                                 .arg(sets.join(QStringLiteral(", ")))));
    FrmCode w(f.app.folder());
    // A stand-in conversion: T = raw + 40 for men, raw + 30 for women.
    w.setTScoreConverter([](const ScaleTexts& raw, const QString& sex) -> std::optional<ScaleTexts> {
        const int add = sex == QStringLiteral("مرد") ? 40 : sex == QStringLiteral("زن") ? 30 : -1;
        if (add < 0)
            return std::nullopt;
        ScaleTexts t;
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = QString::number(raw[i].toInt() + add);
        return t;
    });
    // Only the subjects shown go out: group B, then all.
    w.Combo3->setCurrentIndex(1);
    emit w.Combo3->activated(1);
    QTemporaryDir out;
    // A Persian file name containing a space, to check the export handles such paths.
    const QString path = out.filePath(QStringLiteral("نمره ها.csv"));
    // Answers the save dialog that the export button opens with this path.
    f.dialogs.queueFile(path);
    w.CmdExport->click();
    QCOMPARE(f.dialogs.notices(), QStringList{QStringLiteral("نمره ها در فايل ذخيره شد")});

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark, which Python's utf-8-sig codec then strips.
    QVERIFY(file.readAll().startsWith("\xEF\xBB\xBF"));
    // Python's csv module reads the file back and prints the rows as JSON, so quoting is judged by
    // an independent reader. The wait is capped at 30 seconds.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f))))\n"),
                  path});
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.exitCode(), 0);
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    QCOMPARE(rows.size(), 3);
    auto record = [&](int r) {
        QStringList fields;
        for (const QJsonValue& v : rows[r].toArray())
            fields << v.toString();
        return fields;
    };
    QStringList header{"code", "first_name", "last_name", "sex", "age", "group", "education", "date"};
    const QStringList scales{"Do", "Cs", "Sy", "Sp", "Sa", "Wb", "Re", "So", "Sc",
                             "To", "Gi", "Cm", "Ac", "Ai", "Ie", "Py", "Fx", "Fe"};
    header << scales;
    for (const QString& s : scales)
        header << s + QStringLiteral("_T");
    QCOMPARE(record(0), header);
    QStringList raw;
    QStringList women;
    for (int i = 0; i < 18; ++i) {
        raw << QString::number(i + 1);
        women << QString::number(i + 31);
    }
    // Leading =, @, - and + gain an apostrophe, while the comma, quotes and newline in a last name
    // survive CSV quoting unchanged. Sex comes before age, as in the header.
    QCOMPARE(record(1), QStringList({"2", "'=1+1", "a,\"b\"\nc", "زن", "30", "B", "ليسانس", "1403/01/05"}) +
                            raw + women);
    // Sex "?" makes the converter return nullopt, so all 18 T cells are empty while the raw scores
    // are still written.
    QCOMPARE(record(2), QStringList({"3", "'@x", "'-5", "?", "30", "B", "ليسانس", "1403/01/05"}) +
                            raw + QStringList(18, QString()));

    // All subjects, the unscored one with empty scores.
    w.Combo3->setCurrentIndex(-1);
    w.TxtSearch->setText(QStringLiteral("x"));
    w.TxtSearch->clear();
    // A name without an extension gets ".csv".
    f.dialogs.queueFile(out.filePath(QStringLiteral("all")));
    w.CmdExport->click();
    QVERIFY(QFile::exists(out.filePath(QStringLiteral("all.csv"))));
    // The same program and script run again; only the file argument changes.
    QStringList arguments = python.arguments();
    arguments.last() = out.filePath(QStringLiteral("all.csv"));
    python.start(python.program(), arguments);
    QVERIFY(python.waitForFinished(30000));
    const QJsonArray all = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // The header plus all four subjects.
    QCOMPARE(all.size(), 5);
    // Row 4 is subject 4: its last name gains an apostrophe, and column 8, the first raw score, is
    // empty because it was never scored.
    QCOMPARE(all[4].toArray()[2].toString(), QStringLiteral("'+98"));
    QCOMPARE(all[4].toArray()[8].toString(), QString());
    QCOMPARE(all[1].toArray()[1].toString(), QStringLiteral("علي"));
    // Column 26 is 8 fields plus 18 raw scores, the first T score: a man's raw 1 + 40 = 41.
    QCOMPARE(all[1].toArray()[26].toString(), QStringLiteral("41"));
}

void TestRoster::exportFailureIsReported() {
    hovtest::WindowFixture f;
    registerAll(f.app.folder(), {subject(QStringLiteral("1"))});
    FrmCode w(f.app.folder());
    // Cancelled: nothing happens.
    f.dialogs.queueFile(QString());
    w.CmdExport->click();
    QCOMPARE(f.dialogs.shown.size(), 1);
    // A folder that is not there.
    f.dialogs.queueFile(f.app.path() + QStringLiteral("/no/such/folder/x.csv"));
    w.CmdExport->click();
    QCOMPARE(f.dialogs.shown.last().kind, QStringLiteral("message"));
    QVERIFY(f.dialogs.notices().isEmpty());
}

// The export takes the codes shown: a page that cannot be read fails the list instead of
// leaving its subjects out of a file that is then reported saved; a row deleted meanwhile
// is simply not there.
void TestRoster::shownCodesFailWhenAPageCannotBeRead() {
    bool failing = false;
    // Stands in for the database read. It skips id 2 to mimic a row gone, and fails outright while
    // failing is set.
    RosterModel model([&](const QList<qint64>& ids) -> Result<QList<SubjectDb::RosterRow>> {
        if (failing)
            return Result<QList<SubjectDb::RosterRow>>::failed({StoreFailure::Kind::Other, {}, {}, {}});
        QList<SubjectDb::RosterRow> rows;
        for (qint64 id : ids)
            if (id != 2) // deleted in another window
                rows.append({id, QStringLiteral("c%1").arg(id), {}, {}, {}});
        return Result<QList<SubjectDb::RosterRow>>::found(rows);
    });
    QSignalSpy readFailed(&model, &RosterModel::readFailed);
    model.setIds({1, 2, 3});
    // Id 2 is missing from the page and simply drops out of the list.
    QCOMPARE(model.shownCodes(), (QStringList{"c1", "c3"}));
    model.setIds({1, 2, 3, 4});
    failing = true;
    // A failed page makes the whole list fail. The failure is not reported through readFailed.
    QVERIFY(!model.shownCodes());
    QCOMPARE(readFailed.count(), 0);
    // The grid still hears of it, once per row it asks for.
    QVERIFY(!model.shownRow(0));
    // Asking for one row emits readFailed once.
    QCOMPARE(readFailed.count(), 1);
}

void TestRoster::unreadableFilesAreReported() {
    hovtest::WindowFixture f;
    registerAll(f.app.folder(), {subject(QStringLiteral("1"))});
    // Renaming both tables makes each file unreadable at load.
    QVERIFY(f.app.exec(kTheme, QStringLiteral("ALTER TABLE \"Theme\" RENAME TO \"Other\"")));
    QVERIFY(f.app.exec(kHov, QStringLiteral("ALTER TABLE \"IDE\" RENAME TO \"Other\"")));
    FrmCode w(f.app.folder());
    // Two reports, each naming its file; no roster is made up.
    QCOMPARE(f.dialogs.shown.size(), 2);
    QVERIFY(f.dialogs.shown[0].text.contains(QStringLiteral("Theme.adz")));
    QVERIFY(f.dialogs.shown[1].text.contains(f.app.subjectStoreName()));
    QCOMPARE(w.model()->rowCount(), 0);
    QCOMPARE(w.SkinLabel1->text(), QStringLiteral("کد آزمودني را وارد کنيد"));
    // Deleting says the file could not be read; it never claims "nobody".
    f.dialogs.clear();
    deleteCode(w, QStringLiteral("1"));
    // One error message and no notice, so kNobody is never shown.
    QCOMPARE(f.dialogs.shown.size(), 1);
    QCOMPARE(f.dialogs.shown[0].kind, QStringLiteral("message"));
    QVERIFY(f.dialogs.notices().isEmpty());
}

void TestRoster::escapeCloses() {
    hovtest::WindowFixture f;
    FrmCode w(f.app.folder());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Escape hides the window, and Command6 does the same after it is shown again.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    w.show();
    w.Command6->click();
    QVERIFY(!w.isVisible());
}

void TestRoster::mainWindowOpensTheRosterModally() {
    hovtest::WindowFixture f;
    registerAll(f.app.folder(), {subject(QStringLiteral("1"))});
    Frm1 main(f.app.folder());
    main.show();
    QString seen;
    // Command4's click blocks in the roster's modal loop. This timer runs inside that loop,
    // records the title and closes the window, and the click then returns.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* roster = qobject_cast<FrmCode*>(modal)) {
            seen = roster->windowTitle();
            roster->close();
        }
    });
    main.Command4->click();
    QCOMPARE(seen, QStringLiteral("کد آزمودني"));
    // Closing the roster leaves the main window open.
    QVERIFY(main.isVisible());
}

QTEST_MAIN(TestRoster)
#include "test_roster.moc"
