#pragma once

#include "core/Clock.h"
#include "core/ItemState.h"
#include "core/Options.h"
#include "core/PrepareUnit.h"
#include "core/TimeCounter.h"
#include "exam/NameUnit.h"
#include "platform/store/DataSource.h"
#include "platform/store/Session.h"
#include "platform/store/Table.h"
#include "platform/ui/Form.h"

class OutlinedLabel;
class QAction;
class QShortcut;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollArea;
class ShapeButton;
class TProgressForm;
class TAboutForm;
class ExhibitForm;
class TPict1Form;
class TPict2Form;
class TSimForm1;
class TSimForm2;
struct ItemArea;
class ScoreDisplay;
class ItemsReviewList;
class NoteWindow;
class ItemPrinter;
class TOptionsForm;
class RunButton;

// The exam window: it owns the table session and the three table handles, offers the exam
// commands, walks the candidate through the current exam and closes it.
class TTestForm : public Form {
    Q_OBJECT
public:
    enum Mode { NoExam = 0, Testing = 1, Reviewing = 3 };

    TTestForm(ItemStateArray& itemState, QWidget* parent = nullptr);
    ~TTestForm() override;

    // The windows this one shows; set once by the program after creating them.
    void setDialogs(TNameForm* nameForm, TProgressForm* progressForm, TAboutForm* aboutForm);
    void setExhibits(TPict1Form* pict1Form, TPict2Form* pict2Form);
    void setSimulations(TSimForm1* simForm1, TSimForm2* simForm2);
    void setOptionsForm(TOptionsForm* optionsForm);

    Session Mirelle;
    Table* dtQSet = nullptr;
    Table* dtCurrentSet = nullptr;
    Table* dtUserSet = nullptr;
    DataSource* dsQSet = nullptr;
    DataSource* dsCurrentSet = nullptr;
    DataSource* dsUserSet = nullptr;

    // Exam state.
    Mode ExamMode = NoExam;
    QString ExamTitle;
    QString CandidateName;
    qint64 TimeLimit = 0; // seconds
    int FirstRecNo = 0;
    int LastRecNo = 0;
    // The options in effect for this run: read once at creation, changed by the options
    // dialog. The fonts are those of QText, ScrollBox1 and ExpText, kept equal to them.
    OptionValues Options;

    ItemStateArray& itemState() { return m_itemState; }

    // Header bar.
    QFrame* HeaderBar = nullptr;
    OutlinedLabel* fcLabel1 = nullptr;
    OutlinedLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QCheckBox* MarkBox = nullptr;
    OutlinedLabel* CorrectLabel = nullptr;
    OutlinedLabel* TimeLabel = nullptr;
    QLabel* ReviewLabel = nullptr;
    // Centre.
    QFrame* CentrePanel = nullptr;
    QFrame* Panel4 = nullptr; // welcome panel
    OutlinedLabel* WelcomeLabel = nullptr;
    QLabel* WelcomeText = nullptr;
    QFrame* SelectPanel = nullptr;
    OutlinedLabel* SelectLabel = nullptr;
    ShapeButton* fcShapeBtn[6] = {};
    ShapeButton* AllQBtn = nullptr;
    ShapeButton* RandomBtn = nullptr;
    ShapeButton* UserBtn = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    // Button bar.
    QFrame* Panel2 = nullptr;
    QPushButton* PrevButton = nullptr;
    QPushButton* NextButton = nullptr;
    QPushButton* LearnButton = nullptr;
    QPushButton* Button1 = nullptr; // Items Review
    QPushButton* NoteButton = nullptr;
    QPushButton* GradeButton = nullptr;
    QPushButton* Button3 = nullptr; // Exit Exam
    // Menus.
    QMenuBar* MainMenu = nullptr; // from the first showing on
    QMenu* FileMenu = nullptr;
    QMenu* ExamsMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QAction* OptionsItem = nullptr;
    QAction* PrintItem = nullptr;
    QAction* ExitItem = nullptr;
    QAction* Action[6] = {};
    QAction* AllQAct = nullptr;
    QAction* RandAct = nullptr;
    QAction* UserAct = nullptr;
    QAction* KeyboardItem = nullptr;
    QAction* AboutItem = nullptr;

    TimeCounter* Timer1 = nullptr;
    std::unique_ptr<ItemArea> Item; // the controls of the item area

    // Responses.
    void ALabelClick(int choice);
    void RadioButton1Click();
    void RadioChoicesChanged();
    void CheckBoxClick(int choice);
    void MarkBoxClick();
    void CheckAnswer();
    void LearnButtonClick();
    // Exhibits: the picture of PICT1 or PICT2 in its window, in every mode.
    void ExhBtnAClick();
    void ExhBtnBClick();
    // Simulations: the window of Q_SIM; while testing, the attempt's outcome is recorded.
    void SPButtonClick();
    // The starting arrangement in both simulation windows, for a new exam from the bank.
    void ResetSimulations();
    // The response record of the current item, or null when there is none.
    ItemState* currentItemState();

    // Controller.
    void EnableExamCommands();
    void ExamControls();
    void ReviewControls();
    // The score window's View Answers: review from item 1, with the key and the verdicts.
    void BeginReview();
    void CloseCurrentExam();
    void ArrangeExamButtons();
    void ArrangeExamButtons(int windowWidth);
    void dsCurrentSetDataChange();
    void PrevButtonClick();
    void NextButtonClick();
    void Button3Click();
    void GradeButtonClick();
    void GradeExam();
    void setScoreDisplay(ScoreDisplay* display) { m_scoreDisplay = display; }
    // The review list, the note window and the item printout; set once by the program.
    void setGradingWindows(ItemsReviewList* reviewList, NoteWindow* noteWindow,
                           ItemPrinter* itemPrinter);

    // Items review.
    void Button1Click();
    void FillProgressList();
    void FillResultList();
    // Shows item `recNo` of the exam (counted from 1) in the current mode; nothing when no
    // exam is open or it has no such item.
    void GoToItem(int recNo);
    // Before the exam record moves or the exam ends under them: the note window stores what
    // was typed and closes, the review list closes.
    void FinishItemWindows();
    // Notes and the printout.
    void NoteButtonClick();
    // The item line of the note window: the exam title and the item's bank number.
    QString NoteItemLine() const;
    void Print1Click();
    // The exam clock's time and the date the name dialog shows.
    void setClock(const Clock& clock);
    void AboutClick();

    // Exam commands.
    void Action1Execute() { PracticeExam(1); }
    void Action2Execute() { PracticeExam(2); }
    void Action3Execute() { PracticeExam(3); }
    void Action4Execute() { PracticeExam(4); }
    void Action5Execute() { PracticeExam(5); }
    void Action6Execute() { PracticeExam(6); }
    void AllQActExecute();
    void RandActExecute();
    void UserActExecute();
    void PrepareNameDialog(bool questionCountEnabled);
    void BeginExam();
    void BeginUserExam();

    // Options: read at creation, then the Learn Now button and the calculator; the dialog of
    // "&Options..." changes them and writes them all on OK.
    void LoadOptions();
    void SetUpCalculator();
    void Preferences1Click();
    // The calculator button of the item area.
    RunButton* CalcButton() const;

    // Clock.
    void StartTimer();
    void Timer1Timer();
    void TimeExpired();

protected:
    void FormCreate();
    bool FormCloseQuery() override;
    void FormClose() override;
    void resizeEvent(QResizeEvent* event) override;
    void beforeFirstShow() override;

private:
    void buildHeader();
    void buildWelcomePanel();
    void buildButtonBar();
    void buildMenus();
    void addPlainKeys();
    QList<QShortcut*> m_welcomeKeys;
    void connectResponses();
    void nameControls();
    void layoutHeaderAndBars();
    void PracticeExam(int number);
    // Steps shared by every exam start once its dialog is confirmed; the preparation is
    // the only part that differs.
    void StartPreparedExam(const std::function<ExamRange()>& prepare);
    // The exams drawn from the bank: once the dialog is confirmed, the simulations start
    // afresh and the bank is opened with the exam's filter for `prepare`.
    void StartBankExam(const std::function<ExamRange(Table& bank)>& prepare);
    // Shows the name dialog; on OK takes the name and minutes from it.
    bool askCandidate();
    void ShowExhibit(const QString& field, ExhibitForm* window);
    // A display font changed in the options dialog: kept in Options, the item laid out anew.
    void DisplayFontChanged();

    ItemStateArray& m_itemState;
    std::vector<bool> m_simulationItems; // per record of the current exam
    TNameForm* m_nameForm = nullptr;
    TProgressForm* m_progressForm = nullptr;
    TAboutForm* m_aboutForm = nullptr;
    TPict1Form* m_pict1Form = nullptr;
    TPict2Form* m_pict2Form = nullptr;
    TSimForm1* m_simForm1 = nullptr;
    TSimForm2* m_simForm2 = nullptr;
    TOptionsForm* m_optionsForm = nullptr;
    ScoreDisplay* m_scoreDisplay = nullptr;
    ItemsReviewList* m_reviewList = nullptr;
    NoteWindow* m_noteWindow = nullptr;
    ItemPrinter* m_itemPrinter = nullptr;
    NameDialogPreset m_namePreset;
    std::function<QDate()> m_today = Clock::system().today;
    int m_questionCount = 0; // of a random exam, as confirmed in the name dialog
};
