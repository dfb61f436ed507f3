#pragma once

#include "data/appfolder.h"
#include "data/operatorpassword.h"

#include <QFrame>

class QCheckBox;
class QLabel;
class QPushButton;

namespace hov {

// The operator password's panel of the settings: set, change or remove the password and
// whether the program asks for it at start. Changing or removing it asks for the password
// in force first; a new one is typed twice. With a password set, the test runs locked
// (FrmTest::lockWith).
class PasswordPanel : public QFrame {
    Q_OBJECT
public:
    PasswordPanel(const AppFolder& folder, QWidget* parent);

    // Shows the panel with the password file as it is now.
    void open();

    QLabel* LblPassword = nullptr;        // whether a password is set
    QPushButton* CmdSetPassword = nullptr; // set, or change the one set
    QPushButton* CmdRemovePassword = nullptr;
    QCheckBox* ChkAskAtStart = nullptr;
    QPushButton* CmdPasswordExit = nullptr;

    void setOrChange();
    void remove();

private:
    void showState(const OperatorPassword& password);
    void storeAskAtStart(bool ask);
    // Asks for the password in force; false (the operator told why) unless it is right.
    bool confirmCurrent();
    std::optional<QString> askNew();

    AppFolder folder_;
    OperatorPassword password_;
    PasswordAttempts attempts_;
};

} // namespace hov
