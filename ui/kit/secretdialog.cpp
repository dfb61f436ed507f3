#include "ui/kit/secretdialog.h"

#include "data/encryptedbackup.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace hov {

namespace {

QLineEdit* secretField(const QString& name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    // No copy out of it, nothing remembered by an input method.
    field->setContextMenuPolicy(Qt::NoContextMenu);
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
    field->setMinimumWidth(260);
    return field;
}

} // namespace

SecretDialog::SecretDialog(const Dialogs::SecretQuestion& question, QWidget* owner)
    : QDialog(owner), strengthHint_(question.strengthHint) {
    setObjectName(QStringLiteral("SecretDialog"));
    setWindowTitle(question.caption);
    setLayoutDirection(Qt::RightToLeft);

    auto* prompt = new QLabel(question.prompt, this);
    prompt->setObjectName(QStringLiteral("prompt"));
    prompt->setWordWrap(true);
    first = secretField(QStringLiteral("secret"), this);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("رمز عبور:"), first);
    if (question.confirm) {
        again = secretField(QStringLiteral("secretAgain"), this);
        fields->addRow(QStringLiteral("تکرار رمز عبور:"), again);
    }
    hint = new QLabel(this);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    acceptButton = buttons->addButton(QStringLiteral("تاييد"), QDialogButtonBox::AcceptRole);
    acceptButton->setObjectName(QStringLiteral("accept"));
    cancelButton = buttons->addButton(QStringLiteral("انصراف"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    acceptButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(fields);
    layout->addWidget(hint);
    layout->addWidget(buttons);

    for (QLineEdit* field : {first, again})
        if (field)
            connect(field, &QLineEdit::textChanged, this, &SecretDialog::update);
    update();
    first->setFocus();
}

QString SecretDialog::secret() const {
    return first->text();
}

void SecretDialog::update() {
    const QString typed = first->text();
    const bool agree = !again || again->text() == typed;
    QString text;
    if (strengthHint_ && !typed.isEmpty())
        text = passphraseStrengthHint(typed);
    if (again && !again->text().isEmpty() && !agree)
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) +
                QStringLiteral("دو رمز وارد شده يکسان نيستند");
    hint->setText(text);
    hint->setVisible(!text.isEmpty() || strengthHint_ || again);
    acceptButton->setEnabled(!typed.isEmpty() && agree);
}

} // namespace hov
