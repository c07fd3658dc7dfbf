#include "grading/NoteUnit.h"

#include "core/Fields.h"
#include "exam/TestUnit.h"
#include "platform/store/StoreError.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ObjectNames.h"
#include "platform/ui/OutlinedLabel.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNoteForm::TNoteForm(TTestForm* testForm, QWidget* parent) : Form(parent), m_testForm(testForm) {
    setWindowTitle(tr("Mirelle"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(286, 222);
    setFont(PixelFont("MS Sans Serif", 13));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QFrame(this);
    Panel1->setFixedHeight(41);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    fcLabel1 = new OutlinedLabel(tr("User Note"), Panel1);
    fcLabel1->setFont(PixelFont("Verdana", 13, true));
    fcLabel1->setColor(Qt::white);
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
    ExitButton->setGeometry(286 - 4 - 83, 6, 83, 29);
    for (QPushButton* button : {SaveButton, CancelButton, ExitButton})
        button->setAutoDefault(false);
    layout->addWidget(Panel2);
    setUnsaved(false);

    // The box follows the current exam record, as a control bound to its U_MEMO.
    connect(m_testForm->dsCurrentSet, &DataSource::dataChange, this, [this](const QString& field) {
        if (field.isEmpty() || field == Field::UMemo)
            loadNote();
    });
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

void TNoteForm::showNote(const QString& itemLine) {
    ItemLabel->setText(itemLine);
    ItemLabel->setAccessibleName(itemLine);
    loadNote();
    setUnsaved(false);
    DBMemo1->setFocus(Qt::OtherFocusReason);
    ShowModal();
}

void TNoteForm::loadNote() {
    const Table& exam = *m_testForm->dtCurrentSet;
    const QString note = exam.isOpen() && exam.recNo() > 0 ? exam.text(Field::UMemo) : QString();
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

void TNoteForm::DBMemo1Change() {
    // Only the user's own changes count; showing a stored note is none.
    if (m_loading)
        return;
    Table& exam = *m_testForm->dtCurrentSet;
    if (exam.state() == Table::State::Browse)
        exam.edit();
    setUnsaved(true);
}

void TNoteForm::SaveButtonClick() {
    Table& exam = *m_testForm->dtCurrentSet;
    if (exam.state() == Table::State::Browse)
        exam.edit();
    m_loading = true; // the box already shows what is written
    try {
        exam.setText(Field::UMemo, DBMemo1->toPlainText());
        exam.post();
    } catch (...) {
        m_loading = false;
        throw;
    }
    m_loading = false;

    // The kept copy: the bank record the item was copied from.
    Table& bank = *m_testForm->dtQSet;
    try {
        bank.setRecNo(int(exam.integer(Field::QOrNumber)));
        bank.edit();
        bank.setText(Field::UMemo, exam.text(Field::UMemo));
        bank.post();
    } catch (const StoreError&) {
        // A bank record left half edited would be written by the bank's next move.
        if (bank.isOpen() && bank.state() != Table::State::Browse)
            bank.cancel();
        throw;
    }
    setUnsaved(false);
}

void TNoteForm::CancelButtonClick() {
    Table& exam = *m_testForm->dtCurrentSet;
    if (exam.isOpen())
        exam.cancel();
    loadNote();
    setUnsaved(false);
}

void TNoteForm::ExitButtonClick() {
    setModalResult(mrCancel);
}

void TNoteForm::FormClose() {
    // Closing keeps only what was saved.
    Table& exam = *m_testForm->dtCurrentSet;
    if (exam.isOpen() && exam.state() != Table::State::Browse)
        exam.cancel();
    loadNote();
    setUnsaved(false);
}
