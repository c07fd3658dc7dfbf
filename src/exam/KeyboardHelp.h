#pragma once

#include <QList>
#include <QString>

class QWidget;

// Every key of the exam and its windows in one list, for the Help menu's Keyboard page: the
// mnemonics alone leave some commands (Grade Now, moving between items) to keys that need
// Shift or that the menus take.
namespace KeyboardHelp {

struct Key {
    QString keys; // as the keyboard shows them, e.g. "Ctrl+Right"
    QString does;
};
struct Group {
    QString where;
    QList<Key> keys;
};

QList<Group> groups();
// The list as one HTML page, a table a group.
QString page();
// Shows the page in a window of its own, closed with Escape or Close.
void show(QWidget* parent);

} // namespace KeyboardHelp
