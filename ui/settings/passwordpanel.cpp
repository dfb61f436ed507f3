#include "ui/settings/passwordpanel.h"

#include "ui/kit/fonts.h"
#include "ui/kit/geometry.h"
#include "ui/kit/services.h"
#include "ui/kit/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace hov {

namespace {

const QString kCaption = QStringLiteral("رمز عبور اپراتور");
const QString kErrorCaption = QStringLiteral("خطا");

// Hashing takes a moment on purpose: the pointer says so.
struct Busy {
    Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy() { QApplication::restoreOverrideCursor(); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};

} // namespace

PasswordPanel::PasswordPanel(const AppFolder& folder, QWidget* parent)
    : QFrame(parent), folder_(folder) {
    setObjectName(QStringLiteral("FramePassword"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setFont(designFont(kNazanin, 12, true));

    LblPassword = new QLabel(this);
    LblPassword->setObjectName(QStringLiteral("LblPassword"));
    LblPassword->setWordWrap(true);
    markSkinLabel(LblPassword);
    CmdSetPassword = new QPushButton(this);
    CmdSetPassword->setObjectName(QStringLiteral("CmdSetPassword"));
    CmdRemovePassword = new QPushButton(QStringLiteral("حذف رمز عبور"), this);
    CmdRemovePassword->setObjectName(QStringLiteral("CmdRemovePassword"));
    ChkAskAtStart = new QCheckBox(QStringLiteral("هنگام شروع برنامه رمز عبور پرسيده شود"), this);
    ChkAskAtStart->setObjectName(QStringLiteral("ChkAskAtStart"));
    ChkAskAtStart->setFont(designFont(kNazanin, 11, true));
    CmdPasswordExit = new QPushButton(QStringLiteral("خروج"), this);
    CmdPasswordExit->setObjectName(QStringLiteral("CmdPasswordExit"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(150), px(120), px(150), px(120));
    layout->setSpacing(px(60));
    layout->addWidget(LblPassword);
    layout->addWidget(CmdSetPassword);
    layout->addWidget(CmdRemovePassword);
    layout->addWidget(ChkAskAtStart);
    layout->addStretch();
    layout->addWidget(CmdPasswordExit, 0, Qt::AlignHCenter);

    connect(CmdSetPassword, &QPushButton::clicked, this, &PasswordPanel::setOrChange);
    connect(CmdRemovePassword, &QPushButton::clicked, this, &PasswordPanel::remove);
    connect(ChkAskAtStart, &QCheckBox::toggled, this, &PasswordPanel::storeAskAtStart);
    connect(CmdPasswordExit, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

void PasswordPanel::open() {
    setGeometry(pxRect(2430, 345, 5205, 3060));
    showState(readOperatorPassword(folder_));
    show();
    raise();
}

void PasswordPanel::showState(const OperatorPassword& password) {
    password_ = password;
    const bool set = password.isSet();
    const bool unreadable = password.state == OperatorPassword::State::Unreadable;
    LblPassword->setText(
        unreadable ? password.error
        : set      ? QStringLiteral("رمز عبور اپراتور تعيين شده است: تست در حالت قفل اجرا مي شود و "
                                    "پس از آن، پنجره اصلي تنها با اين رمز باز مي شود.")
                   : QStringLiteral("رمز عبور اپراتور تعيين نشده است."));
    CmdSetPassword->setText(set ? QStringLiteral("تغيير رمز عبور") : QStringLiteral("تعيين رمز عبور"));
    // A file that could not be read is the administrator's to remove (see the guide): the
    // program never writes over what it cannot check.
    CmdSetPassword->setEnabled(!unreadable);
    CmdRemovePassword->setEnabled(set);
    const QSignalBlocker block(ChkAskAtStart);
    ChkAskAtStart->setChecked(set && password.askAtStart);
    ChkAskAtStart->setEnabled(set);
}

bool PasswordPanel::confirmCurrent() {
    const QDateTime now = clock().now();
    if (const qint64 wait = attempts_.secondsToWait(now); wait > 0) {
        dialogs().message(this, kCaption,
                          QStringLiteral("سه بار رمز نادرست وارد شد؛ %1 ثانيه ديگر دوباره امتحان کنيد.").arg(wait),
                          Dialogs::Icon::Warning);
        return false;
    }
    const std::optional<QString> typed =
        dialogs().askSecret(this, {kCaption, QStringLiteral("رمز عبور فعلي را وارد کنيد"), false, false});
    if (!typed)
        return false;
    bool right = false;
    {
        Busy busy;
        right = passwordMatches(password_.hash, *typed);
    }
    attempts_.record(right, clock().now());
    if (!right)
        dialogs().message(this, kCaption, QStringLiteral("رمز عبور درست نيست."), Dialogs::Icon::Warning);
    return right;
}

std::optional<QString> PasswordPanel::askNew() {
    return dialogs().askSecret(
        this, {kCaption, QStringLiteral("رمز عبور تازه را دو بار وارد کنيد"), true, true});
}

void PasswordPanel::setOrChange() {
    const OperatorPassword current = readOperatorPassword(folder_);
    if (current.state == OperatorPassword::State::Unreadable) {
        showState(current);
        dialogs().error(this, kErrorCaption, current.error, current.detail);
        return;
    }
    password_ = current;
    if (current.isSet() && !confirmCurrent())
        return;
    const std::optional<QString> chosen = askNew();
    if (!chosen)
        return;
    QString detail;
    QString failed;
    {
        Busy busy;
        failed = storeOperatorPassword(folder_, *chosen, current.isSet() && current.askAtStart, &detail);
    }
    if (!failed.isEmpty()) {
        dialogs().error(this, kErrorCaption, failed + QStringLiteral("؛ رمز عبور تغيير نکرد."), detail);
        return;
    }
    showState(readOperatorPassword(folder_));
    dialogs().message(this, kCaption,
                      current.isSet() ? QStringLiteral("رمز عبور تغيير کرد.")
                                      : QStringLiteral("رمز عبور تعيين شد."),
                      Dialogs::Icon::Information);
}

void PasswordPanel::remove() {
    password_ = readOperatorPassword(folder_);
    if (!password_.isSet() || !confirmCurrent())
        return;
    if (!dialogs().askYesNo(this, kCaption,
                            QStringLiteral("رمز عبور حذف شود؟ پس از آن تست بدون قفل اجرا مي شود."),
                            Dialogs::Icon::Question, Dialogs::Default::No))
        return;
    QString detail;
    if (const QString failed = removeOperatorPassword(folder_, &detail); !failed.isEmpty()) {
        dialogs().error(this, kErrorCaption, failed, detail);
        return;
    }
    showState(readOperatorPassword(folder_));
    dialogs().message(this, kCaption, QStringLiteral("رمز عبور حذف شد."), Dialogs::Icon::Information);
}

void PasswordPanel::storeAskAtStart(bool ask) {
    QString detail;
    const QString failed = hov::storeAskAtStart(folder_, password_, ask, &detail);
    if (failed.isEmpty()) {
        password_.askAtStart = ask;
        return;
    }
    // The box shows what is stored, not what failed to be.
    {
        const QSignalBlocker block(ChkAskAtStart);
        ChkAskAtStart->setChecked(!ask);
    }
    dialogs().error(this, kErrorCaption, failed, detail);
}

} // namespace hov
