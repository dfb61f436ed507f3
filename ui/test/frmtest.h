#pragma once

#include "data/appfolder.h"
#include "data/operatorpassword.h"
#include "data/subject.h"
#include "data/subjectdb.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <set>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace hov {

// The on-screen test window "صفحه اجراي تست": the subject answers the items one at a
// time. The subject's three answer rows are held in memory and written at the write
// points only: a step writes the row of the item it leaves, closing (by "ذخيره و خروج"
// or any other way) writes whatever is still pending, identity edits included.
//
// With the operator password set, the window is a locked test: full screen, without a
// frame or its buttons, and every way out, once the answers are written as above, ends on
// a page that asks the subject to call the operator; only the operator's password leaves
// it for the main window. Three wrong passwords in a row make every further try wait 30
// seconds.
class FrmTest : public QWidget {
    Q_OBJECT
public:
    explicit FrmTest(const AppFolder& folder, QWidget* parent = nullptr);
    ~FrmTest() override;

    // While the main window prepares it: title label shown, identity panel hidden.
    void showPreparing();
    // Reads the subject's IDE row and its three answer rows, which must exist. False
    // (with lastError()) when any of them cannot be read; the window is then unusable.
    bool attachSubject(const QString& code);
    const QString& lastError() const { return error_; }
    // The store failure behind lastError(), for its details; Kind::None when the subject
    // was simply not found.
    const StoreFailure& lastFailure() const { return failure_; }
    // Makes the window a locked test that only the password of this hash leaves. Before
    // showWaiting().
    void lockWith(const QByteArray& passwordHash);
    bool isLocked() const { return !passwordHash_.isEmpty(); }
    // The locked test's last page is up: the answers are written, the operator is awaited.
    bool isAwaitingOperator() const { return awaitingOperator_; }
    // The page's button: asks for the operator's password, unless three wrong ones in a
    // row still make it wait; the right one closes the window.
    void askOperatorPassword();

    // Shows the window in its waiting state, item number 0.
    void showWaiting();

    const QString& subjectCode() const { return code_; }
    // The answer rows as held in memory.
    const AnswerSheet& answers() const { return sheet_; }

    // Controls, named as in the design where it names them.
    QFrame* Frame1 = nullptr;       // identity panel
    QLineEdit* TxtCode = nullptr;   // Code, shown only
    QLineEdit* TxtFName = nullptr;
    QLineEdit* TxtLName = nullptr;
    QComboBox* CmbJens = nullptr;
    QLineEdit* Text5 = nullptr;     // Sen
    QComboBox* CmbTaahol = nullptr;
    QLineEdit* TxtTahsil = nullptr;
    QLineEdit* TxtDate = nullptr;
    QLineEdit* TxtTime = nullptr;
    QComboBox* CmbGroup = nullptr;
    QLabel* SkinLabel3 = nullptr;   // title label while preparing
    QLabel* SkinLabel4 = nullptr;   // instructions
    QLabel* SkinLbl5 = nullptr;     // item text
    QLineEdit* Text6 = nullptr;     // item number: shows position_, typed to move
    QGroupBox* Frame2 = nullptr;    // caption = item number
    QRadioButton* Option1 = nullptr; // "بلي"
    QRadioButton* Option2 = nullptr; // "خير"
    QPushButton* CmdBack = nullptr;
    QPushButton* CmdNext = nullptr;
    QPushButton* Command1 = nullptr; // "شروع"
    QPushButton* Command5 = nullptr; // "ذخيره و خروج"
    // The locked test's last page.
    QWidget* LockPage = nullptr;
    QLabel* LblCallOperator = nullptr;
    QPushButton* CmdOperator = nullptr;
    QLabel* LblOperatorWait = nullptr; // a wrong password, the time still to wait

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildIdentityPanel();
    void buildTestArea();
    void buildLockPage();
    void showOperatorPage();
    void showOperatorWait();
    void fillIdentityPanel(const Subject& subject);
    void start();
    // The operator typed in the item box: the number it starts with is where to go.
    void boxEdited(const QString& text);
    // Goes to number n: above 480 is 480 with "پايان", below 0 is 1 with "شروع", 0 stays
    // on the item shown. The box shows the number unless it holds the typed text for it.
    void moveTo(qint64 n, bool typedInBox);
    void showItem(int item);
    void step(int delta);
    void answer(const QString& value);
    void showAnswer(const QString& value);
    // The writes. A row's write stores the items changed in it since its last write;
    // a failed write keeps them pending, so the next write point tries again.
    Result<void> writeAnswerRow(int table);
    Result<void> writeIdentity();
    // Answer1, IDE, Answer2, Answer3; the failures, for the operator.
    QStringList writePending();

    QWidget* body_ = nullptr;       // every control of the design, in its fixed layout
    SubjectDb db_;
    QString code_;
    QString error_;
    StoreFailure failure_;
    Subject subject_;               // the IDE row as last read or written
    AnswerSheet sheet_;
    std::array<std::set<int>, kAnswerTableCount> pending_; // changed items per table
    int position_ = 0;              // the item number the window is at; 0 before the first
    int attachedItem_ = 0;          // the item shown and answered; stays while position_ is 0
    bool closed_ = false;
    QByteArray passwordHash_;       // set: the locked test
    PasswordAttempts attempts_;
    bool awaitingOperator_ = false;
    bool unlocked_ = false;
    QTimer* waitTimer_ = nullptr;
};

} // namespace hov
