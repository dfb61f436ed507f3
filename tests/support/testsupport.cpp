/*
 * Implements the helpers declared in testsupport.h. Keys and mouse moves are sent straight to a
 * widget. ScriptedDialogs stands in for hov::Dialogs: each dialog method first records a Shown
 * entry through record(), which also runs the onShow hook. A method that needs an answer then
 * takes one from the queue of its own kind. If that queue is empty, QTest::qFail marks the running
 * test failed and the method returns a neutral value, so the code under test can unwind. Open and
 * save dialogs share one file queue, so files must be queued in the order those dialogs appear.
 */
#include "tests/support/testsupport.h"

#include "ui/kit/controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

namespace hovtest {

// Members are built before the constructor body runs, so the folder, dialogs, shell, clock and
// ScopedServices already exist when the Enter behaviour is installed.
WindowFixture::WindowFixture() {
    hov::installEnterPressesButtons();
}

void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // ASCII digits map to Qt::Key_0 to Key_9 ('7' gives Key_0 + 7). Other ASCII characters use
        // their upper-case code, which is how Qt numbers letter keys ('a' gives 0x41, Key_A).
        // Anything beyond ASCII gets key 0 and reaches the widget only through the event's text.
        const int key = c.isDigit() && c.unicode() < 128 ? Qt::Key_0 + (c.unicode() - '0')
                        : c.unicode() < 128                 ? QChar(c).toUpper().unicode()
                                                            : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        // sendEvent delivers synchronously, so the widget has handled each press and release
        // before the next character is sent.
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

void hoverOver(QWidget* widget, QPoint pos) {
    // The global position comes from mapToGlobal, so handlers reading either position agree; no
    // button is held during the move.
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(widget->mapToGlobal(pos)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Keeps the order of display; messages and errors, both recorded as "message", are left out.
QStringList ScriptedDialogs::notices() const {
    QStringList out;
    for (const Shown& s : shown)
        if (s.kind == QLatin1String("notice"))
            out << s.text;
    return out;
}

QStringList ScriptedDialogs::texts() const {
    QStringList out;
    for (const Shown& s : shown)
        out << s.text;
    return out;
}

void ScriptedDialogs::record(const Shown& s) {
    // The entry is appended before the hook runs, so onShow can see this dialog at the end of
    // shown.
    shown << s;
    if (onShow)
        onShow(s);
}

void ScriptedDialogs::notice(QWidget*, const QString& text) {
    // notice() takes no caption, so a fixed caption text is recorded in its place.
    record({QStringLiteral("notice"), QStringLiteral("پيام"), text, {}});
}

void ScriptedDialogs::message(QWidget*, const QString& caption, const QString& text, Icon icon) {
    lastIcon = icon;
    record({QStringLiteral("message"), caption, text, {}});
}

void ScriptedDialogs::error(QWidget*, const QString& caption, const QString& text,
                            const QString& details, Icon icon) {
    lastIcon = icon;
    record({QStringLiteral("message"), caption, text, details});
}

bool ScriptedDialogs::askYesNo(QWidget*, const QString& caption, const QString& text, Icon icon,
                               Default preset) {
    lastIcon = icon;
    // defaultNo is true only for Default::No. Recording comes before the queue check, so an
    // unscripted box still appears in shown.
    record({QStringLiteral("yesno"), caption, text, {}, preset == Default::No});
    if (answers_.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unscripted Yes/No box: ") + text), __FILE__, __LINE__);
        return false;
    }
    return answers_.dequeue();
}

hov::Dialogs::Unsaved ScriptedDialogs::askUnsaved(QWidget*, const QString& caption,
                                                  const QString& text) {
    record({QStringLiteral("unsaved"), caption, text, {}});
    if (unsaved_.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unscripted question on unsaved edits: ") + text),
                     __FILE__, __LINE__);
        return Unsaved::GoBack;
    }
    return unsaved_.dequeue();
}

int ScriptedDialogs::askChoice(QWidget*, const QString& caption, const QString& text,
                               const QStringList& choices, int preset, int escape, Icon icon) {
    lastIcon = icon;
    // choices, preset and escape are filled in after construction because Shown's constructor
    // takes only the first five fields.
    Shown s{QStringLiteral("choice"), caption, text, {}};
    s.choices = choices;
    s.preset = preset;
    s.escape = escape;
    record(s);
    if (choices_.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unscripted question: ") + text), __FILE__, __LINE__);
        // When nothing is queued, the escape index is returned, as if Escape had been pressed.
        return escape;
    }
    return choices_.dequeue();
}

std::optional<QString> ScriptedDialogs::askSecret(QWidget*, const SecretQuestion& question) {
    Shown s{QStringLiteral("secret"), question.caption, question.prompt, {}};
    s.confirm = question.confirm;
    s.strengthHint = question.strengthHint;
    // No icon is recorded here; lastIcon keeps whatever an earlier box left in it.
    record(s);
    if (secrets_.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unscripted secret question: ") + question.prompt),
                     __FILE__, __LINE__);
        return std::nullopt;
    }
    // A queued nullopt is dequeued like any other answer and stands for a cancelled box.
    return secrets_.dequeue();
}

QString ScriptedDialogs::input(QWidget*, const QString& title, const QString& prompt,
                               const QString&) {
    // The default text is ignored; an unscripted box returns a null QString.
    record({QStringLiteral("input"), title, prompt, {}});
    if (inputs_.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unscripted input box: ") + title), __FILE__, __LINE__);
        return QString();
    }
    return inputs_.dequeue();
}

QString ScriptedDialogs::openFileName(QWidget*, const QString& folder, const QString& filter) {
    // The folder and filter are stored in the caption and text fields of Shown.
    record({QStringLiteral("open"), folder, filter, {}});
    if (files_.isEmpty()) {
        QTest::qFail("unscripted open dialog", __FILE__, __LINE__);
        return QString();
    }
    return files_.dequeue();
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString& proposedPath, const QString& filter) {
    record({QStringLiteral("save"), proposedPath, filter, {}});
    if (files_.isEmpty()) {
        QTest::qFail("unscripted save dialog", __FILE__, __LINE__);
        return QString();
    }
    return files_.dequeue();
}

} // namespace hovtest
