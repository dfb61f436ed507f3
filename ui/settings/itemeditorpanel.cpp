#include "ui/settings/itemeditorpanel.h"

#include "data/bidi.h"
#include "data/subject.h"
#include "data/subjectdb.h"
#include "ui/kit/captionlabel.h"
#include "ui/kit/controls.h"
#include "ui/kit/fonts.h"
#include "ui/kit/geometry.h"
#include "ui/kit/keyguard.h"
#include "ui/kit/services.h"
#include "ui/kit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace hov {

ItemEditorPanel::ItemEditorPanel(const AppFolder& folder, QWidget* parent)
    : QFrame(parent), folder_(folder) {
    setObjectName(QStringLiteral("Frame1"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setFont(designFont(kNazanin, 12, true));

    Label20 = new CaptionLabel(QStringLiteral(": شماره سوال  "), this);
    Label20->setObjectName(QStringLiteral("Label20"));
    markSkinLabel(Label20);
    Text20 = new QLineEdit(this);
    Text20->setObjectName(QStringLiteral("Text20"));
    Text20->setFont(designFont(kArial, 12, true));
    Text20->setMaxLength(6);
    Text20->setFixedWidth(px(1100));
    DigitsOnlyGuard::install(Text20);
    Text19 = makePersianTextBox(QStringLiteral("Text19"), this);
    Text19->setFont(designFont(kNazanin, 13, true));
    Command16 = new QPushButton(QStringLiteral("ذخيره "), this);
    Command16->setObjectName(QStringLiteral("Command16"));
    Command15 = new QPushButton(QStringLiteral("انصراف"), this);
    Command15->setObjectName(QStringLiteral("Command15"));

    auto* number = new QHBoxLayout;
    number->addWidget(Label20);
    number->addWidget(Text20);
    number->addStretch();
    number->addWidget(Command16);
    number->addWidget(Command15);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(120), px(90), px(120), px(120));
    layout->addLayout(number);
    layout->addWidget(Text19, 1);

    connect(Text20, &QLineEdit::textChanged, this, &ItemEditorPanel::numberTyped);
    connect(Command16, &QPushButton::clicked, this, &ItemEditorPanel::save);
    connect(Command15, &QPushButton::clicked, this, &ItemEditorPanel::cancel);
    hide();
}

void ItemEditorPanel::open() {
    setGeometry(pxRect(720, 500, 6915, 2970));
    show();
    raise();
    showFirst();
    Text20->setFocus();
}

namespace {

int itemNumberOf(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 0;
}

} // namespace

void ItemEditorPanel::showNumber(const QString& number) {
    const QSignalBlocker shownOnly(Text20);
    Text20->setText(number);
}

void ItemEditorPanel::numberTyped(const QString& text) {
    // An emptied box stands for item 1.
    const QString number = text.isEmpty() ? QStringLiteral("1") : text;
    if (text.isEmpty())
        showNumber(number);
    if (!settleWording())
        return;
    showItem(number);
}

void ItemEditorPanel::showFirst() {
    const QString first = QStringLiteral("1");
    // Item 1 already in the box is read again as it is; another item is left as any
    // change of the number is.
    if (number_ != first && !settleWording())
        return;
    showNumber(first);
    showItem(first);
}

bool ItemEditorPanel::settleWording() {
    if (!Text19->document()->isModified())
        return true;
    const QString question =
        QStringLiteral("متن سؤال %1 تغییر کرده و هنوز ذخیره نشده است.\n"
                       "پیش از نمایش سؤال دیگر، تغییرات ذخیره شود؟")
            .arg(isolated(number_));
    switch (dialogs().askUnsaved(this, QStringLiteral("هشدار"), question)) {
    case Dialogs::Unsaved::Store:
        if (storeWording(item_, number_))
            return true;
        break;
    case Dialogs::Unsaved::Discard:
        return true;
    case Dialogs::Unsaved::GoBack:
        break;
    }
    // Back to the item whose wording the box holds.
    showNumber(number_);
    Text19->setFocus();
    return false;
}

void ItemEditorPanel::showItem(const QString& number) {
    number_ = number;
    item_ = itemNumberOf(number);
    // A number without an item shows an empty text.
    if (!isItem(item_)) {
        shownWording_.clear();
        shownText_.clear();
        Text19->setPlainText(QString());
        return;
    }
    SubjectDb db(folder_);
    const Result<QString> text = db.readItemText(item_);
    shownWording_ = text.valueOr(QString());
    Text19->setPlainText(shownWording_);
    shownText_ = Text19->toPlainText();
    unreadItem_ = text ? 0 : item_;
    if (!text)
        showStoreFailure(this, QStringLiteral("خطا"), QStringLiteral("متن سؤال %1 خوانده نشد.").arg(item_), text.failure());
}

void ItemEditorPanel::save() {
    storeWording(item_, number_);
}

bool ItemEditorPanel::storeWording(int item, const QString& number) {
    if (!isItem(item)) {
        dialogs().message(this, QStringLiteral("خطا"),
                          QStringLiteral("سؤالي با شماره %1 وجود ندارد؛ شماره سؤال بايد از 1 تا 480 باشد. چيزي ذخيره نشد.")
                              .arg(isolated(number)),
                          Dialogs::Icon::Warning);
        return false;
    }
    // The empty field of a wording that could not be read would store an empty wording
    // over the real one; a wording the operator typed there is stored.
    if (item == unreadItem_ && !Text19->document()->isModified()) {
        dialogs().message(this, QStringLiteral("خطا"),
                          QStringLiteral("متن سؤال %1 خوانده نشده بود؛ چيزي ذخيره نشد.").arg(item),
                          Dialogs::Icon::Warning);
        return false;
    }
    // A wording saved as it was shown is stored as it was read: the editor turns CR LF
    // line ends into LF.
    const QString edited = Text19->toPlainText();
    const QString wording = edited == shownText_ ? shownWording_ : edited;
    if (const Result<void> stored = SubjectDb(folder_).storeItemText(item, wording); !stored) {
        // The edited wording stays in the field for another try.
        showStoreFailure(this, QStringLiteral("خطا"), QStringLiteral("متن سؤال %1 ذخيره نشد.").arg(item), stored.failure());
        return false;
    }
    Text19->document()->setModified(false);
    dialogs().notice(parentWidget(), QStringLiteral("ذخيره شد"));
    return true;
}

void ItemEditorPanel::cancel() {
    // "انصراف" lets the changes go.
    Text19->document()->setModified(false);
    hide();
    showFirst();
}

} // namespace hov
