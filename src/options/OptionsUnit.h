#pragma once

#include "core/Options.h"
#include "platform/ui/Form.h"

#include <array>
#include <optional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class SpinEdit;

// The settings the dialog shows and the OK button hands back; the fonts change on their
// controls directly.
struct OptionsChoice {
    bool ShowLearnBtn = false;
    bool TimerOn = true;
    bool ShowCalcBtn = true;
    int DefaultTime = DefaultExamMinutes;
    QString CalcPath;

    bool operator==(const OptionsChoice&) const = default;
};

// The options dialog: the three display fonts, the Learn Now and calculator buttons, the
// calculator's path, the timer and the default time.
class TOptionsForm : public Form {
    Q_OBJECT
public:
    enum FontEntry { Question = 0, Answers = 1, Explanation = 2 };

    explicit TOptionsForm(QWidget* parent = nullptr);

    // Shows the dialog preset with `preset`, working on the live fonts of the three controls
    // (question, answers, explanation): "Change Font" changes them at once, OK or not.
    // Gives the pending values when closed with OK, nothing otherwise.
    std::optional<OptionsChoice> ask(const OptionsChoice& preset,
                                     const std::array<QWidget*, 3>& displayFonts);

    QGroupBox* FontsGroup = nullptr;
    QListWidget* FontList = nullptr;
    QLabel* ExamplePanel = nullptr;
    QPushButton* ChangeFontButton = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QGroupBox* LearnGroup = nullptr;
    QRadioButton* LearnShow = nullptr;
    QRadioButton* LearnHide = nullptr;
    QGroupBox* CalcGroup = nullptr;
    QRadioButton* CalcShow = nullptr;
    QRadioButton* CalcHide = nullptr;
    QLabel* PathLabel = nullptr;
    QLineEdit* PathEdit = nullptr;
    QToolButton* BrowseButton = nullptr;
    QGroupBox* TimerGroup = nullptr;
    QRadioButton* TimerOnButton = nullptr;
    QRadioButton* TimerOffButton = nullptr;
    QLabel* TimeLabel = nullptr;
    SpinEdit* TimeEdit = nullptr;
    QPushButton* OKButton = nullptr;

    void FontListClick();
    void ChangeFontClick();
    void BrowseClick();
    void OKButtonClick();

    // The open-file dialog of the browse button; tests answer it here.
    std::function<QString(QWidget* parent)> chooseProgram;

signals:
    // A display font was changed with "Change Font".
    void fontChanged(int entry);

protected:
    void showEvent(QShowEvent* event) override;
    void beforeFirstShow() override;

private:
    // The controls, made when the dialog is first asked or shown: most starts never show it.
    void build();
    QWidget* buildLearnPage();
    QWidget* buildCalculatorPage();
    QWidget* buildTimerPage();
    void refreshExample();

    std::array<QWidget*, 3> m_fonts{};
    OptionsChoice m_pending;
};
