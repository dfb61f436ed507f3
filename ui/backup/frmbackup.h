#pragma once

#include "data/appfolder.h"
#include "data/backup.h"
#include "data/filecopy.h"
#include "ui/backup/backgroundcopy.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace hov {

// The backup window: copies HOVDB.mdb to a backup file or a backup file back over it.
// Every way out of it ends the program. A backup may be protected with a passphrase
// (data/encryptedbackup.h); the restore recognises such a file and asks for it.
class Frmbackup : public QWidget {
    Q_OBJECT
public:
    explicit Frmbackup(const AppFolder& folder, QWidget* parent = nullptr);

    // Controls, named as in the design.
    QLineEdit* Text1 = nullptr;             // backup target
    QPushButton* b1 = nullptr;              // save dialog for Text1
    QPushButton* VisualButtonEx2 = nullptr; // BACKUP
    QCheckBox* ChkEncrypt = nullptr;        // the backup protected with a passphrase
    QLineEdit* Text2 = nullptr;             // backup to restore from
    QPushButton* b2 = nullptr;              // open dialog for Text2
    QPushButton* VisualButtonEx3 = nullptr; // REASTOR
    QLabel* Label1 = nullptr;               // today's Jalali date
    QLabel* Label2 = nullptr;               // the time, every second
    QLabel* Label3 = nullptr;               // hidden: the date for the proposed name
    QPushButton* Command3 = nullptr;        // help
    QPushButton* Command1 = nullptr;        // leave
    QFrame* Frame1 = nullptr;               // help panel
    QPlainTextEdit* Text3 = nullptr;        // help text
    QPushButton* Command2 = nullptr;        // hides the help panel
    QProgressBar* ProgressBar1 = nullptr;   // the running copy
    QTimer* Timer1 = nullptr;

    void chooseBackupTarget(); // b1
    void chooseBackupFile();   // b2
    // Start the copy on a worker and return; the window takes its outcome when it is over.
    void makeBackup();         // BACKUP
    void restore();            // REASTOR

    bool isCopying() const { return copying_; }

signals:
    // How far a running copy has come, on the window's thread.
    void copyStepped(qint64 done, qint64 total);
    // A copy is over and the window has told its outcome (and ended the program if due).
    void copyFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tick();
    QString backupFolderForDialogs();
    void setCopying(bool copying);
    void step(qint64 done, qint64 total);
    void backupOver(const CopyResult& result);
    void restoreOver(const RestoreResult& result);
    void copyFailed(const CopyResult& result);
    void endProgram();

    AppFolder folder_;
    bool copying_ = false;
    bool endAfterCopy_ = false;
    // The control that had the keyboard when the copy began.
    QPointer<QWidget> focusBeforeCopy_;
    BackgroundCopy copy_;
};

} // namespace hov
