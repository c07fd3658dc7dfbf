#pragma once

#include "platform/ui/Form.h"

#include <QDate>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// What an exam start presets in the name dialog.
struct NameDialogPreset {
    QString caption;
    std::optional<int> minutes; // unset: the dialog keeps what it showed last
    int bankExamItems = 0;      // the question count's maximum and preset value
    bool questionCountEnabled = false;
    QDate today;
};

// What the candidate confirmed with OK.
struct NameDialogAnswer {
    QString candidateName;
    qint64 timeLimitSeconds = 0;
    int questionCount = 0;
};

// Asks for the candidate's name and the time limit (and, for a random exam, how many items)
// before an exam starts. It keeps its entries from one exam to the next.
class TNameForm : public Form {
    Q_OBJECT
public:
    explicit TNameForm(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr; // today's date
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* NameEdit = nullptr;
    QSpinBox* SpinEdit1 = nullptr;  // minutes
    QSpinBox* SpinEdit2 = nullptr;  // number of questions
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // Cancel

    // Presets the dialog and shows it modally; the answer on OK, nothing on Cancel or close.
    std::optional<NameDialogAnswer> ask(const NameDialogPreset& preset);

    void BitBtn1Click();
    // Enables the question count, coloured as an enabled or a disabled field.
    void setQuestionCountEnabled(bool enabled);

protected:
    void showEvent(QShowEvent* event) override;

private:
    NameDialogAnswer m_answer;
};
