#pragma once

#include "exam/GradingWindows.h"
#include "platform/ui/Form.h"

class OutlinedLabel;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class Table;

// The candidate's note on the current item: kept in the current exam record and in the bank
// record the item was copied from, so that later exams show it again.
class TNoteForm : public Form, public NoteWindow {
    Q_OBJECT
public:
    // The note is kept in the current exam record and in the bank record it was copied from.
    TNoteForm(Table* currentExam, Table* questionBank, QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    OutlinedLabel* fcLabel1 = nullptr;
    QLabel* ItemLabel = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;
    QFrame* Panel2 = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* ExitButton = nullptr;

    void showNote(const QString& itemLine) override;
    void finishNote() override;

    void DBMemo1Change();
    void SaveButtonClick();
    void CancelButtonClick();
    void ExitButtonClick();

protected:
    void beforeFirstShow() override;
    void FormClose() override;
    // Escape with an unsaved change asks first; it never drops the note unseen.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls, made when the window is first opened: most starts never open it, and its
    // text box would load a font the launcher does not use.
    void build();
    void loadNote();
    void setUnsaved(bool unsaved);
    bool unsaved() const;
    // The exam record of the item the window was opened for; raises AppError when the
    // exam no longer shows it.
    Table& noteRecord() const;

    Table* m_exam;
    Table* m_bank;
    bool m_loading = false;
    int m_recNo = 0; // the exam record the item line names
};
