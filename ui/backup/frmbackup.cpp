/*
 * A window that backs up the program's database to a chosen file, optionally encrypted with a
 * passphrase, or restores it from such a file. Each button checks its path and asks its questions
 * on the GUI thread, then hands the copy to copy_; the worker fills a shared CopyResult or
 * RestoreResult that the over callback reads once the work has returned. While a copy runs,
 * setCopying disables the inputs and shows a progress bar that step() fills. A close requested
 * during a copy is deferred through endAfterCopy_, and the program ends once the copy is over.
 */
#include "ui/backup/frmbackup.h"

#include "data/backup.h"
#include "data/appfolder.h"
#include "data/bidi.h"
#include "data/encryptedbackup.h"
#include "data/jalali.h"
#include "ui/kit/controls.h"
#include "ui/kit/fonts.h"
#include "ui/kit/geometry.h"
#include "ui/kit/navigator.h"
#include "ui/kit/services.h"
#include "ui/kit/theme.h"
#include "ui/kit/version.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <memory>

// Resources of a static library are registered by hand.
static void initBackupResources() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped in this file-scope
    // function.
    Q_INIT_RESOURCE(backup);
}

namespace hov {

namespace {

const QString kErrorCaption = QStringLiteral("خطا");
const QString kNoTarget = QStringLiteral("لطفا مسير تهيه نسخه پشتيبان را وارد کنيد");
const QString kOverwrite = QStringLiteral(
    "فايل پشتيباني با اين نام قبلا ايجاد شده آيا ميخواهيد اين فايل را جايگزين کنيد؟");
const QString kBackupRefused = QStringLiteral("عدم موفقيت در تهيه نسخه پشتيبان");
const QString kBackupDone = QStringLiteral("نسخه پشتيبان تهيه گرديد");
const QString kNoSource = QStringLiteral("لطفا مسير فايل مربوطه را وارد کنيد");
const QString kRestoreQuestion = QStringLiteral("آيا ميخواهيد اطلاعات را بازيابي کنيد؟");
const QString kRestoreRefused = QStringLiteral("عدم موفقيت در بازيابي اطلاعات ");
const QString kRestoreDone = QStringLiteral("بازيابي اطلاعات انجام شد");
const QString kCopyFailed = QStringLiteral("اشکال در ايجاد نسخه پشتيباني");
const QString kCloseOthers = QStringLiteral("تمامي فرم ها را ببندبد به جز فرم اصلي و اين پنجره");
const QString kPassphraseCaption = QStringLiteral("رمز نسخه پشتيبان");

QPushButton* button(const QString& name, const QString& caption, const QRect& place,
                    QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(place);
    return b;
}

QLineEdit* pathField(const QString& name, const QRect& place, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(place);
    edit->setFont(designFont(kTahoma, 9));
    // A path reads from left to right, whatever its letters.
    edit->setLayoutDirection(Qt::LeftToRight);
    return edit;
}

// Registers the embedded resource before reading it; a resource that does not open gives an empty
// help pane, not an error.
QString helpText() {
    initBackupResources();
    QFile file(QStringLiteral(":/texts/backup-help.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

Frmbackup::Frmbackup(const AppFolder& folder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      folder_(folder) {
    setObjectName(QStringLiteral("Frmbackup"));
    // closeEvent refuses to close during a copy, so the window and its copy_ are not deleted while
    // the work still reports to them.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Back up ...  Reastor"));
    setFixedSize(pxSize(7425, 3000));
    setLayoutDirection(Qt::RightToLeft);
    setFont(designFont(kNazanin, 12, true));

    // Placed by hand, so right to left here means the path on the right, then its "---",
    // then the copy button on the left.
    Text1 = pathField(QStringLiteral("Text1"), pxRect(2520, 360, 4680, 390), this);
    b1 = button(QStringLiteral("b1"), QStringLiteral("---"), pxRect(1920, 345, 495, 420), this);
    VisualButtonEx2 = button(QStringLiteral("VisualButtonEx2"), QStringLiteral("BACKUP"),
                             pxRect(225, 300, 1575, 510), this);
    // Beyond the design: the backup protected with a passphrase.
    ChkEncrypt = new QCheckBox(QStringLiteral("با رمز عبور (رمزگذاري شده)"), this);
    ChkEncrypt->setObjectName(QStringLiteral("ChkEncrypt"));
    ChkEncrypt->setFont(designFont(kTahoma, 8));
    ChkEncrypt->setGeometry(pxRect(2520, 765, 4680, 285));
    Text2 = pathField(QStringLiteral("Text2"), pxRect(2520, 1080, 4680, 390), this);
    b2 = button(QStringLiteral("b2"), QStringLiteral("---"), pxRect(1920, 1065, 495, 420), this);
    VisualButtonEx3 = button(QStringLiteral("VisualButtonEx3"), QStringLiteral("REASTOR"),
                             pxRect(225, 1020, 1575, 510), this);
    for (QPushButton* b : {VisualButtonEx2, VisualButtonEx3})
        b->setFont(designFont(kArial, 11, true));

    // Beyond the design: how far a running copy has come.
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(pxRect(225, 1725, 6975, 270));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide(); // shown while a copy runs

    const QString today = jalali::dateText(clock().now().date(), 4);
    Label1 = new QLabel(today, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(pxRect(5520, 2265, 1680, 420));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(pxRect(4080, 2265, 1200, 420));
    for (QLabel* l : {Label1, Label2}) {
        l->setFont(designFont(kTahoma, 11, true));
        l->setAlignment(Qt::AlignCenter);
        markSkinLabel(l);
    }
    // A hidden copy of the opening date; chooseBackupTarget reads it, so the proposed name keeps
    // that date even after midnight.
    Label3 = new QLabel(today, this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->hide();

    Command3 = button(QStringLiteral("Command3"), QStringLiteral("راهنما"),
                      pxRect(1260, 2235, 1215, 480), this);
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("خروج"),
                      pxRect(120, 2235, 990, 480), this);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setProperty("skinFrame", true);
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setAutoFillBackground(true);
    Frame1->setGeometry(pxRect(1170, 45, 5535, 2880));
    Text3 = makePersianTextBox(QStringLiteral("Text3"), Frame1);
    Text3->setReadOnly(true);
    Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text3->setFont(designFont(kNazanin, 11));
    Text3->setPlainText(helpText());
    Text3->setGeometry(pxRect(90, 90, 5355, 2160));
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("خروج"),
                      pxRect(2160, 2340, 1215, 450), Frame1);
    Frame1->hide();

    connect(b1, &QPushButton::clicked, this, &Frmbackup::chooseBackupTarget);
    connect(b2, &QPushButton::clicked, this, &Frmbackup::chooseBackupFile);
    connect(VisualButtonEx2, &QPushButton::clicked, this, &Frmbackup::makeBackup);
    connect(VisualButtonEx3, &QPushButton::clicked, this, &Frmbackup::restore);
    connect(Command3, &QPushButton::clicked, this, [this] {
        Frame1->show();
        Frame1->raise();
    });
    connect(Command2, &QPushButton::clicked, Frame1, &QFrame::hide);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    // BackgroundCopy emits stepped on this window's thread, so step() may touch the progress bar
    // directly.
    connect(&copy_, &BackgroundCopy::stepped, this, &Frmbackup::step);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Frmbackup::tick);
    // Called once by hand so the clock label is filled at once, not only after the first second.
    tick();
    Timer1->start();

    move(pxPoint(2085, 745));
    applyTheme(this, folder_);
}

void Frmbackup::tick() {
    // For example 9:05 in the morning shows as "9.05".
    Label2->setText(clock().now().time().toString(QStringLiteral("h.mm")));
}

// Makes sure the backup folder exists. If it cannot be made, a warning is shown and the program's
// own folder is returned, so the file dialog still opens.
QString Frmbackup::backupFolderForDialogs() {
    const QString folder = folder_.backupFolder();
    if (!makePrivateFolder(folder)) {
        // The dialog still opens, in the program's folder: another place may do.
        dialogs().message(
            this, QStringLiteral("Error"),
            QStringLiteral("پوشه %1 ساخته نشد").arg(isolatedPath(folder)),
            Dialogs::Icon::Warning);
        return folder_.path();
    }
    return folder;
}

void Frmbackup::chooseBackupTarget() {
    const QString folder = backupFolderForDialogs();
    // The time is the dialog's, the date the window's.
    const QString proposed =
        folder + QLatin1Char('/') + proposedBackupName(Label3->text(), clock().now().time());
    const QString chosen = dialogs().saveFileName(this, proposed, kBackupFilter);
    if (!chosen.isEmpty())
        Text1->setText(QDir::toNativeSeparators(chosen));
}

void Frmbackup::chooseBackupFile() {
    const QString chosen = dialogs().openFileName(this, backupFolderForDialogs(), kBackupFilter);
    if (!chosen.isEmpty())
        Text2->setText(QDir::toNativeSeparators(chosen));
}

// Returns quietly during a copy. An empty path warns. An existing file needs a Yes to be replaced,
// and a No shows the refusal message and stops.
void Frmbackup::makeBackup() {
    if (copying_)
        return;
    const QString target = QDir::fromNativeSeparators(Text1->text());
    if (target.isEmpty()) {
        dialogs().message(this, kErrorCaption, kNoTarget, Dialogs::Icon::Warning);
        return;
    }
    if (QFileInfo(target).isFile() &&
        !dialogs().askYesNo(this, kProgramTitle, kOverwrite, Dialogs::Icon::None,
                            Dialogs::Default::No)) {
        dialogs().message(this, kProgramTitle, kBackupRefused, Dialogs::Icon::Information);
        return;
    }
    std::optional<QString> passphrase;
    if (ChkEncrypt->isChecked()) {
        passphrase = dialogs().askSecret(
            this, {kPassphraseCaption,
                   QStringLiteral("رمز نسخه پشتيبان را دو بار وارد کنيد. بدون اين رمز نسخه پشتيبان باز "
                                  "نمي شود: آن را جاي امني نگه داريد."),
                   true, true});
        // A cancelled passphrase dialog starts nothing and shows no message.
        if (!passphrase)
            return;
    }
    setCopying(true);
    // Shared by both lambdas so the result outlives whichever of them ends last; over reads it
    // only after the work has returned.
    auto result = std::make_shared<CopyResult>();
    copy_.start(
        [folder = folder_, target, passphrase, result](const CopyProgress& progress) {
            *result = passphrase ? backupDatabaseEncrypted(folder, target, *passphrase, progress)
                                 : backupDatabase(folder, target, progress);
        },
        [this, result] { backupOver(*result); });
}

// On success the done message is shown and the program ends. On failure copyFailed decides, ending
// the program only if a close was requested. copyFinished is emitted either way.
void Frmbackup::backupOver(const CopyResult& result) {
    setCopying(false);
    if (!result.ok) {
        copyFailed(result);
    } else {
        dialogs().message(this, kProgramTitle, kBackupDone);
        endProgram();
    }
    emit copyFinished();
}

// An empty source warns. A No to the question, or a cancelled passphrase for a file that
// isEncryptedBackup recognises, shows the refusal message and starts nothing.
void Frmbackup::restore() {
    if (copying_)
        return;
    const QString source = QDir::fromNativeSeparators(Text2->text());
    if (source.isEmpty()) {
        dialogs().message(this, kErrorCaption, kNoSource, Dialogs::Icon::Warning);
        return;
    }
    // Both questions default to No: an Enter too many replaces nothing.
    if (!dialogs().askYesNo(this, kProgramTitle, kRestoreQuestion, Dialogs::Icon::None,
                            Dialogs::Default::No)) {
        dialogs().message(this, kProgramTitle, kRestoreRefused);
        return;
    }
    std::optional<QString> passphrase;
    if (isEncryptedBackup(source)) {
        passphrase = dialogs().askSecret(
            this, {kPassphraseCaption,
                   QStringLiteral("اين نسخه پشتيبان رمزدار است؛ رمز آن را وارد کنيد."), false, false});
        if (!passphrase) {
            dialogs().message(this, kProgramTitle, kRestoreRefused);
            return;
        }
    }
    setCopying(true);
    auto result = std::make_shared<RestoreResult>();
    copy_.start(
        [folder = folder_, source, passphrase, now = clock().now(), result](const CopyProgress& progress) {
            *result = passphrase ? restoreEncryptedDatabase(folder, source, *passphrase, now, progress)
                                 : restoreDatabase(folder, source, now, progress);
        },
        [this, result] { restoreOver(*result); });
}

void Frmbackup::restoreOver(const RestoreResult& result) {
    setCopying(false);
    // atReplace marks a failure at the final step of replacing the database file. The operator is
    // told to close the other windows, and the deferred end is still honoured.
    if (!result.ok && result.atReplace) {
        // Checked and ready, but HOVDB.mdb would not give way: something still holds it.
        dialogs().error(this, kErrorCaption, result.error + QLatin1Char('\n') + kCloseOthers,
                        result.detail, Dialogs::Icon::Warning);
        if (endAfterCopy_)
            endProgram();
    } else if (!result.ok) {
        copyFailed(result);
    } else {
        dialogs().message(this, kProgramTitle, kRestoreDone);
        endProgram();
    }
    emit copyFinished();
}

// Shows the error with its detail. If a close was refused during the copy, the program ends now
// that the copy is over.
void Frmbackup::copyFailed(const CopyResult& result) {
    dialogs().error(this, kProgramTitle, kCopyFailed + QLatin1Char('\n') + result.error,
                    result.detail, Dialogs::Icon::Critical);
    // The operator asked to leave while the copy ran.
    if (endAfterCopy_)
        endProgram();
}

// Called with true before each copy starts and with false when it is over; the two calls bracket
// the focus save and restore.
void Frmbackup::setCopying(bool copying) {
    copying_ = copying;
    if (copying) {
        // The keyboard goes to the window itself while the copy runs: a control that had it
        // would pass it on to the next one as it is disabled (help, or leaving), and an
        // Enter pressed twice would press that one too.
        focusBeforeCopy_ = focusWidget();
        setFocus(Qt::OtherFocusReason);
    }
    // One copy at a time: a second one started while the first runs would write the same
    // files.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Text1, b1, VisualButtonEx2, ChkEncrypt, Text2, b2, VisualButtonEx3})
        w->setEnabled(!copying);
    // Reset on both edges, so every copy starts from an empty bar.
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(copying);
    if (!copying && focusBeforeCopy_)
        focusBeforeCopy_->setFocus(Qt::OtherFocusReason);
}

void Frmbackup::step(qint64 done, qint64 total) {
    // Whole percent: done 250 of total 1000 gives 25. A total of 0 counts as finished and shows
    // 100. The bar is set only when the percent changes.
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
    if (percent != ProgressBar1->value())
        ProgressBar1->setValue(percent);
    emit copyStepped(done, total);
}

// Cleared first so the deferred end is acted on once, even if ending closes this window again.
void Frmbackup::endProgram() {
    endAfterCopy_ = false;
    nav::endProgram();
}

// Escape goes through close(), so during a copy it only schedules the end, as the close button
// does.
void Frmbackup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Outside a copy, closing this window ends the whole program. The isEnding check keeps the end
// from being started again when the ending itself closes this window.
void Frmbackup::closeEvent(QCloseEvent* event) {
    if (copying_) {
        // Leaving in the middle of a copy would abandon it half done: the program ends
        // when the copy is over.
        endAfterCopy_ = true;
        event->ignore();
        return;
    }
    event->accept();
    if (!nav::isEnding())
        nav::endProgram();
}

} // namespace hov
