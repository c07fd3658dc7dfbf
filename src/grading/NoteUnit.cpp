/*
 * A modal note window edits the note stored with the current record of the exam table. showNote
 * builds the controls once, remembers the record number, loads the stored note and shows the
 * window. Typing puts that record into edit state and enables Save and Cancel; their enabled state
 * is the only unsaved flag. Saving passes the exam and bank tables to SaveItemNote, and only while
 * the exam still sits on the remembered record. finishNote saves pending text before the exam
 * moves or ends, and closing cancels any open edit and reloads the stored note.
 */
#include "grading/NoteUnit.h"

#include "core/Fields.h"
#include "core/ItemNotes.h"
#include "platform/os/AppError.h"
#include "platform/store/Table.h"
#include "platform/ui/AppMessageBox.h"
#include "platform/ui/Colours.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ObjectNames.h"
#include "platform/ui/OutlinedLabel.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNoteForm::TNoteForm(Table* currentExam, Table* questionBank, QWidget* parent)
    : Form(parent), m_exam(currentExam), m_bank(questionBank) {
    setWindowTitle(tr("Mirelle"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(286, 222);
    setFont(PixelFont("MS Sans Serif", 13));
}

void TNoteForm::build() {
    // Both beforeFirstShow and showNote call this, so an existing memo means the controls are
    // already built and the second call does nothing.
    if (DBMemo1)
        return;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QFrame(this);
    Panel1->setFixedHeight(41);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    fcLabel1 = new OutlinedLabel(tr("User Note"), Panel1);
    fcLabel1->setFont(PixelFont("Verdana", 13, true));
    fcLabel1->setColor(Colour::White);
    fcLabel1->setShadowDepth(2);
    fcLabel1->setAlignment(Qt::AlignCenter);
    fcLabel1->setGeometry(3, 3, 280, 18);
    ItemLabel = new QLabel(Panel1);
    ItemLabel->setAlignment(Qt::AlignCenter);
    ItemLabel->setGeometry(3, 21, 280, 17);
    layout->addWidget(Panel1);

    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setAccessibleName(tr("User Note"));
    layout->addWidget(DBMemo1, 1);

    Panel2 = new QFrame(this);
    Panel2->setFixedHeight(41);
    SaveButton = new QPushButton(tr("Save Note"), Panel2);
    SaveButton->setGeometry(4, 6, 85, 29);
    CancelButton = new QPushButton(tr("Cancel"), Panel2);
    CancelButton->setGeometry(92, 6, 84, 29);
    ExitButton = new QPushButton(tr("Exit"), Panel2);
    // The Exit button is placed from the fixed width 286: 4 pixels from the right edge and 83
    // wide, so its left edge is at 199.
    ExitButton->setGeometry(286 - 4 - 83, 6, 83, 29);
    // With auto-default off, giving a button focus does not make it the button that Enter presses.
    for (QPushButton* button : {SaveButton, CancelButton, ExitButton})
        button->setAutoDefault(false);
    layout->addWidget(Panel2);
    // Save and Cancel start disabled, since no unsaved text exists yet.
    setUnsaved(false);

    // Tab leaves the box for the buttons; Ctrl+Tab types a tab, and Alt letters type nothing.
    DBMemo1->setTabChangesFocus(true);
    DBMemo1->installEventFilter(this);
    connect(DBMemo1, &QPlainTextEdit::textChanged, this,
            ErrorGuard::guarded(this, &TNoteForm::DBMemo1Change));
    connect(SaveButton, &QPushButton::clicked, this,
            ErrorGuard::guarded(this, &TNoteForm::SaveButtonClick));
    connect(CancelButton, &QPushButton::clicked, this,
            ErrorGuard::guarded(this, &TNoteForm::CancelButtonClick));
    connect(ExitButton, &QPushButton::clicked, this,
            ErrorGuard::guarded(this, &TNoteForm::ExitButtonClick));

    setObjectNames({{Panel1, "Panel1"},
                    {fcLabel1, "fcLabel1"},
                    {ItemLabel, "ItemLabel"},
                    {DBMemo1, "DBMemo1"},
                    {Panel2, "Panel2"},
                    {SaveButton, "SaveButton"},
                    {CancelButton, "CancelButton"},
                    {ExitButton, "ExitButton"}});
}

void TNoteForm::beforeFirstShow() {
    build();
}

void TNoteForm::showNote(const QString& itemLine) {
    build();
    // noteRecord and loadNote compare against this number, so a note is only loaded or saved for
    // the item it was opened on. With the exam closed it is 0, and loadNote then shows an empty
    // note because it requires recNo() > 0.
    m_recNo = m_exam->isOpen() ? m_exam->recNo() : 0;
    ItemLabel->setText(itemLine);
    ItemLabel->setAccessibleName(itemLine);
    // Setting the text fires textChanged, but m_loading keeps that from counting as an edit.
    loadNote();
    setUnsaved(false);
    DBMemo1->setFocus(Qt::OtherFocusReason);
    centreOnScreen();
    ShowModal();
}

void TNoteForm::finishNote() {
    if (!isVisible())
        return;
    // The text is read before saving so it can still be copied to the clipboard if SaveButtonClick
    // throws.
    if (unsaved()) {
        const QString note = DBMemo1->toPlainText();
        try {
            SaveButtonClick();
        } catch (const AppError& error) {
            // The window closes with the exam: the candidate keeps the text another way.
            QGuiApplication::clipboard()->setText(note);
            AppMessageBox::error(tr("Your note on %1 could not be saved: %2\rIts text has been "
                                    "copied to the clipboard.")
                                     .arg(ItemLabel->text(), error.text()),
                                 this);
        }
    }
    // The modal showing ends whether or not the save succeeded.
    setModalResult(mrCancel);
}

Table& TNoteForm::noteRecord() const {
    Table& exam = *m_exam;
    // If the exam moved to another record or was closed, the note would land on the wrong item, so
    // saving stops here.
    if (!exam.isOpen() || exam.recNo() != m_recNo)
        throw AppError(tr("The exam no longer shows the item of this note, so the note "
                          "cannot be saved."));
    return exam;
}

void TNoteForm::loadNote() {
    const Table& exam = *m_exam;
    const QString note = exam.isOpen() && exam.recNo() > 0 && exam.recNo() == m_recNo
                             ? exam.text(Field::UMemo)
                             : QString();
    // When the text is already equal, no textChanged signal is raised at all.
    if (DBMemo1->toPlainText() == note)
        return;
    m_loading = true;
    DBMemo1->setPlainText(note);
    m_loading = false;
}

void TNoteForm::setUnsaved(bool unsaved) {
    SaveButton->setEnabled(unsaved);
    CancelButton->setEnabled(unsaved);
}

bool TNoteForm::unsaved() const {
    return SaveButton->isEnabled();
}

void TNoteForm::DBMemo1Change() {
    // Only the user's own changes count; showing a stored note is none.
    if (m_loading)
        return;
    Table& exam = noteRecord();
    // Only a record in Browse state is put into edit, so later keystrokes find it already editing.
    if (exam.state() == Table::State::Browse)
        exam.edit();
    setUnsaved(true);
}

void TNoteForm::SaveButtonClick() {
    // If noteRecord throws, nothing is written and setUnsaved(false) is skipped, leaving Save
    // enabled; reject relies on this to see that the save failed.
    SaveItemNote(noteRecord(), *m_bank, DBMemo1->toPlainText());
    setUnsaved(false);
}

void TNoteForm::CancelButtonClick() {
    Table& exam = *m_exam;
    // The open edit of the record is discarded first, then the stored text is shown again.
    if (exam.isOpen() && exam.state() != Table::State::Browse)
        exam.cancel();
    loadNote();
    setUnsaved(false);
}

void TNoteForm::ExitButtonClick() {
    setModalResult(mrCancel);
}

void TNoteForm::FormClose() {
    // Closing keeps only what was saved.
    Table& exam = *m_exam;
    if (exam.isOpen() && exam.state() != Table::State::Browse)
        exam.cancel();
    loadNote();
    setUnsaved(false);
}

void TNoteForm::reject() {
    if (unsaved()) {
        const AppMessageBox::Button answer = AppMessageBox::show(
            AppMessageBox::Type::Confirmation, tr("Save the changes to this note?"),
            AppMessageBox::Yes | AppMessageBox::No | AppMessageBox::Cancel, this);
        // Yes saves, and ErrorGuard reports any failure. No closes and discards the text. Cancel,
        // or closing the box, keeps the window open.
        if (answer == AppMessageBox::Yes) {
            ErrorGuard::run([this] { SaveButtonClick(); });
            if (unsaved())
                return; // not saved: the box said why, and the note stays
        } else if (answer != AppMessageBox::No) {
            return;
        }
    }
    Form::reject();
}

bool TNoteForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBMemo1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is removed so that keys from the numeric keypad compare equal to the
        // same keys on the main keyboard.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Tab && modifiers == Qt::ControlModifier) {
            // Plain Tab moves focus because of setTabChangesFocus, so Ctrl+Tab is the way to type
            // a tab character.
            DBMemo1->insertPlainText(QStringLiteral("\t"));
            return true;
        }
        // Alt with a letter is a command key, never text (AltGr comes as Ctrl+Alt on Windows).
        if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) &&
            !key->text().isEmpty())
            return true;
    }
    return Form::eventFilter(watched, event);
}
