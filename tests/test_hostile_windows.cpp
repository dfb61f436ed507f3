// Every text of the hostile-input table through every free-text field of the windows, put
// in as a paste would: stored and shown back exactly (multi-line editors with their own
// line ends), exact code look-ups still exact, never a store failure, never a crash.
#include "data/settingsdb.h"
#include "data/subjectdb.h"
#include "tests/support/hostileinput.h"
#include "tests/support/testsupport.h"
#include "ui/answersheet/frmpas2.h"
#include "ui/kit/fonts.h"
#include "ui/kit/keyguard.h"
#include "ui/kit/navigator.h"
#include "ui/main/frm1.h"
#include "ui/main/registrationpanel.h"
#include "ui/profile/frmnemudar.h"
#include "ui/roster/frmcode.h"
#include "ui/roster/rostermodel.h"
#include "ui/scoring/frmklid.h"
#include "ui/settings/clinicprofilepanel.h"
#include "ui/settings/itemeditorpanel.h"
#include "ui/test/frmtest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <cstdio>

using namespace hov;
using hovtest::HostileText;
using hovtest::hostileTexts;
using hovtest::WindowFixture;

namespace {

// Every text a line edit can hold: all but the one with a NUL, which no one can type or
// paste into a field (the stores take it: test_hostile_stores).
QList<HostileText> fieldTexts() {
    QList<HostileText> texts;
    for (const HostileText& h : hostileTexts())
        if (!h.hasNul)
            texts << h;
    return texts;
}

// A pasted text as a multi-line editor keeps it: every line break (CR LF, LF or a lone CR)
// becomes `lineEnd`.
QString withLineEnds(QString text, const QString& lineEnd) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QStringLiteral("\n"), lineEnd);
    return text;
}

void paste(QPlainTextEdit* editor, const QString& text) {
    editor->selectAll();
    editor->insertPlainText(text);
}

// Fields, SQL errors and differences over the whole run; printed at its end.
struct Tally {
    int fields = 0;
    int storeFailures = 0;
    int differences = 0;
    QStringList problems;

    void same(const QString& got, const QString& wanted, const QString& what) {
        ++fields;
        if (got != wanted || got.size() != wanted.size()) {
            ++differences;
            problems << what + QStringLiteral(": %1 characters back for %2").arg(got.size()).arg(wanted.size());
        }
    }
    void truth(bool ok, const QString& what) {
        if (!ok) {
            ++differences;
            problems << what;
        }
    }
    // A store failure reaches the operator as an error box with the driver's words as
    // its details, or with the caption "خطا".
    void noFailureShown(const hovtest::ScriptedDialogs& d, const QString& what) {
        for (const hovtest::Shown& s : d.shown)
            if (!s.details.isEmpty() || s.caption == QStringLiteral("خطا") ||
                s.text.contains(QStringLiteral("ذخيره نشد"))) {
                ++storeFailures;
                problems << what + QStringLiteral(": ") + s.text.left(200);
                return;
            }
    }
};
Tally tally;

QString name(const HostileText& h) { return QString::fromLatin1(h.name); }

// The stored fields the window's fields went to, each to hold the text.
struct FieldOf {
    QString Subject::*member;
    const char* field;
};
void compareFields(const Subject& s, const HostileText& h, std::initializer_list<FieldOf> fields) {
    for (const FieldOf& f : fields)
        tally.same(s.*f.member, h.text, name(h) + QLatin1Char(' ') + QLatin1String(f.field));
}

// Each text registered through the store as its own code, every registration field the
// text: what the windows then open, show and look up.
void registerEveryText(WindowFixture& f) {
    SubjectDb db(f.app.folder());
    for (const HostileText& h : fieldTexts()) {
        Subject s;
        s.code = h.text;
        for (QString* field : {&s.firstName, &s.lastName, &s.age, &s.sex, &s.marital, &s.group,
                               &s.education, &s.date, &s.time})
            *field = h.text;
        QVERIFY(hovtest::done(db.registerSubject(s)));
        // Answered whole, so no window stops to list unanswered items.
        AnswerSheet sheet;
        for (int item = 1; item <= kItemCount; ++item)
            sheet.set(item, QStringLiteral("1"));
        QVERIFY(hovtest::done(db.writeAllAnswers(s.code, sheet)));
    }
}

// Code boxes look a code up in ASCII digits: for each text with other digits, a subject
// with its ASCII twin, to be found by the boxes and by them only.
void registerAsciiTwins(SubjectDb& db) {
    for (const HostileText& h : fieldTexts())
        if (withAsciiDigits(h.text) != h.text) {
            Subject twin = hovtest::sampleSubject(withAsciiDigits(h.text));
            QVERIFY(db.registerSubject(twin));
            QVERIFY(db.writeAllAnswers(twin.code, *db.loadAnswers(h.text)));
        }
}

// A test window on the subject, shown waiting; closing it writes what is pending.
void closeTestWindow(FrmTest* w) {
    QPointer<FrmTest> alive(w);
    w->close();
    delete alive.data();
}

} // namespace

class TestHostileWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        installFonts();
        nav::setMainWindowFactory([]() -> QWidget* { return nullptr; });
    }
    void cleanupTestCase() {
        nav::setMainWindowFactory({});
        std::printf("hostile corpus (windows): %d texts, %d fields compared, %d SQL errors, %d differences\n",
                    static_cast<int>(fieldTexts().size()), tally.fields, tally.storeFailures,
                    tally.differences);
        std::fflush(stdout);
    }
    void init() { tally.problems.clear(); }
    void cleanup() {
        QVERIFY2(tally.problems.isEmpty(), qPrintable(tally.problems.mid(0, 40).join(QLatin1Char('\n'))));
    }

    // The registration panel: code, names, education and date as typed, or the empty code
    // and name refused.
    void registration() {
        WindowFixture f;
        QVERIFY(f.app.isValid());
        SubjectDb db(f.app.folder());
        for (const HostileText& h : fieldTexts()) {
            RegistrationPanel p(f.app.folder(), QString(), nullptr);
            p.open();
            f.dialogs.clear();
            for (QLineEdit* e : {p.Text11, p.Text6, p.Text4, p.Text7, p.Text8})
                e->setText(h.text);
            p.Text5->setText(QStringLiteral("29"));
            for (QComboBox* list : {p.Combo1, p.Combo2, p.Combo3})
                list->setCurrentIndex(0);
            p.Command8->click();
            tally.noFailureShown(f.dialogs, name(h) + QStringLiteral(" registration"));
            if (h.text.isEmpty()) {
                tally.truth(f.dialogs.notices() == QStringList{QStringLiteral("کد آزمودني را وارد کنيد")},
                            QStringLiteral("empty code not refused"));
                continue;
            }
            tally.truth(f.dialogs.notices() == QStringList{QStringLiteral("ذخيره شد")},
                        name(h) + QStringLiteral(": registration not saved"));
            // The code is kept in ASCII digits, as typed keys give it and the code boxes
            // look it up; every other field exactly as put in.
            const Result<Subject> s = db.findSubject(withAsciiDigits(h.text));
            tally.truth(s.isFound(), name(h) + QStringLiteral(": registered code not found"));
            if (!s.isFound())
                continue;
            tally.same(s->code, withAsciiDigits(h.text), name(h) + QStringLiteral(" Text11"));
            compareFields(*s, h, {{&Subject::firstName, "Text6"}, {&Subject::lastName, "Text4"},
                                  {&Subject::education, "Text7"}, {&Subject::date, "Text8"}});
        }
    }

    // The test window's identity panel: a stored text is shown as stored and, untouched,
    // written back unchanged; a text put in is stored.
    void testWindowIdentity() {
        WindowFixture f;
        QVERIFY(f.app.isValid());
        registerEveryText(f);
        SubjectDb db(f.app.folder());
        int n = 0;
        for (const HostileText& h : fieldTexts()) {
            {
                auto* w = new FrmTest(f.app.folder());
                w->showPreparing();
                tally.truth(w->attachSubject(h.text), name(h) + QStringLiteral(": the test window did not open"));
                for (QLineEdit* e : {w->TxtCode, w->TxtFName, w->TxtLName, w->TxtTahsil, w->TxtDate, w->TxtTime})
                    tally.same(e->text(), h.text, name(h) + QStringLiteral(" shown in ") + e->objectName());
                w->showWaiting();
                closeTestWindow(w);
            }
            const Result<Subject> kept = db.findSubject(h.text);
            tally.truth(kept.isFound() && kept->firstName == h.text && kept->sex == h.text &&
                            kept->group == h.text && kept->marital == h.text,
                        name(h) + QStringLiteral(": an unchanged identity was rewritten"));

            const QString code = QStringLiteral("t%1").arg(++n);
            db.registerSubject(hovtest::sampleSubject(code));
            {
                auto* w = new FrmTest(f.app.folder());
                w->showPreparing();
                w->attachSubject(code);
                w->showWaiting();
                for (QLineEdit* e : {w->TxtFName, w->TxtLName, w->TxtTahsil, w->TxtDate, w->TxtTime})
                    e->setText(h.text);
                f.dialogs.clear();
                closeTestWindow(w);
                tally.noFailureShown(f.dialogs, name(h) + QStringLiteral(" test window"));
            }
            const Result<Subject> s = db.findSubject(code);
            if (s.isFound())
                compareFields(*s, h, {{&Subject::firstName, "TxtFName"}, {&Subject::lastName, "TxtLName"},
                                      {&Subject::education, "TxtTahsil"}, {&Subject::date, "TxtDate"},
                                      {&Subject::time, "TxtTime"}});
        }
    }

    void clinicProfile() {
        WindowFixture f;
        QVERIFY(f.app.isValid());
        QWidget host;
        for (const HostileText& h : fieldTexts()) {
            ClinicProfilePanel p(f.app.folder(), &host);
            tally.truth(p.open(), QStringLiteral("the clinic profile did not open"));
            const QList<QLineEdit*> fields{p.TxtName, p.TxtAdress, p.TxtT1, p.TxtT2, p.TxtT3,
                                           p.TxtT4,   p.TxtT5,     p.TxtT6, p.TxtT11};
            for (QLineEdit* e : fields)
                e->setText(h.text);
            f.dialogs.clear();
            p.Command64->click();
            tally.noFailureShown(f.dialogs, name(h) + QStringLiteral(" clinic profile"));
            const Result<ClinicSettings> s = SettingsDb(f.app.folder()).load();
            if (!s)
                continue;
            const QStringList stored{s->name,    s->address, s->email,   s->telegram,   s->instagram,
                                     s->website, s->twitter, s->phone,   s->subjectTerm};
            for (int i = 0; i < fields.size(); ++i)
                tally.same(stored[i], h.text, name(h) + QLatin1Char(' ') + fields[i]->objectName());
            // Shown again as stored.
            ClinicProfilePanel again(f.app.folder(), &host);
            again.open();
            tally.same(again.TxtT11->text(), h.text, name(h) + QStringLiteral(" TxtT11 shown"));
        }
    }

    // The item editor: the pasted wording stored with the editor's line ends and shown so
    // again; a wording stored elsewhere and saved untouched stays as it was.
    void itemEditor() {
        WindowFixture f;
        QVERIFY(f.app.isValid());
        QWidget host;
        SubjectDb db(f.app.folder());
        int item = 0;
        for (const HostileText& h : fieldTexts()) {
            ++item;
            ItemEditorPanel p(f.app.folder(), &host);
            p.open();
            p.Text20->setText(QString::number(item));
            paste(p.Text19, h.text);
            f.dialogs.clear();
            p.Command16->click();
            tally.noFailureShown(f.dialogs, name(h) + QStringLiteral(" item editor"));
            const QString wanted = withLineEnds(h.text, QStringLiteral("\n"));
            tally.same(db.readItemText(item).valueOr(QStringLiteral("<unread>")), wanted,
                       name(h) + QStringLiteral(" Text19 stored"));
            p.Text20->setText(QString::number(item + 100));
            p.Text20->setText(QString::number(item));
            tally.same(p.Text19->toPlainText(), wanted, name(h) + QStringLiteral(" Text19 shown"));

            db.storeItemText(item + 200, h.text);
            p.Text20->setText(QString::number(item + 200));
            p.Command16->click();
            tally.same(db.readItemText(item + 200).valueOr(QString()), h.text,
                       name(h) + QStringLiteral(" Text19 saved untouched"));
        }
    }

    // The interpretation editor: pasted text stored with CR LF line ends and loaded back.
    void interpretationEditor() {
        WindowFixture f;
        QVERIFY(f.app.isValid());
        registerEveryText(f);
        SubjectDb db(f.app.folder());
        for (const HostileText& h : fieldTexts()) {
            ProfileHandOver input;
            input.subject = hovtest::sampleSubject(h.text);
            input.yes = 200;
            input.no = 280;
            input.rawScores.fill(QStringLiteral("10"));
            const QString wanted = withLineEnds(h.text, QStringLiteral("\r\n"));
            {
                FrmNemudar w(f.app.folder());
                w.handOver(input);
                paste(w.Txttaf1, h.text);
                w.Txttaf1->document()->setModified(true);
                f.dialogs.clear();
                f.dialogs.queueYesNo(true);
                w.Command3->click();
                tally.noFailureShown(f.dialogs, name(h) + QStringLiteral(" interpretation"));
            }
            tally.same(db.loadInterpretation(h.text).valueOr({}), wanted, name(h) + QStringLiteral(" Txttaf1 stored"));
            FrmNemudar again(f.app.folder());
            again.handOver(input);
            again.CmdTaf->click();
            again.CmdTafalt->click();
            tally.same(again.editorText(), wanted, name(h) + QStringLiteral(" Txttaf1 loaded"));
            f.dialogs.clear();
        }
    }

    // The roster: the search finds the subject the text names and never fails; the delete
    // box deletes exactly the subject with that code, read in ASCII digits as every code
    // box reads it (pasted or typed).
    void rosterSearchAndDelete() {
        WindowFixture f;
        QVERIFY(f.app.isValid());
        registerEveryText(f);
        SubjectDb db(f.app.folder());
        registerAsciiTwins(db);
        const int everyone = db.subjectCount().valueOr(-1);
        FrmCode w(f.app.folder());
        for (const HostileText& h : fieldTexts()) {
            f.dialogs.clear();
            w.TxtSearch->setText(h.text);
            tally.noFailureShown(f.dialogs, name(h) + QStringLiteral(" search"));
            const QStringList shown = w.model()->shownCodes().valueOr(QStringList());
            ++tally.fields;
            if (h.text.trimmed().isEmpty())
                tally.truth(shown.size() == everyone, name(h) + QStringLiteral(": a blank search hides rows"));
            else
                tally.truth(shown.contains(h.text), name(h) + QStringLiteral(": the search misses its own subject"));
        }
        w.TxtSearch->clear();
        // The name lists filter exactly: the one subject with that name, whatever the
        // other texts share with it (an empty choice shows everyone).
        for (const HostileText& h : fieldTexts())
            for (QComboBox* names : {w.DataCombo6, w.DataCombo1}) {
                f.dialogs.clear();
                emit names->textActivated(h.text);
                tally.noFailureShown(f.dialogs, name(h) + QLatin1Char(' ') + names->objectName());
                const QStringList shown = w.model()->shownCodes().valueOr(QStringList());
                ++tally.fields;
                tally.truth(h.text.isEmpty() ? shown.size() == everyone : shown == QStringList{h.text},
                            name(h) + QStringLiteral(": %1 shows %2 rows").arg(names->objectName()).arg(shown.size()));
            }
        int left = everyone;
        for (const HostileText& h : fieldTexts()) {
            f.dialogs.clear();
            w.Text3->setText(h.text);
            if (!h.text.isEmpty())
                f.dialogs.queueYesNo(true);
            w.Command2->click();
            tally.noFailureShown(f.dialogs, name(h) + QStringLiteral(" delete"));
            ++tally.fields;
            if (h.text.isEmpty()) {
                tally.truth(db.codeExists(h.text) == Lookup::Found, QStringLiteral("the empty delete box deleted"));
                continue;
            }
            tally.truth(f.dialogs.notices().contains(QStringLiteral("حذف با موفقيت انجام گرفت")),
                        name(h) + QStringLiteral(": not deleted"));
            const QString deleted = withAsciiDigits(h.text);
            tally.truth(db.codeExists(deleted) == Lookup::NotFound, name(h) + QStringLiteral(": still there"));
            if (deleted != h.text)
                tally.truth(db.codeExists(h.text) == Lookup::Found,
                            name(h) + QStringLiteral(": the code as pasted was deleted"));
            tally.truth(db.subjectCount() == --left, name(h) + QStringLiteral(": the delete took another subject"));
        }
    }

    // The code boxes of the main window and the scoring window (the kit's box) and of the
    // answer sheet: the subject with exactly that code in ASCII digits, or the notice for an
    // empty box.
    void codeBoxes() {
        WindowFixture f;
        QVERIFY(f.app.isValid());
        registerEveryText(f);
        SubjectDb db(f.app.folder());
        registerAsciiTwins(db);
        for (const HostileText& h : fieldTexts()) {
            const QString kitCode = withAsciiDigits(h.text);
            {
                FrmkLID w(f.app.folder());
                f.dialogs.clear();
                f.dialogs.queueInput(h.text);
                w.Command1->click();
                tally.noFailureShown(f.dialogs, name(h) + QStringLiteral(" scoring code box"));
                if (!h.text.isEmpty()) {
                    tally.same(w.Text11->text(), kitCode, name(h) + QStringLiteral(" scoring Text11"));
                    tally.same(w.Text6->text(), db.findSubject(kitCode)->firstName,
                               name(h) + QStringLiteral(" scoring Text6"));
                }
            }
            {
                // The main window's box opens the test window on exactly that subject.
                QPointer<Frm1> main = new Frm1(f.app.folder());
                main->show();
                f.dialogs.clear();
                f.dialogs.queueInput(h.text);
                main->Command2->click();
                tally.noFailureShown(f.dialogs, name(h) + QStringLiteral(" main window code box"));
                QList<QPointer<QWidget>> opened;
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* test = qobject_cast<FrmTest*>(top)) {
                        ++tally.fields;
                        tally.truth(test->subjectCode() == kitCode && test->subjectCode().size() == kitCode.size(),
                                    name(h) + QStringLiteral(": the main window opened another subject"));
                        opened << test;
                    }
                tally.truth(opened.size() == (h.text.isEmpty() ? 0 : 1),
                            name(h) + QStringLiteral(": %1 test windows opened").arg(opened.size()));
                opened << main.data();
                for (const QPointer<QWidget>& top : opened)
                    delete top.data();
            }
            Frmpas2 sheet(f.app.folder());
            sheet.show();
            f.dialogs.clear();
            sheet.Text4->setText(h.text);
            QTest::keyClick(sheet.Text4, Qt::Key_Return);
            tally.noFailureShown(f.dialogs, name(h) + QStringLiteral(" answer sheet code box"));
            ++tally.fields;
            tally.truth(h.text.isEmpty() ? !sheet.attachedCode()
                                         : sheet.attachedCode() == std::optional<QString>(kitCode),
                        name(h) + QStringLiteral(": the answer sheet chose another subject"));
        }
    }
};

QTEST_MAIN(TestHostileWindows)
#include "test_hostile_windows.moc"
