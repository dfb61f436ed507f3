#pragma once

#include "data/storefailure.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QWidget;

namespace hov {

// Every message box, self-closing notice, input box and file dialog goes through here,
// so the windows' flows run headless in tests with a scripted stand-in.
class Dialogs {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    virtual ~Dialogs() = default;

    // Caption "پيام", OK only, no icon; closes itself about a second after it appears.
    // Returns when the box has gone.
    virtual void notice(QWidget* owner, const QString& text) = 0;
    // A box with OK only that waits for the operator.
    virtual void message(QWidget* owner, const QString& caption, const QString& text,
                         Icon icon = Icon::None) = 0;
    // A box with OK only that waits for the operator, with a details section the operator
    // may open (QMessageBox's detailed text): for the driver's own words under a Persian
    // message, say. Empty details show no section.
    virtual void error(QWidget* owner, const QString& caption, const QString& text,
                       const QString& details, Icon icon = Icon::Critical) = 0;
    // The button Enter presses in a Yes/No box.
    enum class Default { Yes, No };
    // Yes/No box; true for Yes. A question whose Yes destroys something defaults to No, so
    // that an Enter too many answers it with No.
    virtual bool askYesNo(QWidget* owner, const QString& caption, const QString& text,
                          Icon icon = Icon::None, Default preset = Default::Yes) = 0;
    // What becomes of edits the operator has not stored, before something would replace or
    // drop them: store them first, let them go, or go back to them.
    enum class Unsaved { Store, Discard, GoBack };
    // A box with "ذخیره", "ذخیره نشود" and "بازگشت"; Enter stores, Escape goes back.
    virtual Unsaved askUnsaved(QWidget* owner, const QString& caption, const QString& text) = 0;
    // A question with buttons of its own, `choices` in reading order (the first on the right
    // of a right-to-left box); the index of the one pressed. Enter presses `preset`; Escape,
    // or closing the box, answers `escape`.
    virtual int askChoice(QWidget* owner, const QString& caption, const QString& text,
                          const QStringList& choices, int preset, int escape,
                          Icon icon = Icon::Question) = 0;
    // Input box; a cancelled box returns an empty text.
    virtual QString input(QWidget* owner, const QString& title, const QString& prompt,
                          const QString& defaultText = QString()) = 0;
    // A password or passphrase, typed unseen. With `confirm` it is typed twice in the same
    // box and taken only when both agree; with `strengthHint` the box says, as it is typed,
    // how hard it would be to guess. Never empty; nothing when the box is cancelled.
    struct SecretQuestion {
        QString caption;
        QString prompt;
        bool confirm = false;
        bool strengthHint = false;
    };
    virtual std::optional<QString> askSecret(QWidget* owner, const SecretQuestion& question) = 0;
    // File dialogs; a cancelled dialog returns an empty text.
    virtual QString openFileName(QWidget* owner, const QString& folder, const QString& filter) = 0;
    virtual QString saveFileName(QWidget* owner, const QString& proposedPath,
                                 const QString& filter) = 0;
};

// Web pages, other programs and the beep.
class Shell {
public:
    virtual ~Shell() = default;
    // False when no program could be started for the address (nothing else is known).
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    virtual void beep() = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

Dialogs& dialogs();

// Reports a store failure: `lead` (what was not done, may be empty), then the failure's
// Persian sentence (describe()), with the driver's text as the details.
void showStoreFailure(QWidget* owner, const QString& caption, const QString& lead,
                      const StoreFailure& failure, Dialogs::Icon icon = Dialogs::Icon::Critical);
Shell& shell();
Clock& clock();

// Replaces the services for as long as it lives (tests); nullptr keeps the current one.
class ScopedServices {
public:
    ScopedServices(Dialogs* dialogs, Shell* shell = nullptr, Clock* clock = nullptr);
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    Dialogs* previousDialogs_;
    Shell* previousShell_;
    Clock* previousClock_;
};

// The time of day as the windows show and store it: the locale's long time format
// (QLocale(), the system's unless a default is set), without the time zone that Qt's long
// format adds.
QString timeText(const QTime& time);
// The time of day as a subject's record stores it: timeText() written with ASCII digits,
// whatever script the locale writes its digits in (a Persian locale writes ۹:۰۵:۰۷).
QString storedTimeText(const QTime& time);

} // namespace hov
