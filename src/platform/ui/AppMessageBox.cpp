/*
 * Shows a modal message box of one of four kinds, with a chosen set of Yes, No, OK and Cancel
 * buttons, and returns the answer as a Button. When a test hook is set, it replaces the dialog and
 * receives a Record of the call. The default and escape buttons are picked from the set by fixed
 * preference orders. Closing the box from its title bar answers NoButton.
 */
#include "platform/ui/AppMessageBox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {
AppMessageBox::Hook& hook() {
    static AppMessageBox::Hook current;
    return current;
}
} // namespace

namespace AppMessageBox {

QString titleOf(Type type) {
    switch (type) {
    case Type::Information:
        return QCoreApplication::translate("MessageBox", "Information");
    case Type::Warning:
        return QCoreApplication::translate("MessageBox", "Warning");
    case Type::Confirmation:
        return QCoreApplication::translate("MessageBox", "Confirm");
    case Type::Error:
        return QCoreApplication::translate("MessageBox", "Error");
    }
    return QString();
}

// The order of preference is Ok, Yes, No, Cancel. Yes|No gives Yes, and an empty set gives
// NoButton.
Button defaultButton(Buttons buttons) {
    if (buttons & Ok)
        return Ok;
    if (buttons & Yes)
        return Yes;
    return buttons & No ? No : (buttons & Cancel ? Cancel : NoButton);
}

// Prefers Cancel, then No, then falls back to the default button. Yes|No gives No, and OK alone
// gives OK.
Button escapeButton(Buttons buttons) {
    if (buttons & Cancel)
        return Cancel;
    if (buttons & No)
        return No;
    return defaultButton(buttons);
}

// An empty hook brings back the real dialog, because show only uses the hook when it is set.
void setTestHook(Hook newHook) {
    hook() = std::move(newHook);
}

Button show(Type type, const QString& text, Buttons buttons, QWidget* parent) {
    if (hook())
        return hook()(Record{type, text, buttons});

    QMessageBox box(parent);
    box.setWindowTitle(titleOf(type));
    QString shown = text;
    // "\r\n" is replaced first and any lone "\r" after it, so each line break becomes a single
    // "\n" instead of two.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    box.setText(shown);
    box.setTextFormat(Qt::PlainText);
    switch (type) {
    case Type::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Type::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Type::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case Type::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    // Added as plain action buttons so the platform does not reorder them.
    struct Choice {
        Button button;
        const char* caption;
    };
    // The buttons are added in this array's order, whatever order the flags were given in.
    const Choice choices[] = {{Yes, "&Yes"}, {No, "&No"}, {Ok, "OK"}, {Cancel, "Cancel"}};
    QHash<QAbstractButton*, Button> answerOf;
    for (const Choice& choice : choices) {
        if (!(buttons & choice.button))
            continue;
        QPushButton* button = box.addButton(
            QCoreApplication::translate("MessageBox", choice.caption), QMessageBox::ActionRole);
        answerOf.insert(button, choice.button);
        if (choice.button == defaultButton(buttons))
            box.setDefaultButton(button);
        if (choice.button == escapeButton(buttons))
            box.setEscapeButton(button);
    }
    // Buttons and Escape hide the box without a close event; only its title bar (or the
    // window manager) closes it, and that is an answer of its own.
    struct CloseWatcher : QObject {
        bool closed = false;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Close)
                closed = true;
            return false;
        }
    } watcher;
    box.installEventFilter(&watcher);
    box.exec();
    if (watcher.closed)
        return NoButton;
    // A clicked button is mapped back to its Button. If no known button was clicked, the escape
    // answer is returned.
    return answerOf.value(box.clickedButton(), escapeButton(buttons));
}

} // namespace AppMessageBox
