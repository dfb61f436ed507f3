// The profile window: T scores on activation, the chart's geometry on a grab at 96 dpi, the
// counts and Lbl30, the interpretation panel (generate, load, store), the hand-over from the
// scoring window and a second hand-over while the window is open.
#include "ui/main/profilehandover.h"
#include "ui/profile/frmnemudar.h"
#include "ui/scoring/frmklid.h"
#include "ui/kit/fonts.h"
#include "ui/kit/navigator.h"
#include "ui/kit/realdialogs.h"
#include "data/bidi.h"
#include "data/normsdb.h"
#include "data/subjectdb.h"
#include "scoring/interpretation.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextDocument>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace hov;
using hovtest::WindowFixture;

namespace {

// Database name passed to app.exec for the roster and answer tables (IDE, Answer1) that some tests
// change behind the window's back.
const QString kIde = QStringLiteral("HOVDB.mdb");
// Norms database holding table tp. unreadableNormsFile also expects this name inside the error
// text when the file is gone.
const QString kNorms = QStringLiteral("dab.adz");
const QString kMale = QStringLiteral("مرد");
const QString kFemale = QStringLiteral("زن");
// Exact question text expected from the yes/no dialog that Command3 raises before storing the
// editor's text.
const QString kAsk = QStringLiteral("آيا ميخواهيد تغييرات جديد را ذخيره كنيد؟");

// The sample subject with the values the header lines below spell out.
Subject subjectWith(const QString& code, const QString& sex = QStringLiteral("مرد")) {
    // Starts from the shared sample subject and overrides first name, age and marital status. The
    // header line checked in tScoresBySexOnActivation depends on these three values together with
    // the sample's own surname, group, education and date.
    Subject s = hovtest::sampleSubject(code, sex);
    s.firstName = QStringLiteral("علي");
    s.age = QStringLiteral("34");
    s.marital = QStringLiteral("متأهل");
    return s;
}

// Builds the data the scoring window would hand over. The three counts always add to 480: yes is
// fixed at 200 and no is 280 minus unanswered, so 30 unanswered gives 250 no. Every raw score gets
// the same text, "10" unless given.
ProfileHandOver handOverFor(const Subject& s, int unanswered = 0,
                            const QString& raw = QStringLiteral("10")) {
    ProfileHandOver h;
    h.subject = s;
    h.unanswered = unanswered;
    h.yes = 200;
    // Worked number: with unanswered 31, no is 480 - 200 - 31 = 249, the value countsAndNotice
    // expects in Label2(39).
    h.no = 480 - 200 - unanswered;
    h.rawScores.fill(raw);
    return h;
}

// Every T of the norm table set to one value, so the profile is flat at that T.
void flattenNorms(hovtest::TestAppFolder& app, int t) {
    // Builds one assignment per scale and sex, the column being the scale code plus m or f (the
    // tests read Dom and Dof this way). Every row of tp then carries T = t, so any raw score maps
    // to that T and the profile is a flat line. A failing QVERIFY here returns only from this
    // helper, but the failure is still recorded for the test.
    QStringList sets;
    for (const Scale& s : scales())
        for (const char* sex : {"m", "f"})
            sets << QStringLiteral("\"%1%2\" = '%3'").arg(QLatin1String(s.code), QLatin1String(sex))
                        .arg(t);
    QVERIFY(app.exec(kNorms, QStringLiteral("UPDATE tp SET ") + sets.join(QStringLiteral(", "))));
}

// Sends WindowActivate directly and synchronously, so the window's activation handling runs
// without a window manager or real focus change.
void activate(QWidget* w) {
    QEvent e(QEvent::WindowActivate);
    QApplication::sendEvent(w, &e);
}

// The grab is converted to RGB32 so that pixel() compares against plain QRgb constants and qGray
// on one uniform format.
QImage grabOf(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Under a real display (xvfb-run) the screen's own pixels of the window, frame included;
// offscreen the window's rendering.
void saveShot(QWidget* w, const QString& name) {
    // Without HOV_SCREENSHOT_DIR nothing is written, so ordinary runs leave no files behind.
    const QString dir = qEnvironmentVariable("HOV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // The offscreen platform has no screen to read, so the widget's own rendering is saved and no
    // frame is included.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        w->grab().save(QDir(dir).filePath(name));
        return;
    }
    // Waits for exposure and then a further 300 ms so the frame is on screen before the screen
    // pixels under frameGeometry are copied.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::qWait(300);
    const QRect frame = w->frameGeometry();
    w->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .save(QDir(dir).filePath(name));
}

// Reads the expected T straight from tp for one column (scale code plus sex letter) and one Score.
// This lets the tests compare the window against the table rather than against fixed numbers.
QString normT(hovtest::TestAppFolder& app, const QString& column, const QString& score) {
    return app
        .value(kNorms, QStringLiteral("SELECT \"%1\" FROM tp WHERE Score = '%2'").arg(column, score))
        .toString();
}

// Keeps the labels in scale order, so whole rows of labels can be compared in one step.
QStringList labelTexts(const std::array<QLabel*, kScaleCount>& labels) {
    QStringList out;
    for (QLabel* l : labels)
        out << l->text();
    return out;
}

// The rows of one pixel column where picture a is dark and picture b is not.
QList<int> darkOnlyIn(const QImage& a, const QImage& b, int x, int yMax) {
    // A pixel counts when it is dark (gray below 40) in a and differs from b. The tests pass two
    // flat profiles at different T, so the grid, axes and text both pictures share drop out and
    // only a's profile line remains; for example, at50 against at60 leaves just the rows of the T
    // = 50 line.
    QList<int> rows;
    for (int y = 0; y < yMax; ++y)
        if (qGray(a.pixel(x, y)) < 40 && a.pixel(x, y) != b.pixel(x, y))
            rows << y;
    return rows;
}

// A registered subject whose 480 answers are all the given one.
void registerAnswered(SubjectDb& db, const Subject& s, const QString& answer) {
    // Items 1 to 35 are left empty and every later item gets the answer, so each subject made this
    // way starts with 35 unanswered items.
    QVERIFY(db.registerSubject(s));
    AnswerSheet sheet;
    for (int item = 1; item <= kItemCount; ++item)
        sheet.set(item, item <= 35 ? QString() : answer);
    QVERIFY(db.writeAllAnswers(s.code, sheet));
}

} // namespace

// Every slot builds its own WindowFixture, so app folders, databases and queued dialog answers
// never carry over from one test to the next.
class TestFrmNemudar : public QObject {
    Q_OBJECT
private slots:
    // Fonts are installed once, before any window is built, so text and chart layout are measured
    // with the same fonts in every test.
    void initTestCase() { installFonts(); }
    // The navigation factory and the profile window source are global; they are reset after each
    // test so hooks set by one test cannot reach the next.
    void cleanup() {
        nav::setMainWindowFactory({});
        setProfileWindowSource({});
    }

    void tScoresBySexOnActivation() {
        WindowFixture f;
        FrmNemudar w(f.app.folder());
        ProfileHandOver h = handOverFor(subjectWith(QStringLiteral("1"), kMale));
        // A raw score of 0 must find the row with Score '0'. 99 has no row in tp, so its T label
        // stays empty while the raw label still shows 99.
        h.rawScores[3] = QStringLiteral("0");
        h.rawScores[4] = QStringLiteral("99"); // no row: empty T
        w.handOver(h);
        QCOMPARE(w.Lblt[0]->text(), normT(f.app, QStringLiteral("Dom"), QStringLiteral("10")));
        QCOMPARE(w.Lblt[3]->text(), normT(f.app, QStringLiteral("Spm"), QStringLiteral("0")));
        QVERIFY(w.Lblt[4]->text().isEmpty());
        QCOMPARE(w.Lblkham[4]->text(), QStringLiteral("99"));
        // The male row is kept to prove that a female subject with the same raw scores gets
        // different T labels.
        const QStringList male = labelTexts(w.Lblt);

        // The same raw scores for a female subject read the f columns of the same rows.
        h.subject = subjectWith(QStringLiteral("2"), kFemale);
        w.handOver(h);
        QCOMPARE(w.Lblt[0]->text(), normT(f.app, QStringLiteral("Dof"), QStringLiteral("10")));
        QCOMPARE(w.Lblt[17]->text(), normT(f.app, QStringLiteral("Fef"), QStringLiteral("10")));
        QVERIFY(labelTexts(w.Lblt) != male);

        // Activation converts again, with the same result; a sex text the norms do not know
        // converts nothing and the T scores stay.
        const QStringList female = labelTexts(w.Lblt);
        activate(&w);
        QCOMPARE(labelTexts(w.Lblt), female);
        // An empty Lblj is a sex text the norms do not know. The following activation must then
        // leave the female T scores in place rather than clear them.
        w.Lblj->setText(QString());
        activate(&w);
        QCOMPARE(labelTexts(w.Lblt), female);
        // The header line joins fields with double spaces and takes the code, name, sex, age and
        // marital status from the last hand-over.
        QCOMPARE(w.headerLine(),
                 QStringLiteral("كد  2  گروه: C  نام: علي  نام خانوادگي:  رضايي  جنس:  زن  سن:  34  "
                                "وضعيت تاهل:   متأهل  تحصيلات:  ليسانس  تاريخ:  1403/01/05"));
    }

    // The boundary of the notice: Lbl30 stays hidden at 30 unanswered items and shows at 31.
    void countsAndNotice_data() {
        QTest::addColumn<int>("unanswered");
        QTest::addColumn<bool>("shown");
        QTest::newRow("30") << 30 << false;
        QTest::newRow("31") << 31 << true;
    }
    void countsAndNotice() {
        QFETCH(int, unanswered);
        QFETCH(bool, shown);
        WindowFixture f;
        FrmNemudar w(f.app.folder());
        w.handOver(handOverFor(subjectWith(QStringLiteral("1")), unanswered));
        // The window is shown first, because isVisible is false for any widget whose window is
        // hidden.
        w.show();
        QCOMPARE(w.Lbl30->isVisible(), shown);
        // The counts labels: Label2(38) is the unanswered count, Label2(19) the yes count (200
        // from handOverFor), and Label2(39) the no count, e.g. 280 - 31 = 249.
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label2(38)"))->text(), QString::number(unanswered));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label2(19)"))->text(), QStringLiteral("200"));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label2(39)"))->text(),
                 QString::number(280 - unanswered));
    }

    // The chart on a grab at 96 dpi: 15 twips to a pixel in the client area.
    void chartGeometry() {
        WindowFixture f;
        // Each grab flattens the norms first and then builds a new window, so that window's T
        // scores all come from the flat table. Deleting it before the next grab keeps any earlier
        // window from affecting the next picture.
        auto grabAt = [&](int t) {
            flattenNorms(f.app, t);
            auto* w = new FrmNemudar(f.app.folder());
            w->handOver(handOverFor(subjectWith(QStringLiteral("1"))));
            w->show();
            const QImage image = grabOf(w);
            delete w;
            return image;
        };
        // Three pictures: at60 is the reference from which the T = 50 and T = 0 lines are each
        // isolated by darkOnlyIn.
        const QImage at50 = grabAt(50);
        const QImage at60 = grabAt(60);
        const QImage at0 = grabAt(0);
        // At 96 dpi there are 15 twips to a pixel, so 840 x 670 pixels stand for a client area of
        // 12600 x 10050 twips.
        QCOMPARE(at50.size(), QSize(840, 670));

        // Plot fill inside Shape3 (450, 720, 10500 x 7050), window colour outside.
        const QRgb fill = report::profile::kPlotFill;
        const QRgb back = report::profile::kBackColour;
        for (QPoint inside : {QPoint(33, 51), QPoint(100, 100), QPoint(726, 505), QPoint(400, 470)})
            QCOMPARE(at50.pixel(inside), fill);
        for (QPoint outside : {QPoint(10, 300), QPoint(770, 300), QPoint(780, 640), QPoint(800, 20)})
            QCOMPARE(at50.pixel(outside), back);

        // T = 50 at y 282 (4230 twips), T = 0 at y 515 (7730), the same in every column.
        for (int x : {50, 378, 700}) {
            // A yMax of 520 stops just below the plot's bottom edge at y 517, so nothing below the
            // plot is counted.
            const QList<int> rows50 = darkOnlyIn(at50, at60, x, 520);
            QVERIFY2(!rows50.isEmpty(), qPrintable(QString::number(x)));
            for (int y : rows50)
                QVERIFY2(qAbs(y - 282) <= 1, qPrintable(QStringLiteral("x %1 y %2").arg(x).arg(y)));
            const QList<int> rows0 = darkOnlyIn(at0, at60, x, 520);
            QVERIFY(!rows0.isEmpty());
            for (int y : rows0)
                QVERIFY2(qAbs(y - 515) <= 1, qPrintable(QStringLiteral("x %1 y %2").arg(x).arg(y)));
        }

        // A flat profile runs from x 44 (660 twips) to x 712 (10685 twips).
        int first = -1, last = -1;
        for (int x = 0; x < at50.width(); ++x) {
            if (!darkOnlyIn(at50, at60, x, 520).isEmpty()) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        QVERIFY2(qAbs(first - 44) <= 1, qPrintable(QString::number(first)));
        QVERIFY2(qAbs(last - 712) <= 1, qPrintable(QString::number(last)));
    }

    // The painter gives the same picture at any resolution: at 192 dpi everything lies at
    // twice the pixel position.
    void pictureAtAnyResolution() {
        // Only the T scores are set; the painter is called directly, without a window, at two
        // resolutions.
        report::ProfileValues v;
        v.tScores.fill(QStringLiteral("50"));
        const QImage at96 = report::renderProfileWindow(v, report::ProfileLook::printCapture(), 96);
        const QImage at192 = report::renderProfileWindow(v, report::ProfileLook::printCapture(), 192);
        QCOMPARE(at96.size(), QSize(840, 670));
        // Doubling the dpi doubles both sides: 840 x 670 becomes 1680 x 1340.
        QCOMPARE(at192.size(), QSize(1680, 1340));
        // Print capture: white back and plot; the profile is still black.
        QCOMPARE(at96.pixel(100, 100), qRgb(255, 255, 255));
        QCOMPARE(at96.pixel(10, 300), qRgb(255, 255, 255));
        // x 756 is 2 x 378 and y 563 lies within a pixel of 2 x 282, so the T = 50 line is dark
        // there. y 550 is far enough above the line to be light.
        QVERIFY(qGray(at192.pixel(756, 563)) < 40); // T = 50 at 2 x 282
        QVERIFY(qGray(at192.pixel(756, 550)) > 200);
    }

    void panelGeneratesLoadsAndStores() {
        WindowFixture f;
        SubjectDb db(f.app.folder());
        // The code contains an apostrophe, so storing and loading must keep a quote in the key
        // intact. The second subject, "other", lets the test check that only this subject's row is
        // written.
        const Subject s = subjectWith(QStringLiteral("O'Neil"));
        QVERIFY(db.registerSubject(s));
        QVERIFY(db.registerSubject(subjectWith(QStringLiteral("other"))));
        auto* w = new FrmNemudar(f.app.folder());
        w->handOver(handOverFor(s));
        w->show();
        // The interpretation panel starts hidden and only CmdTaf shows it.
        QVERIFY(w->FramTaf->isHidden());
        w->CmdTaf->click();
        QVERIFY(w->FramTaf->isVisible());

        // CmdTafneu generates a new interpretation and sets the panel's caption.
        w->CmdTafneu->click();
        QCOMPARE(w->LblTaf->text(), QStringLiteral("تفسير جديد"));
        // The expected text is built independently from the same header line, T scores and sex
        // through interpret and the norms' paragraph rows, so the editor must hold exactly that
        // output.
        NormsDb norms(f.app.folder());
        InterpretationInput in;
        in.header = w->headerLine();
        in.tScores = w->tScores();
        in.sex = kMale;
        const QString generated = interpret(in, *norms.paragraphRows());
        QCOMPARE(w->editorText(), generated);
        QVERIFY(generated.contains(QStringLiteral("\r\n")));

        // Hiding the panel keeps the editor's text.
        w->Command1->click();
        QVERIFY(w->FramTaf->isHidden());
        w->CmdTaf->click();
        QCOMPARE(w->editorText(), generated);

        // No stores nothing.
        f.dialogs.queueYesNo(false);
        w->Command3->click();
        QCOMPARE(f.dialogs.shown.last().kind, QStringLiteral("yesno"));
        QCOMPARE(f.dialogs.shown.last().caption, QStringLiteral("هشدار"));
        QCOMPARE(f.dialogs.shown.last().text, kAsk);
        QCOMPARE(db.loadInterpretation(s.code).status(), Lookup::NotFound);

        // Yes stores the editor's text, exactly, in this subject's row only.
        f.dialogs.queueYesNo(true);
        w->Command3->click();
        QCOMPARE(f.dialogs.notices(), QStringList{QStringLiteral("ذخيره شد")});
        QCOMPARE(db.loadInterpretation(s.code).valueOr({}), generated);
        QCOMPARE(db.loadInterpretation(QStringLiteral("other")).status(),
                 Lookup::NotFound);

        // An edited text is stored with CR LF line ends; storing twice keeps the second.
        w->Txttaf1->setPlainText(QStringLiteral("سطر ي\nسطر ی\tك"));
        w->Txttaf1->document()->setModified(true);
        f.dialogs.queueYesNo(true);
        w->Command3->click();
        // Only the line feed turns into CR LF; the tab and every letter are stored as typed. This
        // second store replaces the generated text stored earlier.
        QCOMPARE(db.loadInterpretation(s.code).valueOr({}), QStringLiteral("سطر ي\r\nسطر ی\tك"));
        // The window is deleted before a new one is opened, so the reload below can only come from
        // the database.
        delete w;

        // The stored text survives closing and opening the window again.
        FrmNemudar again(f.app.folder());
        again.handOver(handOverFor(s));
        // After a hand-over, a fresh window's editor and caption stay empty; the stored text
        // appears only when CmdTafalt loads it.
        QVERIFY(again.editorText().isEmpty());
        QVERIFY(again.LblTaf->text().isEmpty());
        again.CmdTaf->click();
        again.CmdTafalt->click();
        QCOMPARE(again.LblTaf->text(), QStringLiteral("تفسير ذخيره شده"));
        QCOMPARE(again.editorText(), QStringLiteral("سطر ي\r\nسطر ی\tك"));
        // Every queued yes/no answer was consumed, so each click on Command3 asked exactly once.
        QVERIFY(f.dialogs.allAnswersUsed());
    }

    void storedTextComesBackExactly() {
        WindowFixture f;
        SubjectDb db(f.app.folder());
        const Subject s = subjectWith(QStringLiteral("5"));
        QVERIFY(db.registerSubject(s));
        // Lone line feeds (as in the paragraphs), a lone CR, bidi marks, 100000 characters.
        const QString text = QStringLiteral("a\nb\rc\r\n\u200fي\u202bی\u202c\t") + QString(100000, QChar(0x06A9));
        QVERIFY(db.storeInterpretation(s.code, text));
        FrmNemudar w(f.app.folder());
        w.handOver(handOverFor(s));
        w.CmdTafalt->click();
        QCOMPARE(w.editorText(), text);
        // Stored again unchanged, it stays exactly as it was.
        f.dialogs.queueYesNo(true);
        // Loaded and stored again without edits, the text comes back identical, lone LF and CR
        // included. By contrast, the edited text in panelGeneratesLoadsAndStores was stored with
        // CR LF.
        w.Command3->click();
        QCOMPARE(db.loadInterpretation(s.code).valueOr({}), text);
    }

    void failedStoreIsReported() {
        WindowFixture f;
        SubjectDb db(f.app.folder());
        const Subject s = subjectWith(QStringLiteral("9"));
        QVERIFY(db.registerSubject(s));
        FrmNemudar w(f.app.folder());
        w.handOver(handOverFor(s));
        w.CmdTafneu->click();
        const QString text = w.editorText();
        // The subject's row is gone (deleted from the roster meanwhile).
        QVERIFY(f.app.exec(kIde, QStringLiteral("DELETE FROM IDE WHERE Code = '9'")));
        f.dialogs.queueYesNo(true);
        w.Command3->click();
        QVERIFY(f.dialogs.notices().isEmpty());
        QCOMPARE(f.dialogs.shown.last().kind, QStringLiteral("message"));
        QCOMPARE(f.dialogs.shown.last().caption, QStringLiteral("خطا"));
        QVERIFY(f.dialogs.shown.last().text.startsWith(QStringLiteral("تفسير ذخيره نشد")));
        // The failed store leaves the editor's text as it was.
        QCOMPARE(w.editorText(), text);

        // A file whose stored text cannot be read: reported, the editor keeps its text.
        QVERIFY(f.app.exec(kIde, QStringLiteral("ALTER TABLE IDE DROP COLUMN Taf")));
        w.CmdTafalt->click();
        QCOMPARE(f.dialogs.shown.last().caption, QStringLiteral("خطا"));
        QVERIFY(f.dialogs.shown.last().text.startsWith(QStringLiteral("تفسير ذخيره شده خوانده نشد")));
        QCOMPARE(w.editorText(), text);
        QCOMPARE(w.LblTaf->text(), QStringLiteral("تفسير جديد"));
    }

    void unreadableNormsFile() {
        WindowFixture f;
        // With the norms file removed, the hand-over shows exactly one error dialog, naming
        // dab.adz, and every T label stays empty.
        QVERIFY(QFile::remove(f.app.folder().normsDatabase()));
        FrmNemudar w(f.app.folder());
        w.handOver(handOverFor(subjectWith(QStringLiteral("1"))));
        QCOMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(f.dialogs.shown.first().caption, QStringLiteral("خطا"));
        QVERIFY(f.dialogs.shown.first().text.contains(QStringLiteral("dab.adz")));
        for (QLabel* t : w.Lblt)
            QVERIFY(t->text().isEmpty());
        // Activation does not ask again; generation still writes what it can.
        activate(&w);
        QCOMPARE(f.dialogs.shown.size(), 1);
        w.CmdTafneu->click();
        QVERIFY(w.editorText().startsWith(w.headerLine() + QStringLiteral("\r\n\r\n")));
    }

    // "رسم نمودار" opens the window with the last computation; closing brings the scoring
    // window back; a second hand-over while the window is open shows the new subject whole.
    void handOverFromScoring() {
        WindowFixture f;
        nav::setAppFolder(f.app.folder());
        // A factory returning null is installed, so closing windows does not build a real main
        // window during the test.
        nav::setMainWindowFactory([] { return static_cast<QWidget*>(nullptr); });
        SubjectDb db(f.app.folder());
        registerAnswered(db, subjectWith(QStringLiteral("A"), kMale), QStringLiteral("1"));
        registerAnswered(db, subjectWith(QStringLiteral("B"), kFemale), QStringLiteral("2"));
        // B has a stored interpretation before the test starts, which CmdTafalt later loads.
        QVERIFY(db.storeInterpretation(QStringLiteral("B"), QStringLiteral("stored for B")));
        // B answers 10 more items than A leaves open: 35 unanswered for A, 25 for B.
        QVERIFY(f.app.exec(kIde, QStringLiteral("UPDATE Answer1 SET \"1\" = '2', \"2\" = '2', "
                                                "\"3\" = '2', \"4\" = '2', \"5\" = '2', \"6\" = '2', "
                                                "\"7\" = '2', \"8\" = '2', \"9\" = '2', \"10\" = '2' "
                                                "WHERE Code = 'B'")));

        // QPointer lets the test see when the scoring window has been destroyed.
        QPointer<FrmkLID> scoring = new FrmkLID(f.app.folder());
        // Through the module, as the program opens it.
        setProfileWindowSource(profileWindowModule(QStringLiteral(HOV_APP_DIR)));
        connectProfileWindow(scoring, f.app.folder());
        scoring->show();
        // Queues the code as the answer to the input dialog, then clicks Command1, which asks for
        // the code and loads that subject's answers.
        auto choose = [&](const QString& code) {
            f.dialogs.queueInput(code);
            scoring->Command1->click();
        };
        choose(QStringLiteral("A"));
        scoring->Command3->click();
        QPointer<FrmNemudar> profile = qobject_cast<FrmNemudar*>(openProfileWindow(scoring));
        QVERIFY(profile);
        QVERIFY(profile->isVisible());
        // The raw labels must show exactly the scoring window's raw score texts, in scale order.
        QStringList rawA;
        for (int i = 0; i < kScaleCount; ++i)
            rawA << scoring->result().rawScoreText(i);
        QCOMPARE(labelTexts(profile->Lblkham), rawA);
        QCOMPARE(profile->Label2_38->text(), QStringLiteral("35"));
        QVERIFY(profile->Lbl30->isVisible());
        QCOMPARE(profile->Lblj->text(), kMale);
        profile->CmdTaf->click();
        profile->CmdTafneu->click();
        QVERIFY(profile->editorText().contains(QStringLiteral("كد  A  ")));

        // Second hand-over, the profile window still open.
        choose(QStringLiteral("B"));
        scoring->Command3->click();
        // The second Command3 reuses the open window: there is still one FrmNemudar child, and
        // openProfileWindow returns the same object.
        QCOMPARE(scoring->findChildren<FrmNemudar*>().size(), 1);
        QCOMPARE(openProfileWindow(scoring), profile.data());
        QCOMPARE(profile->Lblj->text(), kFemale);
        QCOMPARE(profile->Label2_38->text(), QStringLiteral("25"));
        QVERIFY(profile->Lbl30->isHidden());
        QVERIFY(profile->headerLine().startsWith(QStringLiteral("كد  B  ")));
        // The title says whose profile this is.
        QCOMPARE(profile->windowTitle(),
                 QStringLiteral("کد ") + isolated(QStringLiteral("B")) + QStringLiteral("، علي رضايي"));
        // The editor is cleared on the new hand-over, so A's generated text cannot be stored under
        // B.
        QVERIFY(profile->editorText().isEmpty()); // nothing of A left to store into B
        // B is female, so T is read from the Dof column for B's raw score.
        QCOMPARE(profile->Lblt[0]->text(),
                 normT(f.app, QStringLiteral("Dof"), scoring->result().rawScoreText(0)));
        profile->CmdTaf->click();
        profile->CmdTafalt->click();
        QCOMPARE(profile->editorText(), QStringLiteral("stored for B"));
        profile->Txttaf1->setPlainText(QStringLiteral("new for B"));
        profile->Txttaf1->document()->setModified(true);
        f.dialogs.queueYesNo(true);
        profile->Command3->click();
        QCOMPARE(db.loadInterpretation(QStringLiteral("B")).valueOr({}), QStringLiteral("new for B"));
        QCOMPARE(db.loadInterpretation(QStringLiteral("A")).status(),
                 Lookup::NotFound);

        // Esc closes the window; the scoring window is there, as it was.
        QSignalSpy closed(profile.data(), &FrmNemudar::closed);
        scoring->hide();
        QTest::keyClick(profile.data(), Qt::Key_Escape);
        QCOMPARE(closed.size(), 1);
        // QTRY_VERIFY waits until the window has actually been destroyed and the QPointer has gone
        // null.
        QTRY_VERIFY(!profile);
        QVERIFY(scoring->isVisible());
        QCOMPARE(scoring->result().subject.code, QStringLiteral("B"));

        // "خروج" closes it as well.
        scoring->Command3->click();
        profile = qobject_cast<FrmNemudar*>(openProfileWindow(scoring));
        QVERIFY(profile);
        profile->Command2->click();
        QTRY_VERIFY(!profile);
        QVERIFY(scoring->isVisible());
        QVERIFY(f.dialogs.allAnswersUsed());
        // The test owns the scoring window and deletes it itself.
        delete scoring;
    }

    // Every way that would replace or drop edits not stored asks first: store them, let
    // them go, or go back to them.
    void unsavedEditsAskFirst_data() {
        QTest::addColumn<QString>("way");
        for (const char* way : {"new", "stored", "panel", "window", "hand-over"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }
    void unsavedEditsAskFirst() {
        QFETCH(QString, way);
        const QString earlier = QStringLiteral("تفسير ذخيره شده قبلي");
        // Each way is tried with each of the three answers, on a fresh fixture and window each
        // time.
        for (const Dialogs::Unsaved answer :
             {Dialogs::Unsaved::GoBack, Dialogs::Unsaved::Discard, Dialogs::Unsaved::Store}) {
            WindowFixture f;
            SubjectDb db(f.app.folder());
            QVERIFY(db.registerSubject(subjectWith(QStringLiteral("1"))));
            QVERIFY(db.registerSubject(subjectWith(QStringLiteral("2"))));
            QVERIFY(db.storeInterpretation(QStringLiteral("1"), earlier));
            FrmNemudar w(f.app.folder());
            // As handOverFromScoring shows, the profile window deletes itself when closed. w lives
            // on the stack here, so deletion on close is turned off before the "window" way closes
            // it.
            w.setAttribute(Qt::WA_DeleteOnClose, false);
            w.handOver(handOverFor(subjectWith(QStringLiteral("1"))));
            w.show();
            w.CmdTaf->click();
            w.CmdTafneu->click();
            const QString generated = w.editorText();
            // A freshly generated text does not count as unsaved; one typed line does.
            QVERIFY(!w.hasUnsavedEdits());
            hovtest::typeText(w.Txttaf1, QStringLiteral("نظر درمانگر: "));
            QVERIFY(w.hasUnsavedEdits());
            const QString edited = w.editorText();

            // Exactly one answer is queued before the action, so allAnswersUsed proves the
            // question was asked once.
            f.dialogs.queueUnsaved(answer);
            if (way == QLatin1String("new"))
                w.CmdTafneu->click();
            else if (way == QLatin1String("stored"))
                w.CmdTafalt->click();
            else if (way == QLatin1String("panel"))
                w.Command1->click();
            else if (way == QLatin1String("window"))
                w.close();
            else
                w.handOver(handOverFor(subjectWith(QStringLiteral("2"))));

            QVERIFY(f.dialogs.allAnswersUsed());
            QCOMPARE(f.dialogs.shown.first().kind, QStringLiteral("unsaved"));
            QVERIFY(f.dialogs.shown.first().text.startsWith(
                QStringLiteral("متن تفسیر تغییر کرده و هنوز ذخیره نشده است.\n")));
            const QString stored = db.loadInterpretation(QStringLiteral("1")).valueOr({});
            // GoBack undoes nothing and changes nothing: the edits, the unsaved state, the panel,
            // the window and subject 1 all remain, and the earlier stored text stays.
            if (answer == Dialogs::Unsaved::GoBack) {
                // Nothing happened: the edits, the panel, the window and the subject stay.
                QCOMPARE(w.editorText(), edited);
                QVERIFY(w.hasUnsavedEdits());
                QVERIFY(w.FramTaf->isVisible());
                QVERIFY(w.isVisible());
                QCOMPARE(w.handedOver().subject.code, QStringLiteral("1"));
                QCOMPARE(stored, earlier);
                continue;
            }
            // Store writes the edited text under subject 1; Discard leaves the earlier text in
            // place.
            QCOMPARE(stored, answer == Dialogs::Unsaved::Store ? edited : earlier);
            // The outcome depends on the way taken. "new" regenerates the same text as before.
            // "stored" loads whatever row 1 now holds. "panel" hides the panel. "window" hides the
            // window. "hand-over" switches to subject 2 with an empty editor.
            if (way == QLatin1String("new"))
                QCOMPARE(w.editorText(), generated);
            else if (way == QLatin1String("stored"))
                QCOMPARE(w.editorText(), stored);
            else if (way == QLatin1String("panel"))
                QVERIFY(w.FramTaf->isHidden());
            else if (way == QLatin1String("window"))
                QVERIFY(!w.isVisible());
            else {
                QCOMPARE(w.handedOver().subject.code, QStringLiteral("2"));
                QVERIFY(w.editorText().isEmpty());
            }
            // Subject 2's row is never written, whatever the way or the answer.
            QCOMPARE(db.loadInterpretation(QStringLiteral("2")).status(),
                     Lookup::NotFound);
        }
    }

    // Ctrl+Z brings back what a generation or a load replaced; another subject's text never.
    void undoBringsBackWhatWasReplaced() {
        WindowFixture f;
        SubjectDb db(f.app.folder());
        QVERIFY(db.registerSubject(subjectWith(QStringLiteral("1"))));
        QVERIFY(db.registerSubject(subjectWith(QStringLiteral("2"))));
        QVERIFY(db.storeInterpretation(QStringLiteral("1"), QStringLiteral("ذخيره شده")));
        FrmNemudar w(f.app.folder());
        w.handOver(handOverFor(subjectWith(QStringLiteral("1"))));
        w.show();
        w.CmdTaf->click();
        // The stored text is loaded, and a typed line turns it into an unsaved edit.
        w.CmdTafalt->click();
        hovtest::typeText(w.Txttaf1, QStringLiteral("نوشته خودم "));
        const QString edited = w.editorText();
        f.dialogs.queueUnsaved(Dialogs::Unsaved::Discard);
        // After Discard, generation replaces the edited text and the editor counts as unsaved no
        // more.
        w.CmdTafneu->click();
        QVERIFY(w.editorText() != edited);
        QVERIFY(!w.hasUnsavedEdits());
        w.Txttaf1->setFocus();
        // Ctrl+Z brings the replaced, edited text back, and it counts as unsaved again.
        QTest::keyClick(w.Txttaf1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.editorText(), edited);
        QVERIFY(w.hasUnsavedEdits());

        f.dialogs.queueUnsaved(Dialogs::Unsaved::Discard);
        // After the hand-over to subject 2, the editor is empty, and Ctrl+Z must not bring subject
        // 1's text back.
        w.handOver(handOverFor(subjectWith(QStringLiteral("2"))));
        QVERIFY(w.editorText().isEmpty());
        QTest::keyClick(w.Txttaf1, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(w.editorText().isEmpty());
        QVERIFY(f.dialogs.allAnswersUsed());
    }

    // The real question: Enter stores, Escape goes back to the edits.
    void realQuestionGoesBackOnEscape() {
        WindowFixture f;
        // The real dialogs are installed for this scope, so a real QMessageBox appears instead of
        // the queued answers.
        RealDialogs real;
        ScopedServices services(&real);
        SubjectDb db(f.app.folder());
        QVERIFY(db.registerSubject(subjectWith(QStringLiteral("1"))));
        FrmNemudar w(f.app.folder());
        w.handOver(handOverFor(subjectWith(QStringLiteral("1"))));
        w.show();
        w.CmdTaf->click();
        hovtest::typeText(w.Txttaf1, QStringLiteral("نوشته"));
        QStringList buttons;
        QString preset;
        // The zero-time timer runs inside the modal box's event loop. It reads the buttons and the
        // default, saves a picture if asked, and presses Escape.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            if (box->defaultButton())
                preset = box->defaultButton()->text();
            saveShot(box, QStringLiteral("profile-unsaved-question.png"));
            QTest::keyClick(box, Qt::Key_Escape);
        });
        w.CmdTafneu->click();
        // The buttons are sorted because their order on screen depends on the platform's dialog
        // layout.
        buttons.sort();
        QCOMPARE(buttons, QStringList({QStringLiteral("بازگشت"), QStringLiteral("ذخیره"),
                                       QStringLiteral("ذخیره نشود")}));
        // The default button, the one Enter presses, is the store button.
        QCOMPARE(preset, QStringLiteral("ذخیره"));
        // Escape went back: the typed text stays, and nothing was stored.
        QCOMPARE(w.editorText(), QStringLiteral("نوشته"));
        QCOMPARE(db.loadInterpretation(QStringLiteral("1")).status(),
                 Lookup::NotFound);
    }

    // A profile module that is missing is an error naming the file, and no window; the scoring
    // window stays as it was.
    void missingModuleIsReported() {
        WindowFixture f;
        SubjectDb db(f.app.folder());
        registerAnswered(db, subjectWith(QStringLiteral("A"), kMale), QStringLiteral("1"));
        // An empty temporary folder stands in as the module location, so loading the profile
        // module must fail.
        QTemporaryDir empty;
        setProfileWindowSource(profileWindowModule(empty.path()));
        FrmkLID scoring(f.app.folder());
        connectProfileWindow(&scoring, f.app.folder());
        scoring.show();
        f.dialogs.queueInput(QStringLiteral("A"));
        scoring.Command1->click();
        // Dialogs from choosing the subject are cleared, so only what Command3 shows is counted.
        f.dialogs.clear();
        scoring.Command3->click();
        QVERIFY(!openProfileWindow(&scoring));
        QVERIFY(scoring.isVisible());
        QCOMPARE(f.dialogs.shown.size(), 1);
        // The single error names the full module path and carries a non-empty details text.
        QVERIFY(f.dialogs.shown.front().text.contains(empty.path() + QStringLiteral("/hov_profile_window.so")));
        QVERIFY(!f.dialogs.shown.front().details.isEmpty());
    }

    // The scoring window takes its profile window along only after the profile window's
    // question.
    void scoringWindowAsksForItsProfileWindowsEdits() {
        WindowFixture f;
        nav::setAppFolder(f.app.folder());
        nav::setMainWindowFactory([] { return static_cast<QWidget*>(nullptr); });
        SubjectDb db(f.app.folder());
        registerAnswered(db, subjectWith(QStringLiteral("A"), kMale), QStringLiteral("1"));
        QPointer<FrmkLID> scoring = new FrmkLID(f.app.folder());
        // The profile window is linked into the program here rather than loaded from the module.
        setProfileWindowSource(linkedWindow(linkedProfileWindow()));
        connectProfileWindow(scoring, f.app.folder());
        scoring->show();
        f.dialogs.queueInput(QStringLiteral("A"));
        scoring->Command1->click();
        scoring->Command3->click();
        QPointer<FrmNemudar> profile = qobject_cast<FrmNemudar*>(openProfileWindow(scoring));
        QVERIFY(profile);
        profile->CmdTaf->click();
        hovtest::typeText(profile->Txttaf1, QStringLiteral("یادداشت"));
        // With GoBack, the profile window's question makes the scoring window refuse to close, and
        // both windows stay.
        f.dialogs.queueUnsaved(Dialogs::Unsaved::GoBack);
        QVERIFY(!scoring->close());
        QVERIFY(scoring && profile && profile->isVisible());
        // With Store, the close goes through, the scoring window is destroyed, and A's row holds
        // the typed text.
        f.dialogs.queueUnsaved(Dialogs::Unsaved::Store);
        QVERIFY(scoring->close());
        QTRY_VERIFY(!scoring);
        QCOMPARE(db.loadInterpretation(QStringLiteral("A")).valueOr({}), QStringLiteral("یادداشت"));
        QVERIFY(f.dialogs.allAnswersUsed());
    }

    void screenshot() {
        const QString dir = qEnvironmentVariable("HOV_SCREENSHOT_DIR");
        // Pictures are taken only on request. Without the variable, the test is reported as
        // skipped.
        if (dir.isEmpty())
            QSKIP("set HOV_SCREENSHOT_DIR to keep pictures of the window");
        WindowFixture f;
        SubjectDb db(f.app.folder());
        QVERIFY(db.registerSubject(subjectWith(QStringLiteral("1"))));
        FrmNemudar w(f.app.folder());
        // 31 unanswered items make the Lbl30 notice appear in the pictures, and the varied raw
        // scores give a profile that is not flat.
        ProfileHandOver h = handOverFor(subjectWith(QStringLiteral("1")), 31);
        const int raws[kScaleCount] = {20, 15, 18, 30, 17, 30, 25, 30, 28, 15, 18, 22, 20, 15, 30, 10, 8, 18};
        for (int i = 0; i < kScaleCount; ++i)
            h.rawScores[static_cast<size_t>(i)] = QString::number(raws[i]);
        w.handOver(h);
        w.show();
        activate(&w);
        saveShot(&w, QStringLiteral("profile.png"));
        w.CmdTaf->click();
        w.CmdTafneu->click();
        saveShot(&w, QStringLiteral("profile-panel.png"));
        w.Command1->click();
        // After the panel is hidden, the print capture look is set on the window before the third
        // picture.
        w.setLook(report::ProfileLook::printCapture());
        saveShot(&w, QStringLiteral("profile-print.png"));
        // The word capture look is rendered directly by the painter at 192 dpi, without the
        // window.
        report::renderProfileWindow(w.profileValues(), report::ProfileLook::wordCapture(), 192)
            .save(QDir(dir).filePath(QStringLiteral("profile-word-192dpi.png")));
    }
};

// QTEST_MAIN builds the QApplication and runs the private slots in order, calling cleanup after
// each.
QTEST_MAIN(TestFrmNemudar)
#include "test_frmnemudar.moc"
