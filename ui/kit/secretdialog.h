#pragma once

#include "ui/kit/services.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace hov {

// The box behind Dialogs::askSecret: the secret typed unseen, once or (confirm) twice, with
// the strength hint under it when asked for. "تاييد" is pressed only when the secret is not
// empty and, asked twice, both agree.
class SecretDialog : public QDialog {
    Q_OBJECT
public:
    SecretDialog(const Dialogs::SecretQuestion& question, QWidget* owner = nullptr);

    QString secret() const;

    QLineEdit* first = nullptr;
    QLineEdit* again = nullptr; // only when asked twice
    QLabel* hint = nullptr;     // the strength, or that the two differ
    QPushButton* acceptButton = nullptr;
    QPushButton* cancelButton = nullptr;

private:
    void update();

    bool strengthHint_ = false;
};

} // namespace hov
