/*
 * Keeps the key list as data and turns it into the Keyboard help window. groups() returns every
 * section with its key and action pairs, page() renders them as escaped HTML tables, and show()
 * puts that page in a modal dialog. Every text passes through a file-local tr, so translations are
 * looked up on each call.
 */
#include "exam/KeyboardHelp.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace KeyboardHelp {

namespace {

// The namespace is not a QObject and so has no tr of its own. This one gives its texts the
// translation context "KeyboardHelp".
QString tr(const char* text) {
    return QCoreApplication::translate("KeyboardHelp", text);
}

} // namespace

// The list is built again on every call, so its texts follow the language loaded at that moment.
// The groups, and the keys within each group, are shown in the order written here.
QList<Group> groups() {
    return {
        {tr("Before an exam"),
         {{tr("A, B, C, D, E, F"), tr("Practice Exam A to F")},
          {tr("Alt+A, Alt+B, Alt+C, Alt+D, Alt+E"), tr("Practice Exam A to E")},
          {tr("Alt+Q"), tr("All Questions")},
          {tr("Alt+R"), tr("Random Exam")},
          {tr("Alt+U"), tr("User Exam")},
          {tr("Alt+M"), tr("The Exams menu: A to F, Q, R, U")}}},
        {tr("Menus"),
         {{tr("Alt+F"), tr("The File menu: Options (O), Print this item (P), Exit (X)")},
          {tr("Alt+H"), tr("The Help menu: Keyboard (K), About (O)")},
          {tr("F10"), tr("The menu bar, also while an item's choice f takes Alt+F")}}},
        {tr("During an exam and in review"),
         {{tr("Alt+A to Alt+F"), tr("Choose or clear the answer a to f")},
          {tr("Space"), tr("Choose or clear the answer that has the focus")},
          {tr("Up, Down"), tr("Move between the answers of a single-answer item")},
          {tr("Tab, Shift+Tab"), tr("Move between the answers and the buttons")},
          {tr("Alt+M"), tr("Mark this item")},
          {tr("Ctrl+Right, Alt+>"), tr("Next Item")},
          {tr("Ctrl+Left, Alt+<"), tr("Previous Item")},
          {tr("Alt+1, Alt+2"), tr("Exhibit 1, Exhibit 2")},
          {tr("Alt+S"), tr("Select and Place")},
          {tr("Alt+L"), tr("Learn Now")},
          {tr("Alt+R"), tr("Items Review")},
          {tr("Alt+N"), tr("Note")},
          {tr("Ctrl+G"), tr("Grade Now; in review, Score Report")},
          {tr("Alt+X"), tr("Exit Exam")}}},
        {tr("Items review list"),
         {{tr("Up, Down"), tr("Move between the items")},
          {tr("Alt+G, Enter"), tr("Go to the selected question")},
          {tr("Alt+R, Escape"), tr("Return")}}},
        {tr("Score report"),
         {{tr("Alt+V"), tr("View Answers")},
          {tr("Alt+P"), tr("Print Report")},
          {tr("Alt+X"), tr("Exit Exam")}}},
        {tr("Note window"),
         {{tr("Tab, Shift+Tab"), tr("Move between the note and the buttons")},
          {tr("Ctrl+Tab"), tr("Type a tab into the note")},
          {tr("Escape"), tr("Close; asks first when the note was changed")}}},
        {tr("Every message and window"),
         {{tr("Enter"), tr("The button that has the focus, else the default button")},
          {tr("Escape"), tr("Cancel a message, close a dialog or a list")}}},
    };
}

QString page() {
    QString html = QStringLiteral("<html><body>");
    // Every text is escaped because some key names hold markup characters. For example
    // "Ctrl+Right, Alt+>" and "Alt+<" would otherwise be read as HTML.
    for (const Group& group : groups()) {
        html += QStringLiteral("<h3>%1</h3><table cellspacing=\"0\" cellpadding=\"3\">")
                    .arg(group.where.toHtmlEscaped());
        // Each key becomes one row, with the keys in bold in the 40% left column. For example,
        // "Ctrl+G" sits beside "Grade Now; in review, Score Report".
        for (const Key& key : group.keys)
            html += QStringLiteral("<tr><td width=\"40%\"><b>%1</b></td><td>%2</td></tr>")
                        .arg(key.keys.toHtmlEscaped(), key.does.toHtmlEscaped());
        html += QStringLiteral("</table>");
    }
    return html + QStringLiteral("</body></html>");
}

// The dialog lives on the stack and exec() blocks until it closes. The layout, browser and buttons
// are its children and are destroyed with it.
void show(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(tr("Keyboard"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QTextBrowser(&dialog);
    text->setHtml(page());
    text->setAccessibleName(tr("Keys"));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // Close carries the reject role. A click on it, or Escape, which QDialog handles as reject,
    // ends exec().
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    buttons->button(QDialogButtonBox::Close)->setDefault(true);
    // The size comes from the font rather than fixed pixels: about 70 average characters wide and
    // 32 lines high. For example, 7 px characters and 16 px lines give 490 by 512.
    dialog.resize(dialog.fontMetrics().averageCharWidth() * 70, dialog.fontMetrics().height() * 32);
    dialog.exec();
}

} // namespace KeyboardHelp
