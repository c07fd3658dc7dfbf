#pragma once

#include "exam/GradingWindows.h"
#include "platform/ui/Form.h"

class OutlinedLabel;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TTestForm;

// The candidate's note on the current item: kept in the current exam record and in the bank
// record the item was copied from, so that later exams show it again.
class TNoteForm : public Form, public NoteWindow {
    Q_OBJECT
public:
    explicit TNoteForm(TTestForm* testForm, QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    OutlinedLabel* fcLabel1 = nullptr;
    QLabel* ItemLabel = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;
    QFrame* Panel2 = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* ExitButton = nullptr;

    void showNote(const QString& itemLine) override;

    void DBMemo1Change();
    void SaveButtonClick();
    void CancelButtonClick();
    void ExitButtonClick();

protected:
    void FormClose() override;

private:
    void loadNote();
    void setUnsaved(bool unsaved);

    TTestForm* m_testForm;
    bool m_loading = false;
};
