#pragma once

#include "tests/support/testfolder.h"
#include "ui/kit/services.h"

#include <QList>
#include <QSignalSpy>
#include <QTest>
#include <QPoint>
#include <QQueue>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace hovtest {

// Types text into a widget one key press at a time, any script (QTest::keyClicks takes
// Latin-1 only).
void typeText(QWidget* widget, const QString& text);

// The mouse resting on a widget: the move event the widget (and its filters) receives.
// QTest::mouseMove moves no widget's mouse on the offscreen platform.
void hoverOver(QWidget* widget, QPoint pos = QPoint(3, 3));

// One dialog as the program showed it.
struct Shown {
    Shown(QString kind_ = {}, QString caption_ = {}, QString text_ = {}, QString details_ = {}, bool defaultNo_ = false)
        : kind(std::move(kind_)), caption(std::move(caption_)), text(std::move(text_)), details(std::move(details_)),
          defaultNo(defaultNo_) {}
    QString kind; // "notice", "message", "yesno", "unsaved", "choice", "input", "secret", "open", "save"
    QString caption;
    QString text;
    QString details; // the details section of an error box (Dialogs::error)
    // A Yes/No box whose Enter answers No.
    bool defaultNo = false;
    // A box with buttons of its own (askChoice): their texts, and those Enter and Escape press.
    QStringList choices;
    int preset = -1;
    int escape = -1;
    // A secret asked twice, and with the strength hint.
    bool confirm = false;
    bool strengthHint = false;
};

// Dialogs for tests: answers come from queues, every dialog shown is recorded, and a
// dialog that needs an answer nobody queued fails the running test at once.
class ScriptedDialogs : public hov::Dialogs {
public:
    void queueInput(const QString& answer) { inputs_.enqueue(answer); }
    void queueYesNo(bool yes) { answers_.enqueue(yes); }
    void queueUnsaved(Unsaved answer) { unsaved_.enqueue(answer); }
    // The index of the button pressed in the next askChoice box.
    void queueChoice(int index) { choices_.enqueue(index); }
    void queueFile(const QString& path) { files_.enqueue(path); }
    // A password or passphrase as the box returns it; nullopt is the box cancelled.
    void queueSecret(const std::optional<QString>& secret) { secrets_.enqueue(secret); }
    // Runs while a notice or message is "open", e.g. to look at the window behind it.
    std::function<void(const Shown&)> onShow;

    QList<Shown> shown;
    QStringList notices() const;
    QStringList texts() const;
    void clear() { shown.clear(); }
    bool allAnswersUsed() const {
        return inputs_.isEmpty() && answers_.isEmpty() && unsaved_.isEmpty() && choices_.isEmpty() &&
               files_.isEmpty() && secrets_.isEmpty();
    }

    void notice(QWidget* owner, const QString& text) override;
    void message(QWidget* owner, const QString& caption, const QString& text, Icon icon) override;
    // Recorded as a "message" with its details.
    void error(QWidget* owner, const QString& caption, const QString& text, const QString& details,
               Icon icon) override;
    bool askYesNo(QWidget* owner, const QString& caption, const QString& text, Icon icon,
                  Default preset) override;
    Unsaved askUnsaved(QWidget* owner, const QString& caption, const QString& text) override;
    int askChoice(QWidget* owner, const QString& caption, const QString& text, const QStringList& choices,
                  int preset, int escape, Icon icon) override;
    QString input(QWidget* owner, const QString& title, const QString& prompt,
                  const QString& defaultText) override;
    std::optional<QString> askSecret(QWidget* owner, const SecretQuestion& question) override;
    QString openFileName(QWidget* owner, const QString& folder, const QString& filter) override;
    QString saveFileName(QWidget* owner, const QString& proposedPath, const QString& filter) override;

    Icon lastIcon = Icon::None;

private:
    void record(const Shown& s);
    QQueue<QString> inputs_;
    QQueue<bool> answers_;
    QQueue<Unsaved> unsaved_;
    QQueue<int> choices_;
    QQueue<QString> files_;
    QQueue<std::optional<QString>> secrets_;
};

// Shell and clock for tests: nothing leaves the test, every request is recorded.
class RecordingShell : public hov::Shell {
public:
    QStringList urls;
    QStringList programs;
    int beeps = 0;
    bool opens = true; // what openUrl answers
    bool openUrl(const QUrl& url) override {
        urls << url.toString();
        return opens;
    }
    bool startProgram(const QString& program, const QStringList&) override {
        programs << program;
        return true;
    }
    void beep() override { ++beeps; }
};

class FixedClock : public hov::Clock {
public:
    QDateTime time = QDateTime(QDate(2024, 3, 24), QTime(9, 5, 7));
    QDateTime now() const override { return time; }
};

// Everything a window test needs: its own folder, scripted dialogs, a recording shell
// and a fixed clock, installed for the lifetime of the fixture; and, as the program has
// from its start, Enter pressing a focused button.
struct WindowFixture {
    WindowFixture();
    TestAppFolder app;
    ScriptedDialogs dialogs;
    RecordingShell shell;
    FixedClock clock;
    hov::ScopedServices services{&dialogs, &shell, &clock};
};

// Clicks a copy button of the backup window and, when that started a copy, waits until the
// window has told its outcome: the copy runs on a worker while the window's events go on.
template <typename Window, typename Button>
void pressCopy(Window* w, Button* button) {
    QSignalSpy over(w, &Window::copyFinished);
    QTest::mouseClick(button, Qt::LeftButton);
    if (over.isEmpty() && w->isCopying())
        QVERIFY(over.wait(120000));
    QVERIFY(!w->isCopying());
}

} // namespace hovtest
