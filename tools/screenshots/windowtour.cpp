// Walks the whole road through HOV-480's windows on a real X display, as an operator would:
// main window, registration, settings panels, roster, answer sheet, test window, scoring,
// profile with its interpretation panel, backup, update check, about, exit. Each window is
// shown where the program puts it, at the scale the program chooses for the screen, with
// one sample subject in a private application folder.
//
// For each step it checks that the window's frame lies inside the screen's available area,
// that every named control lies inside its parent and that no caption is cut off; with
// --shots DIR it also saves the screen's picture of the window. Exit code 0 when every
// check held. Run by tools/screenshots/take.sh and by the screen-fit tests (CTest), both
// through tools/screenshots/onscreen.sh (Xvfb, a window manager and a panel).
#include "data/subjectdb.h"
#include "scoring/answers.h"
#include "tests/support/testsupport.h"
#include "data/operatorpassword.h"
#include "ui/backup/frmbackup.h"
#include "ui/kit/secretdialog.h"
#include "ui/kit/geometryfit.h"
#include "ui/kit/navigator.h"
#include "ui/main/about.h"
#include "ui/main/exitpro.h"
#include "ui/main/frm1.h"
#include "ui/main/profilehandover.h"
#include "ui/main/registrationpanel.h"
#include "ui/main/startup.h"
#include "ui/profile/frmnemudar.h"
#include "ui/roster/frmcode.h"
#include "ui/scoring/frmklid.h"
#include "ui/settings/clinicprofilepanel.h"
#include "ui/settings/settingspanel.h"
#include "ui/settings/settingspanels.h"
#include "ui/answersheet/frmpas2.h"
#include "ui/test/frmtest.h"
#include "ui/updatecheck/frmupdate.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <QTextStream>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace hov;

namespace {

const QString kCode = QStringLiteral("1402");

// Dialogs of the tour: the code box answers the sample subject's code, a question is
// answered No (edits not stored are let go), and every box is written to the report instead of waiting for a click.
class TourDialogs final : public Dialogs {
public:
    void notice(QWidget*, const QString& text) override { log(QStringLiteral("notice"), text); }
    void message(QWidget*, const QString& caption, const QString& text, Icon) override {
        log(caption, text);
    }
    void error(QWidget*, const QString& caption, const QString& text, const QString&,
               Icon) override {
        log(caption, text);
    }
    bool askYesNo(QWidget*, const QString& caption, const QString& text, Icon, Default) override {
        log(caption, text);
        return false;
    }
    Unsaved askUnsaved(QWidget*, const QString& caption, const QString& text) override {
        log(caption, text);
        return Unsaved::Discard;
    }
    int askChoice(QWidget*, const QString& caption, const QString& text, const QStringList&, int, int escape,
                  Icon) override {
        log(caption, text);
        return escape;
    }
    QString input(QWidget*, const QString&, const QString&, const QString&) override { return kCode; }
    std::optional<QString> askSecret(QWidget*, const SecretQuestion&) override { return std::nullopt; }
    QString openFileName(QWidget*, const QString&, const QString&) override { return QString(); }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return QString(); }

private:
    static void log(const QString& caption, const QString& text) {
        std::fprintf(stderr, "  (box) %s: %s\n", qPrintable(caption), qPrintable(text));
    }
};

class Tour {
public:
    explicit Tour(QString shots) : shots_(std::move(shots)) {}
    int problems() const { return problems_; }

    // Waits until the window is on the screen in its frame, then checks and shoots it.
    void visit(QWidget* window, const QString& name) {
        ++step_;
        window->raise();
        window->activateWindow();
        if (!QTest::qWaitForWindowExposed(window, 5000))
            fail(name, QStringLiteral("never shown"));
        const QRect frame = settle(window);
        checkFrame(window, frame, name);
        checkControls(window, name);
        if (!shots_.isEmpty())
            shoot(window, frame.isEmpty() ? window->geometry() : frame, name);
    }

private:
    void fail(const QString& name, const QString& what) {
        ++problems_;
        std::fprintf(stderr, "FAIL %s: %s\n", qPrintable(name), qPrintable(what));
    }

    // The window's frame as the window manager drew it (_NET_FRAME_EXTENTS, device
    // pixels), in logical pixels; empty while it has not framed the window. Qt's own
    // frameGeometry() stays without a frame when Qt asked before the window manager had
    // framed the window (a dialog Qt centres on its owner).
    static QRect frameOf(QWidget* window) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11)
            return QRect();
        xcb_connection_t* connection = x11->connection();
        static const xcb_atom_t extents = [connection] {
            const char name[] = "_NET_FRAME_EXTENTS";
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
            const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
            std::free(reply);
            return atom;
        }();
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, static_cast<xcb_window_t>(window->winId()), extents,
                             XCB_ATOM_CARDINAL, 0, 4),
            nullptr);
        QRect frame;
        if (reply && xcb_get_property_value_length(reply) == 16) {
            const auto* e = static_cast<const quint32*>(xcb_get_property_value(reply));
            const double ratio = window->devicePixelRatio();
            const auto logical = [ratio](quint32 v) { return static_cast<int>(std::ceil(v / ratio)); };
            frame = window->geometry().adjusted(-logical(e[0]), -logical(e[2]), logical(e[1]),
                                                logical(e[3]));
        }
        std::free(reply);
        return frame;
    }

    // The window manager frames and places a window a moment after it is mapped; the
    // frame counts once it has stayed put for a few polls.
    static QRect settle(QWidget* window) {
        QElapsedTimer timer;
        timer.start();
        QRect last;
        int still = 0;
        while (timer.elapsed() < 5000 && still < 3) {
            QTest::qWait(40);
            QRect frame = frameOf(window);
            if (frame.isEmpty() && (window->windowFlags() & Qt::FramelessWindowHint))
                frame = window->geometry();
            still = (frame == last && !frame.isEmpty()) ? still + 1 : 0;
            last = frame;
        }
        return last;
    }

    void checkFrame(QWidget* window, const QRect& frame, const QString& name) {
        // A full-screen window (the locked test) covers the panels too, on purpose.
        const QRect available = window->isFullScreen() ? window->screen()->geometry()
                                                       : window->screen()->availableGeometry();
        std::fprintf(stderr, "%-26s frame %4d,%4d %4dx%-4d in %dx%d+%d+%d\n", qPrintable(name),
                     frame.x(), frame.y(), frame.width(), frame.height(), available.width(),
                     available.height(), available.x(), available.y());
        if (frame.isEmpty())
            fail(name, QStringLiteral("no window frame: is a window manager running?"));
        if (!available.contains(frame))
            fail(name, QStringLiteral("frame %1,%2 %3x%4 is not inside the available area %5x%6+%7+%8")
                           .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                           .arg(available.width()).arg(available.height())
                           .arg(available.x()).arg(available.y()));
    }

    // Named controls only: Qt's own parts of a control, and what scrolls inside a list or
    // an editor, are laid out by Qt.
    void checkControls(QWidget* window, const QString& name) {
        const QList<QWidget*> all = window->findChildren<QWidget*>();
        for (QWidget* w : all) {
            if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) ||
                w->isWindow() || !w->isVisibleTo(window) || insideScrollArea(w, window))
                continue;
            const QString what = name + QLatin1Char('/') + w->objectName();
            if (!w->parentWidget()->rect().contains(w->geometry()))
                fail(what, QStringLiteral("lies outside its parent"));
            if (const QString cut = cutOff(w); !cut.isEmpty())
                fail(what, cut);
        }
    }

    static bool insideScrollArea(QWidget* w, QWidget* window) {
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QAbstractScrollArea*>(p) || qobject_cast<QComboBox*>(p))
                return true;
        return false;
    }

    // Why a control's caption does not show whole, or an empty text. A line's descent may
    // meet the edge of its box (the design's boxes are tight), a lost line or letter may not.
    static QString cutOff(QWidget* w) {
        const QFontMetrics metrics = w->fontMetrics();
        const auto check = [&](QSize need, QSize have) {
            if (need.width() <= have.width() && need.height() <= have.height() + metrics.descent())
                return QString();
            return QStringLiteral("caption needs %1x%2, has %3x%4")
                .arg(need.width()).arg(need.height()).arg(have.width()).arg(have.height());
        };
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty() || label->textFormat() == Qt::RichText ||
                !label->pixmap().isNull())
                return QString();
            if (label->wordWrap())
                return check(QSize(label->width(), label->heightForWidth(label->width())),
                             label->size());
            return check(metrics.size(0, label->text()), label->contentsRect().size());
        }
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            if (button->text().isEmpty())
                return QString();
            return check(metrics.size(Qt::TextShowMnemonic, button->text()),
                         button->contentsRect().size());
        }
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            return check(QSize(w->sizeHint().width(), metrics.height()), w->size());
        if (qobject_cast<QLineEdit*>(w))
            return check(QSize(0, metrics.height()), w->size());
        return QString();
    }

    void shoot(QWidget* window, const QRect& frame, const QString& name) {
        QTest::qWait(150); // the last paint
        const QPixmap picture =
            window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        const QString file = QDir(shots_).filePath(
            QStringLiteral("%1-%2.png").arg(step_, 2, 10, QLatin1Char('0')).arg(name));
        if (!picture.save(file))
            fail(name, QStringLiteral("could not save ") + file);
    }

    QString shots_;
    int step_ = 0;
    int problems_ = 0;
};

// The sample subject with every item answered but a few, in a pattern that draws a
// profile with ups and downs.
void prepareSubject(const hovtest::TestAppFolder& app) {
    SubjectDb db(app.folder());
    Subject subject = hovtest::sampleSubject(kCode);
    if (!db.registerSubject(subject))
        qFatal("the sample subject was not registered");
    AnswerSheet sheet;
    for (int item = 1; item <= kItemCount; ++item)
        sheet.set(item, item % 97 == 0 ? QString() : ((item * 7) % 5 < 2 ? kAnswerYes : kAnswerNo));
    if (!db.writeAllAnswers(kCode, sheet))
        qFatal("the sample answers were not written");
}

void closeQuietly(QWidget* window) {
    window->hide();
    window->deleteLater();
    QTest::qWait(50);
}

int walk(Tour& tour, const AppFolder& folder) {
    nav::setAppFolder(folder);
    nav::setMainWindowFactory([] { return static_cast<QWidget*>(nullptr); });
    nav::setEndProgramHandler([] {});

    auto* main = new Frm1(folder);
    main->show();
    tour.visit(main, QStringLiteral("main"));

    main->Command1->click();
    RegistrationPanel* registration = main->Frame10;
    registration->Text6->setText(QStringLiteral("مريم"));
    registration->Text4->setText(QStringLiteral("رضايي"));
    registration->Text5->setText(QStringLiteral("29"));
    registration->Text7->setText(QStringLiteral("ليسانس"));
    tour.visit(main, QStringLiteral("registration"));
    main->closePanels();

    main->Command9->click();
    tour.visit(main, QStringLiteral("settings"));
    SettingsPanels* settings = main->settingsPanels;
    settings->Frame8->Command67->click();
    tour.visit(main, QStringLiteral("settings-clinic"));
    settings->Frame9->Command7->click();
    main->Command9->click();
    settings->Frame8->Command68->click();
    tour.visit(main, QStringLiteral("settings-theme"));
    main->closePanels();
    main->Command9->click();
    settings->Frame8->Cmndedit->click();
    tour.visit(main, QStringLiteral("settings-items"));
    main->closePanels();
    main->Command9->click();
    settings->Frame8->CmdPassword->click();
    tour.visit(main, QStringLiteral("settings-password"));
    main->closePanels();
    // The password and passphrase questions: a new one asked twice, with its strength.
    {
        SecretDialog twice({QStringLiteral("رمز نسخه پشتيبان"),
                            QStringLiteral("رمز نسخه پشتيبان را دو بار وارد کنيد. بدون اين رمز نسخه "
                                           "پشتيبان باز نمي شود: آن را جاي امني نگه داريد."),
                            true, true},
                           main);
        twice.first->setText(QStringLiteral("blue-7-river"));
        twice.again->setText(QStringLiteral("blue-7-rive"));
        twice.show();
        tour.visit(&twice, QStringLiteral("passphrase-new"));
        SecretDialog once({QStringLiteral("ورود اپراتور"),
                           QStringLiteral("رمز عبور اپراتور را وارد کنيد"), false, false},
                          main);
        once.first->setText(QStringLiteral("secret"));
        once.show();
        tour.visit(&once, QStringLiteral("password-asked"));
    }

    auto* roster = new FrmCode(folder, main);
    roster->show();
    tour.visit(roster, QStringLiteral("roster"));
    closeQuietly(roster);

    auto* sheet = new Frmpas2(folder, main);
    sheet->show();
    sheet->Text4->setText(kCode);
    sheet->Command3->click();
    tour.visit(sheet, QStringLiteral("answersheet"));
    closeQuietly(sheet);

    auto* about = new About(main);
    about->show();
    tour.visit(about, QStringLiteral("about"));
    closeQuietly(about);

    auto* update = new FrmUpdate(folder, main);
    update->show();
    tour.visit(update, QStringLiteral("update"));
    closeQuietly(update);

    auto* test = new FrmTest(folder);
    test->showPreparing();
    if (!test->attachSubject(kCode))
        qFatal("the test window did not take the sample subject");
    test->showWaiting();
    tour.visit(test, QStringLiteral("test-waiting"));
    test->Command1->click();
    tour.visit(test, QStringLiteral("test-item"));
    closeQuietly(test);

    // With the operator password set: the locked test, and the page it ends on.
    if (!storeOperatorPassword(folder, QStringLiteral("secret"), false).isEmpty())
        qFatal("the operator password was not stored");
    auto* locked = new FrmTest(folder);
    locked->showPreparing();
    if (!locked->attachSubject(kCode))
        qFatal("the test window did not take the sample subject");
    locked->lockWith(readOperatorPassword(folder).hash);
    locked->showWaiting();
    locked->Command1->click();
    tour.visit(locked, QStringLiteral("test-locked"));
    locked->Command5->click();
    tour.visit(locked, QStringLiteral("test-locked-call-operator"));
    delete locked;
    removeOperatorPassword(folder);

    auto* scoring = new FrmkLID(folder);
    setProfileWindowSource(linkedWindow(linkedProfileWindow()));
    connectProfileWindow(scoring, folder);
    scoring->show();
    scoring->Command1->click();
    tour.visit(scoring, QStringLiteral("scoring"));
    scoring->Command3->click();
    auto* profile = qobject_cast<FrmNemudar*>(openProfileWindow(scoring));
    if (!profile)
        qFatal("no profile window");
    tour.visit(profile, QStringLiteral("profile"));
    profile->CmdTaf->click();
    profile->CmdTafneu->click();
    tour.visit(profile, QStringLiteral("profile-interpretation"));
    closeQuietly(scoring);

    auto* backup = new Frmbackup(folder);
    backup->show();
    tour.visit(backup, QStringLiteral("backup"));
    backup->Command3->click();
    tour.visit(backup, QStringLiteral("backup-help"));
    backup->Command2->click();
    backup->ChkEncrypt->setChecked(true);
    tour.visit(backup, QStringLiteral("backup-encrypted"));
    closeQuietly(backup);

    main->Command6->click(); // "خروج": the main window closes, the exit window opens
    QTest::qWait(50);
    Exitpro* exitWindow = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<Exitpro*>(w); e && e->isVisible())
            exitWindow = e;
    if (!exitWindow)
        qFatal("no exit window");
    tour.visit(exitWindow, QStringLiteral("exit"));
    return tour.problems();
}

} // namespace

int main(int argc, char** argv) {
    const std::unique_ptr<QApplication> app = startScaledToScreen(argc, argv);
    prepareApplication();
    QString shots;
    const QStringList args = QCoreApplication::arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--shots")); at >= 0 && at + 1 < args.size())
        shots = args.at(at + 1);
    if (!shots.isEmpty() && !QDir().mkpath(shots))
        qFatal("cannot make %s", qPrintable(shots));

    const QScreen* screen = QGuiApplication::primaryScreen();
    std::fprintf(stderr, "screen %dx%d, available %dx%d, device pixel ratio %g, program scale %g\n",
                 screen->geometry().width(), screen->geometry().height(),
                 screen->availableGeometry().width(), screen->availableGeometry().height(),
                 screen->devicePixelRatio(), programScaleFactor());

    hovtest::TestAppFolder app_folder;
    if (!app_folder.isValid())
        qFatal("no application folder");
    prepareSubject(app_folder);
    TourDialogs dialogs;
    hovtest::RecordingShell shell;
    hovtest::FixedClock clock;
    ScopedServices services(&dialogs, &shell, &clock);

    Tour tour(shots);
    const int problems = walk(tour, app_folder.folder());
    std::fprintf(stderr, problems == 0 ? "all windows fit\n" : "%d problems\n", problems);
    return problems == 0 ? 0 : 1;
}
