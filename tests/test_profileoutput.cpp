// The profile window's printed report and Word export: the capture states and their undoing,
// the report's preview (with and without the stored interpretation, saved as PDF) and the
// .docx in the documents folder, read back with pdftotext and python-docx; the failures.
#include "data/subjectdb.h"
#include "report/profilepainter.h"
#include "tests/support/documents.h"
#include "tests/support/testsupport.h"
#include "ui/kit/fonts.h"
#include "ui/profile/frmnemudar.h"
#include "ui/profile/profileoutput.h"
#include "ui/profile/reportpreview.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QAction>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <sys/resource.h>

using namespace hov;
using hovtest::WindowFixture;

namespace {

// The exact text of the message shown after a successful Word export: two Persian phrases
// separated by four CRLF pairs. Tests compare it verbatim, and the failure test checks that a
// failed export shows something else.
const QString kDone = QStringLiteral(": فايل شما") + QStringLiteral("\r\n\r\n\r\n\r\n") +
                      QStringLiteral(". ساخته شد");

// A home of our own, so the documents folder is a temporary one.
QTemporaryDir& home() {
    // A function-local static, so the directory is created on the first call and removed only at
    // program exit. Every test in the run therefore shares one home, and tests that damage the
    // documents folder must clean it up themselves.
    static QTemporaryDir dir;
    return dir;
}
// Points HOME and XDG_CONFIG_HOME into the temporary directory, so the documents path and any
// configuration resolve there. If the directory could not be created, path() is empty;
// initTestCase catches that case.
void prepareHome() {
    qputenv("HOME", home().path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home().path() + QStringLiteral("/.config")).toUtf8());
}
// Runs prepareHome during static initialisation, before main. QTEST_MAIN creates the QApplication
// only later, so Qt never sees the real home.
Q_CONSTRUCTOR_FUNCTION(prepareHome)

QString documents() {
    // The folder the export is expected to write to; the expected document path is this folder
    // plus "/ss11.docx".
    return home().path() + QStringLiteral("/Documents");
}

// One fixed subject. Its code "P-77" is the key for registering, storing and loading the
// interpretation. The PDF test looks for its fields in the extracted text.
Subject sampleSubject() {
    Subject s;
    s.code = QStringLiteral("P-77");
    s.firstName = QStringLiteral("سارا");
    s.lastName = QStringLiteral("كريمي");
    s.age = QStringLiteral("29");
    s.sex = QStringLiteral("زن");
    s.marital = QStringLiteral("مجرد");
    s.group = QStringLiteral("D");
    s.education = QStringLiteral("ديپلم");
    s.date = QStringLiteral("1403/02/20");
    return s;
}

// The window showing one registered subject, with its stored interpretation if given.
struct ProfileFixture : WindowFixture {
    std::unique_ptr<FrmNemudar> window;

    // Registers the sample subject in a fresh app folder. When `stored` is non-empty, it also
    // stores that text as the subject's interpretation, so an empty argument means nothing is
    // stored. A whitespace-only argument is stored as given. qFatal ends the whole run, because a
    // constructor cannot report a QVERIFY failure.
    explicit ProfileFixture(const QString& stored = QString()) {
        SubjectDb db(app.folder());
        if (!db.registerSubject(sampleSubject()))
            qFatal("cannot register the subject");
        if (!stored.isEmpty() && !db.storeInterpretation(sampleSubject().code, stored))
            qFatal("cannot store the interpretation");
        ProfileHandOver h;
        h.subject = sampleSubject();
        h.unanswered = 12;
        // The yes and no counts appear in the printed report; the PDF test searches its text for
        // "240" and "228".
        h.yes = 240;
        h.no = 228;
        h.rawScores.fill(QStringLiteral("15"));
        h.clinicName = QStringLiteral("مرکز مشاوره نمونه");
        h.clinicAddress = QStringLiteral("شيراز، خيابان زند");
        window = std::make_unique<FrmNemudar>(app.folder());
        // Keeps the window alive after close(), so the unique_ptr stays its only owner and is
        // never left pointing at a widget Qt deleted.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->handOver(h);
        window->show();
        // Delivers the activation event synchronously instead of waiting for the platform to
        // activate the shown window.
        QEvent e(QEvent::WindowActivate);
        QApplication::sendEvent(window.get(), &e);
    }
    // Opens the database again on each call, so it reads what is on disk. valueOr({}) turns both
    // "not found" and a failed read into an empty string, so callers cannot tell those two apart
    // here.
    QString stored() {
        return SubjectDb(app.folder()).loadInterpretation(sampleSubject().code).valueOr({});
    }
};

// Previews are separate top-level widgets, not children of the window. They are found by scanning
// every visible top level, which is also how one can outlive the window.
QList<ReportPreview*> previews() {
    QList<ReportPreview*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible())
            found << p;
    return found;
}

// After closing, pending deferred deletions are flushed, so previews that delete themselves on
// close are destroyed now rather than during some later test.
void closePreviews() {
    for (ReportPreview* p : previews())
        p->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What the window shows and how: every child's visibility, the look and the pointer.
struct WindowState {
    // Keyed by objectName; children without a name are not recorded.
    QMap<QString, bool> visible;
    bool white, title, buttons, countsRow;
    Qt::CursorShape cursor;
    // The defaulted comparison checks every member, so a change in any visibility, look flag or
    // cursor makes two states unequal.
    bool operator==(const WindowState&) const = default;
};

// The names where two states differ, for the failure message.
QString differences(const WindowState& a, const WindowState& b) {
    QStringList out;
    for (auto it = a.visible.cbegin(); it != a.visible.cend(); ++it)
        if (b.visible.value(it.key(), !it.value()) != it.value())
            out << it.key();
    if (a.white != b.white || a.title != b.title || a.buttons != b.buttons
        || a.countsRow != b.countsRow)
        out << QStringLiteral("look");
    if (a.cursor != b.cursor)
        out << QStringLiteral("pointer");
    return out.join(QLatin1Char(' '));
}

// findChildren is recursive, so named widgets inside frames such as FramTaf are included.
WindowState stateOf(FrmNemudar& w) {
    WindowState s;
    for (QWidget* child : w.findChildren<QWidget*>())
        if (!child->objectName().isEmpty())
            s.visible[child->objectName()] = child->isVisible();
    s.white = w.look().white;
    s.title = w.look().title;
    s.buttons = w.look().buttons;
    s.countsRow = w.look().countsRow;
    s.cursor = w.cursor().shape();
    return s;
}

// Reads the JSON produced by hovtest::inspectDocx. A picture paragraph becomes the marker
// "<picture>", so a document body can be compared as one list of strings.
QStringList paragraphTexts(const QJsonObject& doc) {
    QStringList texts;
    for (const QJsonValue& p : doc.value(QStringLiteral("paragraphs")).toArray())
        texts << (p.toObject().value(QStringLiteral("picture")).toBool()
                      ? QStringLiteral("<picture>")
                      : p.toObject().value(QStringLiteral("text")).toString());
    return texts;
}

} // namespace

// cleanup runs after every test function and after each data row, so no preview carries over into
// the next case.
class TestProfileOutput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        installFonts();
        // The home directory was already used by prepareHome before main; an invalid one would
        // have set HOME to an empty path.
        QVERIFY(home().isValid());
    }
    void cleanup() { closePreviews(); }

    // With HOV_SCREENSHOT_DIR set: the preview, its PDF and both documents, to look at.
    void screenshots() {
        // The slot only writes files for inspection and skips itself unless the variable names a
        // folder.
        const QString dir = qEnvironmentVariable("HOV_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("HOV_SCREENSHOT_DIR not set");
        QStringList lines;
        // The 24 paragraphs are joined with CRLF, the same separator the stored interpretation is
        // later split on.
        for (int i = 1; i <= 24; ++i)
            lines << QStringLiteral("بند %1: آزمودني در اين مقياس نمره اي بالاتر از ميانگين دارد؛ "
                                    "اين الگو با سازگاري اجتماعي و مسئوليت پذيري همراه است (T = 62).")
                         .arg(i);
        ProfileFixture f(lines.join(QStringLiteral("\r\n")));
        FrmNemudar& w = *f.window;
        w.Cmdprint->click();
        ReportPreview* preview = previews().value(0);
        QVERIFY(preview);
        // The preview gets a fixed size and a short wait, so layout and painting settle before the
        // grab.
        preview->resize(900, 1000);
        QTest::qWait(200);
        preview->grab().save(QDir(dir).filePath(QStringLiteral("report-preview.png")));
        QVERIFY(preview->savePdf(QDir(dir).filePath(QStringLiteral("report.pdf"))));
        w.Cmdword->click();
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(QDir(dir).filePath(QStringLiteral("ss11-profile.docx")));
        QFile::copy(profileoutput::wordDocumentPath(), QDir(dir).filePath(QStringLiteral("ss11-profile.docx")));
        w.Cmdword2->click();
        QFile::remove(QDir(dir).filePath(QStringLiteral("ss11-text.docx")));
        QFile::copy(profileoutput::wordDocumentPath(), QDir(dir).filePath(QStringLiteral("ss11-text.docx")));
    }

    void documentGoesToTheDocumentsFolder() {
        // The Word document always goes to a fixed name inside the documents folder of the current
        // HOME.
        QCOMPARE(profileoutput::wordDocumentPath(), documents() + QStringLiteral("/ss11.docx"));
    }

    void captureStateIsUndoneExactly_data() {
        QTest::addColumn<bool>("print");
        QTest::newRow("print") << true;
        QTest::newRow("word") << false;
    }
    // Runs once for the print capture and once for the Word capture. The two capture looks differ
    // only in the three labels checked below.
    void captureStateIsUndoneExactly() {
        QFETCH(bool, print);
        ProfileFixture f;
        FrmNemudar& w = *f.window;
        // Opening the panel first shows that the capture hides it.
        w.CmdTaf->click(); // the panel is open before the capture
        QVERIFY(w.FramTaf->isVisible());
        WindowState before = stateOf(w);
        {
            // CaptureState takes effect for its scope only; its destruction at the closing brace
            // must restore the window.
            CaptureState capture(w, print ? report::ProfileLook::printCapture()
                                          : report::ProfileLook::wordCapture());
            QVERIFY(w.look().white);
            QVERIFY(!w.Label6->isVisible());
            for (QPushButton* b : {w.Command2, w.Cmdprint2, w.Cmdprint, w.CmdTaf, w.Cmdword, w.Cmdword2})
                QVERIFY(!b->isVisible());
            // These labels are hidden in the print capture and shown in the Word capture.
            QCOMPARE(w.Label2_38->isVisible(), !print);
            QCOMPARE(w.Label2_19->isVisible(), !print);
            QCOMPARE(w.Label2_39->isVisible(), !print);
            QVERIFY(!w.FramTaf->isVisible());
            QCOMPARE(w.cursor().shape(), Qt::WaitCursor);
        }
        // At rest again, exactly as before, except that the panel stays hidden.
        before.visible[QStringLiteral("FramTaf")] = false;
        for (QWidget* child : w.FramTaf->findChildren<QWidget*>())
            if (!child->objectName().isEmpty())
                before.visible[child->objectName()] = false;
        QVERIFY2(stateOf(w) == before, qPrintable(differences(stateOf(w), before)));

        // A pointer of the window's own comes back as it was.
        w.setCursor(Qt::CrossCursor);
        { CaptureState capture(w, report::ProfileLook::wordCapture()); }
        // The capture shows a wait cursor. Afterwards it must restore the window's own cursor, not
        // reset it to the default.
        QCOMPARE(w.cursor().shape(), Qt::CrossCursor);
    }

    void printWithAndWithoutInterpretation() {
        const QString stored = QStringLiteral("متن ذخيره شده اول\r\nسطر دوم تفسير");
        ProfileFixture f(stored);
        FrmNemudar& w = *f.window;
        // The clipboard is checked again at the end, so printing must leave it unchanged.
        QApplication::clipboard()->setText(QStringLiteral("clipboard of the operator"));
        // An edit in the editor that was never stored does not print.
        w.CmdTaf->click();
        // This editor text is never stored. The PDF check later confirms it does not reach the
        // report.
        w.setEditorText(QStringLiteral("ويرايش ذخيره نشده"));
        w.Command1->click();
        // The window's state after the panel interaction; printing must leave it unchanged.
        const WindowState rest = stateOf(w);

        w.Cmdprint->click();
        QList<ReportPreview*> shown = previews();
        QCOMPARE(shown.size(), 1);
        ReportPreview* first = shown.first();
        // A non-modal preview leaves the window usable, so a second print can open another preview
        // beside the first.
        QVERIFY(!first->isModal());
        // The report takes the stored interpretation, not the editor's text.
        QCOMPARE(first->values().interpretation, stored);
        QVERIFY2(stateOf(w) == rest, qPrintable(differences(stateOf(w), rest)));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("with.pdf"));
        QString error;
        QVERIFY2(first->savePdf(pdf, &error), qPrintable(error));
        const QString text = hovtest::pdfText(pdf);
        for (const QString& expected :
             {QStringLiteral("P-77"), QStringLiteral("سارا"), QStringLiteral("كريمي"),
              QStringLiteral("ديپلم"), QStringLiteral("1403/02/20"), QStringLiteral("240"),
              QStringLiteral("228"), QStringLiteral("مرکز مشاوره نمونه"),
              QStringLiteral("شيراز، خيابان زند"), QStringLiteral("متن ذخيره شده اول"),
              QStringLiteral("سطر دوم تفسير")})
            QVERIFY2(text.contains(hovtest::normalised(expected)), qPrintable(expected));
        QVERIFY(!text.contains(hovtest::normalised(QStringLiteral("ويرايش ذخيره نشده"))));

        // Without interpretation, after one with it: a new report without the text.
        w.Cmdprint2->click();
        shown = previews();
        QCOMPARE(shown.size(), 2);
        // The test does not rely on the order of previews(); the second preview is whichever one
        // is not `first`.
        ReportPreview* second = shown.first() == first ? shown.last() : shown.first();
        QVERIFY(second->values().interpretation.isEmpty());
        const QString pdf2 = dir.filePath(QStringLiteral("without.pdf"));
        QVERIFY(second->savePdf(pdf2));
        const QString text2 = hovtest::pdfText(pdf2);
        QVERIFY(text2.contains(hovtest::normalised(QStringLiteral("كريمي"))));
        QVERIFY(!text2.contains(hovtest::normalised(QStringLiteral("متن ذخيره شده اول"))));

        // The preview outlives the window.
        f.window.reset();
        // The window is destroyed first, and saving the earlier preview again must still succeed.
        QVERIFY(first->savePdf(pdf));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("clipboard of the operator"));
        // Throughout the test, printing shows no dialog at all.
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    // Without norms and paragraphs no new interpretation is made and stored for the
    // document: it would stand as the subject's interpretation.
    void wordExportRefusesWithoutNorms() {
        ProfileFixture f;
        FrmNemudar& w = *f.window;
        // Renaming the norms table Taf makes the paragraph source unreadable. Handing over the
        // window's own data again makes it re-read its sources.
        QVERIFY(f.app.exec(QStringLiteral("dab.adz"), QStringLiteral("ALTER TABLE \"Taf\" RENAME TO \"Other\"")));
        w.handOver(w.handedOver());
        QVERIFY(!w.interpretationSourcesRead());
        // The document is removed, so its absence afterwards proves the export wrote nothing.
        QFile::remove(profileoutput::wordDocumentPath());
        f.dialogs.clear();
        w.Cmdword->click();
        QCOMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(f.dialogs.shown[0].kind, QStringLiteral("message"));
        QVERIFY(f.dialogs.shown[0].text.contains(QStringLiteral("تفسير جديد ساخته نشد")));
        QVERIFY(f.stored().isEmpty());
        QVERIFY(!QFile::exists(profileoutput::wordDocumentPath()));
        // No file URL was handed to the shell, so nothing was opened.
        QVERIFY(f.shell.urls.isEmpty());
    }

    // A PDF that cannot be written is reported in Persian; the system's words are details.
    void pdfFailureIsReportedInPersian() {
        ProfileFixture f;
        FrmNemudar& w = *f.window;
        w.Cmdprint2->click();
        ReportPreview* preview = previews().value(0);
        QVERIFY(preview);
        QTemporaryDir dir;
        // The path lies under folders that do not exist, so writing fails. queueFile makes the
        // file dialog return this path.
        const QString path = dir.filePath(QStringLiteral("no/such/folder/r.pdf"));
        f.dialogs.queueFile(path);
        auto* save = preview->findChild<QAction*>(QStringLiteral("SavePdf"));
        QVERIFY(save);
        save->trigger();
        QVERIFY(!f.dialogs.shown.isEmpty());
        const hovtest::Shown& shown = f.dialogs.shown.last();
        QCOMPARE(shown.kind, QStringLiteral("message"));
        QVERIFY(shown.text.startsWith(QStringLiteral("فايل PDF ساخته نشد:")));
        QVERIFY(!shown.details.isEmpty());
        // The path itself contains long Latin words such as "folder", so it is removed (in native
        // form) before the check. A run of four or more Latin letters anywhere else would then
        // mean English text in the message; "PDF" has only three letters and passes.
        QString withoutPath = shown.text;
        withoutPath.remove(QDir::toNativeSeparators(path));
        static const QRegularExpression english(QStringLiteral("[A-Za-z]{4,}"));
        QVERIFY2(!withoutPath.contains(english), qPrintable(shown.text));
        // A failed write leaves no partial file behind.
        QVERIFY(!QFile::exists(path));
    }

    void wordExportGeneratesAndStoresWhenNoneStored() {
        ProfileFixture f;
        FrmNemudar& w = *f.window;
        QFile::remove(profileoutput::wordDocumentPath());
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        // The text the export is expected to generate and store, taken before the export while
        // nothing is stored.
        const QString expected = w.newInterpretation();
        QVERIFY(!expected.isEmpty());
        const WindowState rest = stateOf(w);
        // The window is at rest again when the message shows.
        bool restAtMessage = false;
        // The hook runs when the dialog appears, recording whether the window had already left the
        // capture state at that moment.
        f.dialogs.onShow = [&](const hovtest::Shown&) { restAtMessage = stateOf(w) == rest; };

        w.Cmdword->click();

        QCOMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(f.dialogs.shown[0].kind, QStringLiteral("message"));
        QCOMPARE(f.dialogs.shown[0].caption, QStringLiteral("پيام"));
        QCOMPARE(f.dialogs.shown[0].text, kDone);
        QCOMPARE(f.dialogs.lastIcon, Dialogs::Icon::Information);
        QVERIFY(restAtMessage);
        QCOMPARE(f.stored(), expected);
        QCOMPARE(w.LblTaf->text(), QStringLiteral("تفسير جديد"));
        const QString path = profileoutput::wordDocumentPath();
        // After writing, the export asks the shell to open exactly one URL: the document's file
        // URL.
        QCOMPARE(f.shell.urls, QStringList{QUrl::fromLocalFile(path).toString()});
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));

        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("picture.png"));
        const QJsonObject doc = hovtest::inspectDocx(path, png);
        // The body is one empty paragraph, the picture, three empty paragraphs, then one paragraph
        // per CRLF-separated line of the interpretation.
        QStringList body{QString(), QStringLiteral("<picture>"), QString(), QString(), QString()};
        body += expected.split(QStringLiteral("\r\n"));
        QCOMPARE(paragraphTexts(doc), body);
        // The whole window in the Word capture state (counts row shown), 840 x 670 at 96 dpi.
        const QImage picture = QImage(png).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.size(), QSize(840, 670));
        // The window is rendered independently at 96 dpi in the Word capture look. After both
        // images are converted to RGB32, the embedded picture must match it pixel for pixel.
        const QImage painted = report::renderProfileWindow(
            w.profileValues(), report::ProfileLook::wordCapture(), 96.0)
                                   .convertToFormat(QImage::Format_RGB32);
        QVERIFY(picture == painted);
        // The picture is a compressed PNG: the document stays small (an uncompressed picture
        // made it 1.7 MB).
        const qint64 size = QFileInfo(path).size();
        // The document must stay under 100 KiB, which is 102400 bytes.
        QVERIFY2(size < 100 * 1024, qPrintable(QString::number(size)));
        // The picture goes into the document only: no bitmap file beside the program.
        QVERIFY(QDir(f.app.path()).entryList({QStringLiteral("*.bmp")}, QDir::Files).isEmpty());
    }

    void wordExportUsesTheStoredTextOnly() {
        // Markup-like characters (<, &, quotes, ]]>) must come back unchanged in the paragraph
        // text read from the document.
        const QString stored = QStringLiteral("تفسير ذخيره شده\r\n<b> & \"نقل\" ]]>");
        ProfileFixture f(stored);
        FrmNemudar& w = *f.window;
        w.CmdTaf->click();
        w.setEditorText(QStringLiteral("ويرايش ذخيره نشده"));
        w.Cmdword2->click();
        QVERIFY(!w.FramTaf->isVisible());
        // The only message is the completion text.
        QCOMPARE(f.dialogs.texts(), QStringList{kDone});
        QCOMPARE(f.stored(), stored);
        const QJsonObject doc = hovtest::inspectDocx(profileoutput::wordDocumentPath());
        QCOMPARE(paragraphTexts(doc), stored.split(QStringLiteral("\r\n")));
        // This export contains the interpretation text alone, with no picture.
        QVERIFY(doc.value(QStringLiteral("pictures")).toArray().isEmpty());
    }

    // Print and export take the stored text; edits not stored are offered for storing
    // first, so the page can show what the editor shows.
    void printAndExportAskAboutUnsavedEdits_data() {
        QTest::addColumn<QString>("button");
        // Each row names a button, which the test looks up by objectName.
        for (const char* button : {"Cmdprint", "Cmdword", "Cmdword2"})
            QTest::newRow(button) << QString::fromLatin1(button);
    }
    void printAndExportAskAboutUnsavedEdits() {
        QFETCH(QString, button);
        const QString stored = QStringLiteral("تفسير ذخيره شده");
        const QString path = profileoutput::wordDocumentPath();
        // Each answer gets a fresh fixture, so nothing stored in one round reaches the next.
        for (const Dialogs::Unsaved answer :
             {Dialogs::Unsaved::GoBack, Dialogs::Unsaved::Discard, Dialogs::Unsaved::Store}) {
            ProfileFixture f(stored);
            FrmNemudar& w = *f.window;
            w.CmdTaf->click();
            w.CmdTafalt->click();
            hovtest::typeText(w.Txttaf1, QStringLiteral("افزوده درمانگر "));
            // The edited text is read back from the editor rather than assumed, because typed text
            // joins whatever the editor already held.
            const QString edited = w.editorText();
            // The document is removed, so for GoBack its absence proves no export happened.
            QFile::remove(path);
            f.dialogs.queueUnsaved(answer);
            w.findChild<QPushButton*>(button)->click();
            // The queued answer must have been consumed, which proves the unsaved-edits prompt was
            // shown.
            QVERIFY(f.dialogs.allAnswersUsed());
            QCOMPARE(f.dialogs.shown.first().kind, QStringLiteral("unsaved"));
            // The editor keeps the operator's text whatever the answer.
            QCOMPARE(w.editorText(), edited);
            if (answer == Dialogs::Unsaved::GoBack) {
                QVERIFY(previews().isEmpty());
                QVERIFY(!QFile::exists(path));
                QVERIFY(w.FramTaf->isVisible());
                QCOMPARE(f.stored(), stored);
                continue;
            }
            const QString expected = answer == Dialogs::Unsaved::Store ? edited : stored;
            QCOMPARE(f.stored(), expected);
            // Store saves the edits and clears the unsaved flag. Discard keeps them in the editor,
            // still unstored.
            QCOMPARE(w.hasUnsavedEdits(), answer == Dialogs::Unsaved::Discard);
            if (button == QLatin1String("Cmdprint")) {
                QCOMPARE(previews().size(), 1);
                QCOMPARE(previews().first()->values().interpretation, expected);
                // Closing here keeps the next round's preview count to its own preview.
                closePreviews();
            } else {
                QVERIFY(paragraphTexts(hovtest::inspectDocx(path)).contains(expected));
            }
        }
    }

    // "پرينت با تفسير" with nothing stored says so and offers the report without it.
    void printWithNothingStoredOffersThePlainReport_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("none") << QString();
        // Whitespace-only text counts as nothing stored, the same as no text at all.
        QTest::newRow("blank") << QStringLiteral(" \r\n\t");
    }
    void printWithNothingStoredOffersThePlainReport() {
        QFETCH(QString, stored);
        ProfileFixture f(stored);
        FrmNemudar& w = *f.window;
        // Answering No prints nothing. The second click, answered Yes, opens a preview without
        // interpretation, and the stored value is never changed by printing.
        f.dialogs.queueYesNo(false);
        w.Cmdprint->click();
        QCOMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(f.dialogs.shown[0].kind, QStringLiteral("yesno"));
        QCOMPARE(f.dialogs.shown[0].text,
                 QStringLiteral("برای این آزمودنی تفسیری ذخیره نشده است.\nگزارش بدون تفسیر چاپ شود؟"));
        QVERIFY(previews().isEmpty());
        f.dialogs.queueYesNo(true);
        w.Cmdprint->click();
        QCOMPARE(previews().size(), 1);
        QVERIFY(previews().first()->values().interpretation.isEmpty());
        QCOMPARE(f.stored(), stored);
    }

    // With nothing stored, the export stores a new text; edits the operator chose to keep
    // unstored stay in the editor rather than being replaced by it.
    void wordExportKeepsEditsLeftUnstored() {
        ProfileFixture f;
        FrmNemudar& w = *f.window;
        const QString generated = w.newInterpretation();
        w.CmdTaf->click();
        hovtest::typeText(w.Txttaf1, QStringLiteral("یادداشت درمانگر"));
        // Discard leaves the typed note in the editor. The export still generates and stores its
        // own text, and it must not overwrite the note.
        f.dialogs.queueUnsaved(Dialogs::Unsaved::Discard);
        w.Cmdword2->click();
        QCOMPARE(f.stored(), generated);
        QCOMPARE(w.editorText(), QStringLiteral("یادداشت درمانگر"));
        QVERIFY(w.hasUnsavedEdits());
        QVERIFY(f.dialogs.texts().contains(kDone));
    }

    void wordExportWithoutAViewerNamesThePlace() {
        // No program opens the document: after the usual message the operator is told where
        // the document is.
        ProfileFixture f(QStringLiteral("تفسير ذخيره شده"));
        // Simulates a system with no program to open the document. A second message then gives the
        // document's path in native form.
        f.shell.opens = false;
        f.window->Cmdword2->click();
        const QString path = profileoutput::wordDocumentPath();
        QVERIFY(QFile::exists(path));
        QCOMPARE(f.dialogs.shown.size(), 2);
        QCOMPARE(f.dialogs.shown[0].text, kDone);
        QCOMPARE(f.dialogs.shown[1].caption, QStringLiteral("پيام"));
        QVERIFY(f.dialogs.shown[1].text.startsWith(QStringLiteral("برنامه اي براي باز کردن فايل Word پيدا نشد")));
        QVERIFY(f.dialogs.shown[1].text.contains(QDir::toNativeSeparators(path)));
    }

    void wordExportFailuresAreReported_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("documents folder is a file") << QStringLiteral("folder");
        QTest::newRow("disk full") << QStringLiteral("disk");
        QTest::newRow("stored text unreadable") << QStringLiteral("read");
    }
    void wordExportFailuresAreReported() {
        QFETCH(QString, failure);
        ProfileFixture f(QStringLiteral("تفسير"));
        const QString path = profileoutput::wordDocumentPath();
        // The shared home may hold a Documents folder or a file from an earlier test, so both are
        // cleared first.
        QDir(documents()).removeRecursively();
        QFile::remove(documents());
        if (failure == QLatin1String("folder")) {
            // A plain file at the folder's path makes it impossible to create the documents
            // folder.
            QFile file(documents());
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(documents()));
            // The earlier export's content must survive every failure: no overwrite, and no
            // leftover files beside it.
            QFile earlier(path);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier export");
        }
        if (failure == QLatin1String("read"))
            QVERIFY(f.app.exec(QStringLiteral("HOVDB.mdb"),
                               QStringLiteral("ALTER TABLE IDE RENAME TO IDE_gone")));

        // The current file-size limit is saved, so it can be restored right after the click.
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        if (failure == QLatin1String("disk")) {
            // With SIGXFSZ ignored, a write beyond the limit fails with an error instead of
            // terminating the test process.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = old;
            // Files are capped at 2048 bytes, so the document cannot be written in full.
            small.rlim_cur = 2048;
            QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        }
        f.window->Cmdword->click();
        // The limit is restored immediately, so the test's own later file operations are not
        // capped.
        setrlimit(RLIMIT_FSIZE, &old);

        QCOMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(f.dialogs.shown[0].caption, QStringLiteral("خطا"));
        QVERIFY(f.dialogs.shown[0].text != kDone);
        QVERIFY(f.shell.urls.isEmpty());
        if (failure == QLatin1String("folder")) {
            QVERIFY(f.dialogs.shown[0].text.startsWith(QStringLiteral("فايل Word ساخته نشد:")));
            QVERIFY(QFileInfo(documents()).isFile());
        } else {
            QFile earlier(path);
            QVERIFY(earlier.open(QIODevice::ReadOnly));
            QCOMPARE(earlier.readAll(), QByteArray("earlier export"));
            QCOMPARE(QDir(documents()).entryList(QDir::Files), QStringList{QStringLiteral("ss11.docx")});
        }
        if (failure == QLatin1String("read"))
            QVERIFY(f.dialogs.shown[0].text.startsWith(QStringLiteral("تفسير ذخيره شده خوانده نشد")));
        // Documents is removed again, because the next case shares the same home.
        QDir(documents()).removeRecursively();
        QFile::remove(documents());
    }
};

// QTEST_MAIN creates a full QApplication, which the widgets and clipboard need; prepareHome has
// already run by then.
QTEST_MAIN(TestProfileOutput)
#include "test_profileoutput.moc"
