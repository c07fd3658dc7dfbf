/*
 * Builds and runs the exam window: one session holds the bank, current-exam and user-set tables,
 * and the menus, header, welcome panel, item scroll area and button bar are built around them.
 * ExamMode is the state every handler reads. CloseCurrentExam puts up the welcome layout with no
 * exam. ExamControls switches to Testing. GradeExam shows the score. BeginReview switches to
 * Reviewing. Each move of the current-set record reaches dsCurrentSetDataChange, which refreshes
 * the header, the buttons and the item. Resizes re-place the header labels, the bar buttons and
 * the exam buttons from the design-width constants.
 */
#include "exam/TestUnit.h"

#include "core/Fields.h"
#include "core/Rounding.h"
#include "core/ScoreDisplay.h"
#include "core/Tables.h"
#include "exam/AboutUnit.h"
#include "exam/GradingWindows.h"
#include "exam/KeyboardHelp.h"
#include "items/ItemArea.h"
#include "items/LPositionsUnit.h"
#include "platform/ui/AppMessageBox.h"
#include "platform/ui/Colours.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Mnemonics.h"
#include "platform/ui/ObjectNames.h"
#include "platform/ui/OutlinedLabel.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/ShapeButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>

#include <QVBoxLayout>

namespace {

// The header's fixed height; fcLabel1 fills it below the 2-pixel top line, at HeaderHeight - 2 =
// 43 pixels.
constexpr int HeaderHeight = 45;
constexpr int ButtonBarHeight = 41;
constexpr int DesignWidth = 724;
// Vertical distance between bar rows: a button on the second row sits at y = 8 + 33 = 41.
constexpr int ButtonRowStep = 33;
// The button bar's buttons at the design width: Previous, Next, Learn Now, Items Review, Note,
// Grade Now and Exit Exam.
constexpr int ButtonLefts[] = {4, 116, 236, 332, 428, 533, 629};
// Widths in the same order as ButtonLefts and the specs in buildButtonBar; for example, Previous
// covers x 4 to 112 and Next begins at 116.
constexpr int ButtonWidths[] = {109, 109, 93, 93, 93, 93, 93};

} // namespace

// m_itemState is a reference to an array owned outside this window, so responses outlive the
// window's own state. The three tables are created on the Mirelle session, which the initializer
// list builds first.
TTestForm::TTestForm(ItemStateArray& itemState, QWidget* parent)
    : Form(parent), Mirelle(Tables::SessionName), m_itemState(itemState) {
    dtQSet = new Table(Mirelle, Tables::questionBank(), this);
    dtCurrentSet = new Table(Mirelle, Tables::currentExam(), this);
    dtUserSet = new Table(Mirelle, Tables::userSet(), this);
    dsQSet = new DataSource(dtQSet, this);
    dsCurrentSet = new DataSource(dtCurrentSet, this);
    dsUserSet = new DataSource(dtUserSet, this);
    // Every record move of the current exam arrives here, wrapped in ErrorGuard like the other
    // handlers.
    connect(dsCurrentSet, &DataSource::dataChange, this,
            [this] { ErrorGuard::run([this] { dsCurrentSetDataChange(); }); });

    Timer1 = new TimeCounter(this);
    // Stays off until StartTimer enables it for a timed exam.
    Timer1->setEnabled(false);
    connect(Timer1, &TimeCounter::OnTimer, this,
            ErrorGuard::guarded(this, &TTestForm::Timer1Timer));

    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Escape does not close the exam window.
    setClosesOnEscape(false);
    // The client area of a window 732 x 505 (at least 732 x 502) in a classic frame.
    setMinimumSize(DesignWidth, 475);
    resize(DesignWidth, 478);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Comes before buildWelcomePanel, whose exam buttons trigger Action[i], AllQAct, RandAct and
    // UserAct, which must already exist.
    buildMenus();
    buildHeader();
    layout->addWidget(HeaderBar);

    CentrePanel = new QFrame(this);
    CentrePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    CentrePanel->setLineWidth(1);
    CentrePanel->setAutoFillBackground(true);
    SetBackground(CentrePanel, Colour::White);
    auto* centre = new QVBoxLayout(CentrePanel);
    centre->setContentsMargins(1, 1, 1, 1);
    buildWelcomePanel();
    centre->addWidget(Panel4);
    ScrollBox1 = new QScrollArea(CentrePanel);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // Not resizable, so the item's contents keep their own size and the area scrolls instead of
    // squeezing them.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAccessibleName(tr("Item"));
    // Its viewport covers it whole, so as a Tab stop it would show no focus; the choices and
    // buttons inside it take the focus, and it scrolls to them.
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    centre->addWidget(ScrollBox1);
    // Stretch factor 1: the centre takes all the height the header and bar leave.
    layout->addWidget(CentrePanel, 1);

    buildButtonBar();
    layout->addWidget(Panel2);
    // Created only once ScrollBox1 exists, as its parent.
    Item = std::make_unique<ItemArea>(ScrollBox1);
    // Needs Item, MarkBox, LearnButton and the bar buttons, so it runs after every build step.
    connectResponses();
    nameControls();
    // Last, because CloseCurrentExam shows and hides nearly every control built above.
    FormCreate();
}

void TTestForm::nameControls() {
    setObjectNames({{dtQSet, "dtQSet"},
                    {dtCurrentSet, "dtCurrentSet"},
                    {dtUserSet, "dtUserSet"},
                    {dsQSet, "dsQSet"},
                    {dsCurrentSet, "dsCurrentSet"},
                    {dsUserSet, "dsUserSet"},
                    {Timer1, "Timer1"},
                    {HeaderBar, "HeaderBar"},
                    {fcLabel1, "fcLabel1"},
                    {Label1, "Label1"},
                    {Label2, "Label2"},
                    {Label3, "Label3"},
                    {MarkBox, "MarkBox"},
                    {CorrectLabel, "CorrectLabel"},
                    {TimeLabel, "TimeLabel"},
                    {ReviewLabel, "ReviewLabel"},
                    {CentrePanel, "CentrePanel"},
                    {Panel4, "Panel4"},
                    {WelcomeLabel, "WelcomeLabel"},
                    {WelcomeText, "WelcomeText"},
                    {SelectPanel, "SelectPanel"},
                    {SelectLabel, "SelectLabel"},
                    {AllQBtn, "AllQBtn"},
                    {RandomBtn, "RandomBtn"},
                    {UserBtn, "UserBtn"},
                    {ScrollBox1, "ScrollBox1"},
                    {Panel2, "Panel2"},
                    {PrevButton, "PrevButton"},
                    {NextButton, "NextButton"},
                    {LearnButton, "LearnButton"},
                    {Button1, "Button1"},
                    {NoteButton, "NoteButton"},
                    {GradeButton, "GradeButton"},
                    {Button3, "Button3"},
                    {FileMenu, "FileMenu"},
                    {ExamsMenu, "ExamsMenu"},
                    {HelpMenu, "HelpMenu"},
                    {OptionsItem, "OptionsItem"},
                    {PrintItem, "PrintItem"},
                    {ExitItem, "ExitItem"},
                    {AllQAct, "AllQAct"},
                    {RandAct, "RandAct"},
                    {UserAct, "UserAct"},
                    {AboutItem, "AboutItem"}});
    // The two arrays are named through their own overloads.
    setObjectNames(fcShapeBtn, "fcShapeBtn");
    setObjectNames(Action, "Action");
    // The item area names its own controls.
    Item->nameControls();
}

TTestForm::~TTestForm() = default;

void TTestForm::connectResponses() {
    for (int n = 0; n < 6; ++n) {
        // A click on a choice's label goes through ALabelClick, which checks the radio button or
        // toggles the check box.
        connect(Item->ALabel[n], &ClickLabel::clicked, this,
                [this, n] { ErrorGuard::run([this, n] { ALabelClick(n); }); });
        // Any change of state counts, from the mouse, the keyboard, code or a screen reader.
        connect(Item->RadioButton[n], &QRadioButton::toggled, this, [this](bool on) {
            // Only the button being switched on reports; the one switched off fires false and is
            // ignored, and RadioChoicesChanged reads all six at once anyway.
            if (on)
                ErrorGuard::run([this] { RadioButton1Click(); });
        });
        // Check boxes report both on and off.
        connect(Item->CheckBox[n], &QCheckBox::toggled, this,
                [this, n] { ErrorGuard::run([this, n] { CheckBoxClick(n); }); });
    }
    connect(MarkBox, &QCheckBox::toggled, this,
            ErrorGuard::guarded(this, &TTestForm::MarkBoxClick));
    // Learn Now has no handler in the bar specs and is connected here.
    connect(LearnButton, &QPushButton::clicked, this,
            ErrorGuard::guarded(this, &TTestForm::LearnButtonClick));
    connect(Item->ExhBtnA, &QPushButton::clicked, this,
            ErrorGuard::guarded(this, &TTestForm::ExhBtnAClick));
    connect(Item->ExhBtnB, &QPushButton::clicked, this,
            ErrorGuard::guarded(this, &TTestForm::ExhBtnBClick));
    connect(Item->SPButton, &QPushButton::clicked, this,
            ErrorGuard::guarded(this, &TTestForm::SPButtonClick));
    // The menu bar stays reachable from the keyboard when an item's "&f." takes Alt+F.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    // F10 puts focus on the menu bar and opens File's place in it. It needs MainMenu, which exists
    // only after beforeFirstShow.
    connect(menuKey, &QShortcut::activated, this, [this] {
        MainMenu->setFocus(Qt::ShortcutFocusReason);
        MainMenu->setActiveAction(FileMenu->menuAction());
    });
    addPlainKeys();
}

// Adds the Ctrl+Right, Ctrl+Left and Ctrl+G keys and the A to F welcome keys.
void TTestForm::addPlainKeys() {
    // Beside the mnemonics: "&<" and "&>" need Shift on most keyboards, and Grade Now has no
    // letter of its own while the exam runs.
    const std::pair<QKeySequence, QPushButton*> commands[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Right), NextButton},
        {QKeySequence(Qt::CTRL | Qt::Key_Left), PrevButton},
        {QKeySequence(Qt::CTRL | Qt::Key_G), GradeButton},
    };
    for (const auto& command : commands) {
        QPushButton* button = command.second;
        auto* shortcut = new QShortcut(command.first, this);
        connect(shortcut, &QShortcut::activated, button, [button] {
            // A key does nothing while its button is hidden or disabled, so the keys follow the
            // bar's state without being switched.
            if (button->isVisible() && button->isEnabled())
                button->click();
        });
    }
    // Practice Exam F's button cannot have Alt+F, the File menu's: before an exam the six
    // exams also start with their plain letters.
    for (int i = 0; i < 6; ++i) {
        // Qt::Key_A + i gives the keys A to F in turn.
        auto* shortcut = new QShortcut(QKeySequence(Qt::Key_A + i), this);
        connect(shortcut, &QShortcut::activated, this, [this, i] {
            // Checks NoExam as well, beside ExamControls disabling these keys.
            if (ExamMode == NoExam && fcShapeBtn[i]->isVisible() && fcShapeBtn[i]->isEnabled())
                fcShapeBtn[i]->click();
        });
        // Kept so ExamControls can disable the letters and CloseCurrentExam can enable them again.
        m_welcomeKeys.append(shortcut);
    }
}

void TTestForm::setDialogs(TNameForm* nameForm, TProgressForm* progressForm,
                           TAboutForm* aboutForm) {
    // Not owned here. The about form, review list, note window and printer are checked for null
    // where used, but the name form is called directly by askCandidate.
    m_nameForm = nameForm;
    m_progressForm = progressForm;
    m_aboutForm = aboutForm;
}

void TTestForm::setGradingWindows(ItemsReviewList* reviewList, NoteWindow* noteWindow,
                                  ItemPrinter* itemPrinter) {
    m_reviewList = reviewList;
    m_noteWindow = noteWindow;
    m_itemPrinter = itemPrinter;
}

void TTestForm::buildMenus() {
    // The menus and their actions are there from the start; the bar that holds them comes with
    // the first showing.
    FileMenu = new QMenu(tr("&File"), this);
    OptionsItem = FileMenu->addAction(tr("&Options..."));
    connect(OptionsItem, &QAction::triggered, this,
            ErrorGuard::guarded(this, &TTestForm::Preferences1Click));
    PrintItem = FileMenu->addAction(tr("&Print this item"));
    connect(PrintItem, &QAction::triggered, this,
            ErrorGuard::guarded(this, &TTestForm::Print1Click));
    FileMenu->addSeparator();
    ExitItem = FileMenu->addAction(tr("E&xit"));
    connect(ExitItem, &QAction::triggered, this, [this] { close(); });

    ExamsMenu = new QMenu(tr("Exa&ms"), this);
    // Indexed by i: Action[0] is Practice Exam A and Action[5] is F.
    const char* letters = "ABCDEF";
    void (TTestForm::*handlers[6])() = {&TTestForm::Action1Execute, &TTestForm::Action2Execute,
                                        &TTestForm::Action3Execute, &TTestForm::Action4Execute,
                                        &TTestForm::Action5Execute, &TTestForm::Action6Execute};
    for (int i = 0; i < 6; ++i) {
        // "&%1" makes the letter the item's mnemonic, so within Exams the letter alone picks the
        // exam.
        Action[i] = ExamsMenu->addAction(tr("Practice Exam &%1").arg(QLatin1Char(letters[i])));
        // Each action calls its own ActionNExecute through ErrorGuard.
        connect(Action[i], &QAction::triggered, this, ErrorGuard::guarded(this, handlers[i]));
    }
    ExamsMenu->addSeparator();
    AllQAct = ExamsMenu->addAction(tr("&Take All &Questions"));
    RandAct = ExamsMenu->addAction(tr("&Random Exam"));
    UserAct = ExamsMenu->addAction(tr("&User Exam"));
    connect(AllQAct, &QAction::triggered, this,
            ErrorGuard::guarded(this, &TTestForm::AllQActExecute));
    connect(RandAct, &QAction::triggered, this,
            ErrorGuard::guarded(this, &TTestForm::RandActExecute));
    connect(UserAct, &QAction::triggered, this,
            ErrorGuard::guarded(this, &TTestForm::UserActExecute));

    HelpMenu = new QMenu(tr("&Help"), this);
    KeyboardItem = HelpMenu->addAction(tr("&Keyboard"));
    // Keyboard help is called directly, without ErrorGuard.
    connect(KeyboardItem, &QAction::triggered, this, [this] { KeyboardHelp::show(this); });
    AboutItem = HelpMenu->addAction(tr("Ab&out"));
    connect(AboutItem, &QAction::triggered, this,
            ErrorGuard::guarded(this, &TTestForm::AboutClick));
}

void TTestForm::buildHeader() {
    HeaderBar = new QFrame(this);
    HeaderBar->setFixedHeight(HeaderHeight);
    HeaderBar->setFrameStyle(QFrame::NoFrame);
    auto* topLine = new QFrame(HeaderBar);
    topLine->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    // 4000 pixels wide so the line spans any window width without being resized.
    topLine->setGeometry(0, 0, 4000, 2);

    fcLabel1 = new OutlinedLabel(tr("Windows Halvard 4.0"), HeaderBar);
    // fcLabel1 shows only with no exam; ExamControls hides it and CloseCurrentExam shows it.
    fcLabel1->setFont(PixelFont("Arial", 19, true, true));
    fcLabel1->setShadowDepth(2);
    fcLabel1->setAlignment(Qt::AlignCenter);
    // Across the window, as every resize sets it. Shown without a size, it would be sized to
    // its text, loading its font at the start.
    fcLabel1->setGeometry(0, 2, DesignWidth, HeaderHeight - 2);
    // White on the face colour, which may be as light as white: outlined, they read on any.
    fcLabel1->setOutlined(true);

    Label1 = new OutlinedLabel(QString(), HeaderBar);
    Label1->setOutlined(true);
    Label1->setFont(PixelFont("Verdana", 13, true));
    // Initial place only; layoutHeaderAndBars widens it to fit its text.
    Label1->setGeometry(4, 4, 118, 18);

    Label2 = new QLabel(HeaderBar);
    Label2->setFont(PixelFont("Verdana", 13));
    // layoutHeaderAndBars moves it to follow Label1's right edge.
    Label2->setGeometry(124, 4, 200, 18);

    Label3 = new QLabel(HeaderBar);
    Label3->setFont(PixelFont("Verdana", 13, true));
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetColour(Label3, QPalette::WindowText, Colour::Gray);

    MarkBox = new QCheckBox(tr("&Mark this item"), HeaderBar);
    // Shares the spot at (4, 24) with CorrectLabel: ExamControls shows MarkBox and hides
    // CorrectLabel, and ReviewControls does the opposite.
    MarkBox->setGeometry(4, 24, 161, 17);
    MarkBox->setFont(PixelFont("Verdana", 13, true));
    SetColour(MarkBox, QPalette::WindowText, Colour::Black);
    // The accessible name drops the mnemonic ampersand.
    MarkBox->setAccessibleName(WithoutMnemonic(MarkBox->text()));

    CorrectLabel = new OutlinedLabel(QString(), HeaderBar);
    CorrectLabel->setFont(PixelFont("Verdana", 13, true));
    CorrectLabel->setGeometry(4, 24, 200, 18);

    TimeLabel = new OutlinedLabel(QString(), HeaderBar);
    TimeLabel->setOutlined(true);
    TimeLabel->setFont(PixelFont("Verdana", 13, true));
    // Given no size here; layoutHeaderAndBars places it at the right edge.
    TimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    ReviewLabel = new QLabel(tr("Review items"), HeaderBar);
    ReviewLabel->setFont(PixelFont("Verdana", 13, true));
    ReviewLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetColour(ReviewLabel, QPalette::WindowText, Colour::Navy);
    // Hidden until ReviewControls shows it.
    ReviewLabel->setAccessibleName(ReviewLabel->text());
}

void TTestForm::buildWelcomePanel() {
    Panel4 = new QFrame(CentrePanel);
    // Keeps room for the welcome texts, the six letter buttons and the wide buttons at y 168.
    Panel4->setMinimumHeight(210);

    WelcomeLabel = new OutlinedLabel(tr("Welcome to Tarnwick"), Panel4);
    WelcomeLabel->setFont(PixelFont("Arial", 16, true, true));
    WelcomeLabel->setColor(Colour::Aqua);
    WelcomeLabel->setShadowDepth(2);
    WelcomeLabel->setAlignment(Qt::AlignCenter);

    WelcomeText =
        new QLabel(tr("This program is designed to prepare you for the certification exam\n"
                      "HV4-117: Installing, Configuring and Administering Windows Halvard 4.0"),
                   Panel4);
    WelcomeText->setFont(PixelFont("MS Sans Serif", 13));
    WelcomeText->setAlignment(Qt::AlignCenter);
    // Gives screen readers the whole two-line text.
    WelcomeText->setAccessibleName(WelcomeText->text());

    SelectPanel = new QFrame(Panel4);
    SelectPanel->setFrameStyle(QFrame::NoFrame);
    SelectLabel =
        new OutlinedLabel(tr("Please select the practice exam you want to begin."), SelectPanel);
    SelectLabel->setFont(PixelFont("Arial", 16, true, true));
    SelectLabel->setColor(Colour::Lime);
    SelectLabel->setShadowDepth(2);
    SelectLabel->setAlignment(Qt::AlignCenter);

    const QFont buttonFont = PixelFont("MS Sans Serif", 13);
    const char* letters = "ABCDEF";
    for (int i = 0; i < 6; ++i) {
        fcShapeBtn[i] =
            new ShapeButton(QStringLiteral("&%1").arg(QLatin1Char(letters[i])), SelectPanel);
        // y 44 within SelectPanel; the x set here is replaced by ArrangeExamButtons.
        fcShapeBtn[i]->setGeometry(0, 44, 30, 30);
        fcShapeBtn[i]->setColor(Colour::Purple);
        fcShapeBtn[i]->setRoundness(8);
        fcShapeBtn[i]->setFont(buttonFont);
        // The accessible name is spelled out, since the caption is only the letter.
        fcShapeBtn[i]->setAccessibleName(tr("Practice Exam %1").arg(QLatin1Char(letters[i])));
        // Bound to the same command as the menu item.
        connect(fcShapeBtn[i], &QPushButton::clicked, Action[i], &QAction::trigger);
    }
    // Alt+F stays with the "&File" menu; Practice Exam F is also Alt+M, F.
    fcShapeBtn[5]->setShortcut(QKeySequence());
    // Holds the address of the member each new button is stored in, so one loop builds all three.
    struct Wide {
        ShapeButton** button;
        QString caption;
        QAction* action;
    };
    for (const Wide& wide : {Wide{&AllQBtn, tr("All &Questions"), AllQAct},
                             Wide{&RandomBtn, tr("&Random Exam"), RandAct},
                             Wide{&UserBtn, tr("&User Exam"), UserAct}}) {
        auto* button = new ShapeButton(wide.caption, Panel4);
        // y 168 within Panel4; ArrangeExamButtons sets x.
        button->setGeometry(0, 168, 109, 30);
        button->setColor(Colour::Navy);
        button->setRoundness(8);
        button->setFont(buttonFont);
        button->setAccessibleName(WithoutMnemonic(wide.caption));
        connect(button, &QPushButton::clicked, wide.action, &QAction::trigger);
        *wide.button = button;
    }
}

// The order of the specs must match ButtonLefts, ButtonWidths and the button list in
// layoutHeaderAndBars, where index 5 and above keep to the right edge.
void TTestForm::buildButtonBar() {
    Panel2 = new QFrame(this);
    Panel2->setFixedHeight(ButtonBarHeight);
    const QFont font = PixelFont("MS Sans Serif", 13);
    struct Spec {
        QPushButton** button;
        QString caption;
        void (TTestForm::*handler)();
    };
    const Spec specs[] = {
        {&PrevButton, tr("&< Previous Item"), &TTestForm::PrevButtonClick},
        {&NextButton, tr("Next Item &>"), &TTestForm::NextButtonClick},
        {&LearnButton, tr("&Learn Now"), nullptr},
        {&Button1, tr("Items &Review"), &TTestForm::Button1Click},
        {&NoteButton, tr("&Note"), &TTestForm::NoteButtonClick},
        {&GradeButton, tr("&Grade Now"), &TTestForm::GradeButtonClick},
        {&Button3, tr("E&xit Exam"), &TTestForm::Button3Click},
    };
    int i = 0;
    for (const Spec& spec : specs) {
        auto* button = new QPushButton(spec.caption, Panel2);
        // i follows the specs, so the third spec, Learn Now, gets left 236 and width 93.
        button->setGeometry(ButtonLefts[i], 8, ButtonWidths[i], 29);
        ++i;
        button->setFont(font);
        button->setAccessibleName(WithoutMnemonic(spec.caption));
        // A null handler, Learn Now's, is connected in connectResponses instead.
        if (spec.handler)
            connect(button, &QPushButton::clicked, this, ErrorGuard::guarded(this, spec.handler));
        *spec.button = button;
    }
}

void TTestForm::FormCreate() {
    // Registered before any table opens, so the protected files open without a prompt.
    Mirelle.addPassword(Tables::Password);
    setWindowState(Qt::WindowMaximized);
    setWindowTitle(tr("Tarnwick"));
    ExamMode = NoExam;
    // Before LearnButton and SetUpCalculator, which read Options.
    LoadOptions();
    LearnButton->setVisible(Options.ShowLearnBtn);
    // A calculator that is refused is reported; the exam window is there all the same.
    ErrorGuard::run([this] { SetUpCalculator(); });
    // Starts the window in the no-exam state: filters cleared, tables closed, welcome panel shown.
    CloseCurrentExam(); // the welcome layout
}

void TTestForm::beforeFirstShow() {
    // A menu bar asks the style for the picture of its overflow button, which loads and asks
    // every image plugin: a cost the launcher's start need not carry.
    MainMenu = new QMenuBar(this);
    // Holds the three menus built in buildMenus; it exists from here on, which the F10 key relies
    // on.
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    for (QMenu* menu : {FileMenu, ExamsMenu, HelpMenu})
        MainMenu->addMenu(menu);
    // setMenuBar puts the bar above the header, outside the vertical stack.
    layout()->setMenuBar(MainMenu);
}

// Right-hand labels are placed from the current width w. At 724, Label3 starts at 724 - 305 = 419,
// TimeLabel at 724 - 105 = 619 and ReviewLabel at 519.
void TTestForm::layoutHeaderAndBars() {
    const int w = width();
    fcLabel1->setGeometry(0, 2, w, HeaderHeight - 2);
    // A long counter ("Item 100 of 250") widens its label and pushes "Item ID" along.
    Label1->setGeometry(4, 4, std::max(118, Label1->sizeHint().width()), 18);
    // Three pixels past Label1's last pixel, never left of 124. At width 118, right() is 121, so
    // Label2 stays at 124.
    Label2->move(std::max(124, Label1->geometry().right() + 3), 4);
    Label3->setGeometry(w - 5 - 300, 4, 300, 18);
    TimeLabel->setGeometry(w - (DesignWidth - 619), 24, 100, 17);
    ReviewLabel->setGeometry(w - 5 - 200, 24, 200, 18);
    // Narrower than designed (a small screen, large scaling), the buttons close up; the last two
    // keep to the right edge, on a second row when one row cannot hold them all.
    const QList<QPushButton*> buttons = {PrevButton, NextButton,  LearnButton, Button1,
                                         NoteButton, GradeButton, Button3};
    // Each entry gives the design left, the design width, the width the caption needs and whether
    // the button keeps to the right edge.
    QVector<BarButton> bar;
    for (int i = 0; i < buttons.size(); ++i)
        bar.append(
            {ButtonLefts[i], ButtonWidths[i], AtLeastCaption(buttons[i], {}).width(), i >= 5});
    // The y of each returned rectangle is a row index, turned into pixels below.
    const QVector<QRect> placed = PlaceBarButtons(bar, DesignWidth, w);
    int rows = 1;
    for (int i = 0; i < buttons.size(); ++i) {
        const int row = placed[i].y();
        buttons[i]->setGeometry(placed[i].x(), 8 + row * ButtonRowStep, placed[i].width(), 29);
        rows = std::max(rows, row + 1);
    }
    // The bar grows by one step per extra row: two rows make it 41 + 33 = 74 pixels high.
    Panel2->setFixedHeight(ButtonBarHeight + (rows - 1) * ButtonRowStep);
    // Panel4's width is current because resizeEvent activated the layout first.
    const int panelWidth = Panel4->width();
    WelcomeLabel->setGeometry(0, 17, panelWidth, 22);
    WelcomeText->setGeometry(0, 41, panelWidth, 34);
    SelectPanel->setGeometry(0, 82, panelWidth, 82);
    SelectLabel->setGeometry(5, 12, panelWidth - 10, 22);
}

void TTestForm::resizeEvent(QResizeEvent* event) {
    Form::resizeEvent(event);
    // Settles the layout's geometry now, so the children placed below use the new sizes.
    layout()->activate();
    layoutHeaderAndBars();
    // The item is laid out again only while an exam has its set open.
    if (dtCurrentSet->isOpen() && ExamMode != NoExam)
        LayoutItem(*Item, *dtCurrentSet, currentItemState(), MarkBox);
    // isVisibleTo is used because the window itself may not be shown yet.
    if (Panel4->isVisibleTo(this))
        ArrangeExamButtons();
}

void TTestForm::ArrangeExamButtons() {
    // Uses the frame's width, which includes the window border.
    ArrangeExamButtons(frameGeometry().width());
}

void TTestForm::ArrangeExamButtons(int windowWidth) {
    const int letterWidth = fcShapeBtn[0]->width();
    // The left edge of the row of six comes from the window width less six buttons and 36 pixels
    // of gaps, through RoundHalfEven; each button then steps right by its width plus 6.
    int left = int(RoundHalfEven(windowWidth - 6 * letterWidth - 36, 2));
    for (ShapeButton* button : fcShapeBtn) {
        button->move(left, button->y());
        left += button->width() + 6;
    }
    // The same for the three wide buttons, with 12 pixels for their two gaps.
    left = int(RoundHalfEven(windowWidth - 3 * AllQBtn->width() - 12, 2));
    for (ShapeButton* button : {AllQBtn, RandomBtn, UserBtn}) {
        button->move(left, button->y());
        left += button->width() + 6;
    }
}

// Enables all six practice exams and the three other exam commands.
void TTestForm::EnableExamCommands() {
    for (QAction* action : Action)
        action->setEnabled(true);
    for (QAction* action : {AllQAct, RandAct, UserAct})
        action->setEnabled(true);
}

void TTestForm::ExamControls() {
    for (QShortcut* key : m_welcomeKeys)
        key->setEnabled(false); // the letters are the candidate's again
    Panel4->hide();
    ScrollBox1->show();
    ScrollBox1->setEnabled(true);
    Panel2->show();
    fcLabel1->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, MarkBox, Label3, TimeLabel})
        w->show();
    ReviewLabel->hide();
    CorrectLabel->hide();
    GradeButton->setText(tr("Grade Now"));
    GradeButton->setAccessibleName(GradeButton->text());
    // Both the menu and its bar entry are disabled, so no second exam can start while one runs.
    ExamsMenu->setEnabled(false);
    ExamsMenu->menuAction()->setEnabled(false);
    // A disabled menu still holds its Alt letter, and two holders make Alt+M ambiguous:
    // while the exam runs, "&Mark this item" has it alone.
    ExamsMenu->setTitle(tr("Exams"));
    // Printing has meaning only while an item is shown; CloseCurrentExam disables it again.
    PrintItem->setEnabled(true);
    LearnButton->setEnabled(true);
    keepFocusVisible(NextButton);
}

// Shared by FormCreate, Exit Exam and closing the window.
void TTestForm::CloseCurrentExam() {
    FinishItemWindows();
    // Set to NoExam before the tables close, so a dataChange caused by closing returns early.
    ExamMode = NoExam;
    for (QShortcut* key : m_welcomeKeys)
        key->setEnabled(true);
    // The filter is cleared so each start sets its own before opening the bank.
    dtQSet->setFilter(QString());
    dtQSet->setFiltered(false);
    dtQSet->close();
    dtCurrentSet->close();
    dtUserSet->close();
    Panel2->hide();
    fcLabel1->show();
    ExamsMenu->setEnabled(true);
    ExamsMenu->menuAction()->setEnabled(true);
    // The Exams mnemonic comes back now that MarkBox no longer holds Alt+M.
    ExamsMenu->setTitle(tr("Exa&ms"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label1, Label2, CorrectLabel, MarkBox, Label3, TimeLabel})
        w->hide();
    Timer1->setEnabled(false);
    ReviewLabel->hide();
    PrintItem->setEnabled(false);
    ScrollBox1->hide();
    Panel4->show();
    // BeginUserExam hides Note; it is shown again for the next exam.
    NoteButton->show();
    // dsCurrentSetDataChange may have dropped File's mnemonic for an item with a choice f.
    FileMenu->setTitle(tr("&File"));
    // The welcome buttons are centred again for the current width.
    ArrangeExamButtons();
    keepFocusVisible(nullptr);
}

void TTestForm::dsCurrentSetDataChange() {
    // Record moves during preparation are ignored, since StartPreparedExam keeps ExamMode at
    // NoExam until the set is ready.
    if (ExamMode == NoExam)
        return;
    const int r = dtCurrentSet->recNo();
    // At the first record Previous is disabled, and at the last Next is.
    PrevButton->setEnabled(r != FirstRecNo);
    NextButton->setEnabled(r != LastRecNo);
    // The total shown is LastRecNo; for example, record 3 with LastRecNo 50 reads "Item 3 of 50".
    Label1->setText(tr("Item %1 of %2").arg(r).arg(LastRecNo));
    Label2->setText(tr("Item ID: %1").arg(dtCurrentSet->integer(Field::QOrNumber)));
    Label2->setAccessibleName(Label2->text());
    // Re-placed because Label1's new text may widen it and push Label2.
    layoutHeaderAndBars();
    LayoutItem(*Item, *dtCurrentSet, currentItemState(), MarkBox);
    ShowItemStatus(*Item, *dtCurrentSet, ExamMode == Reviewing, currentItemState(), CorrectLabel);
    // While the item has a choice f, Alt+F answers it; the menu is then reached with F10.
    FileMenu->setTitle(Item->ALabel[5]->isHidden() ? tr("&File") : tr("File"));
}

// The move reaches dsCurrentSetDataChange, which redraws the item.
void TTestForm::PrevButtonClick() {
    dtCurrentSet->prior();
}

void TTestForm::NextButtonClick() {
    dtCurrentSet->next();
}

// Ends the exam without grading, only after a Yes.
void TTestForm::Button3Click() {
    if (AppMessageBox::show(AppMessageBox::Type::Confirmation,
                            tr("Are you sure you wish to end this exam?"),
                            AppMessageBox::Yes | AppMessageBox::No, this) == AppMessageBox::Yes)
        CloseCurrentExam();
}

void TTestForm::GradeButtonClick() {
    // In Reviewing the report opens again without asking.
    if (ExamMode == Reviewing)
        GradeExam();
    // A separate test: a Testing exam is graded only after an Ok on the confirmation.
    if (ExamMode == Testing &&
        AppMessageBox::show(AppMessageBox::Type::Confirmation,
                            tr("This will end your practice exam.\rAre you sure to end this exam?"),
                            AppMessageBox::Ok | AppMessageBox::Cancel, this) == AppMessageBox::Ok)
        GradeExam();
}

void TTestForm::GradeExam() {
    // The score figures are computed and the item area hidden only while Testing; in other modes
    // GradeExam only shows the report again.
    if (ExamMode == Testing) {
        // Grading may come from the clock while a window of the item is open.
        FinishItemWindows();
        if (m_scoreDisplay)
            m_scoreDisplay->showFigures(ComputeScoreFigures(m_itemState),
                                        ReportTitleLine(CandidateName, ExamTitle));
        ScrollBox1->hide();
        GradeButton->setText(tr("Score Report"));
        GradeButton->setAccessibleName(GradeButton->text());
        TimeLabel->hide();
        // The clock stops, so it cannot expire after grading.
        Timer1->setEnabled(false);
        keepFocusVisible(GradeButton);
    }
    // The report window is optional; without one grading only changes the controls.
    if (m_scoreDisplay)
        m_scoreDisplay->showScoreModal();
}

void TTestForm::ReviewControls() {
    MarkBox->hide();
    TimeLabel->hide();
    LearnButton->setEnabled(false);
    CorrectLabel->show();
    ReviewLabel->show();
}

// Called from outside this document's handlers.
void TTestForm::BeginReview() {
    FinishItemWindows();
    // The mode is set before first(), so the move's dataChange shows the item with its review
    // status.
    ExamMode = Reviewing;
    ReviewControls();
    LearnButton->setEnabled(false);
    dtCurrentSet->first();
}

void TTestForm::Button1Click() {
    if (!m_reviewList)
        return;
    // Testing lists progress without results; Reviewing lists results. The list is shown in every
    // mode, filled or not.
    if (ExamMode == Testing)
        FillProgressList();
    else if (ExamMode == Reviewing)
        FillResultList();
    m_reviewList->showList();
}

void TTestForm::FillProgressList() {
    if (m_reviewList)
        m_reviewList->fillList(ReviewEntries(m_itemState, false, m_simulationItems), false);
}

void TTestForm::FillResultList() {
    if (m_reviewList)
        m_reviewList->fillList(ReviewEntries(m_itemState, true, m_simulationItems), true);
}

void TTestForm::GoToItem(int recNo) {
    // Ignores record numbers outside FirstRecNo to LastRecNo and any call with no exam or a closed
    // set.
    if (ExamMode == NoExam || !dtCurrentSet->isOpen() || recNo < FirstRecNo || recNo > LastRecNo)
        return;
    dtCurrentSet->setRecNo(recNo);
}

// Shared by CloseCurrentExam, GradeExam and BeginReview: the note is finished and the review list
// closed before the state changes.
void TTestForm::FinishItemWindows() {
    if (m_noteWindow)
        m_noteWindow->finishNote();
    if (m_reviewList)
        m_reviewList->closeList();
}

// For example "Practice Exam A,  Item ID: 42", with two spaces after the comma.
QString TTestForm::NoteItemLine() const {
    return ExamTitle + QStringLiteral(",  ") + tr("Item ID: ") +
           QString::number(dtCurrentSet->integer(Field::QOrNumber));
}

void TTestForm::NoteButtonClick() {
    if (m_noteWindow && ExamMode != NoExam)
        m_noteWindow->showNote(NoteItemLine());
}

// The page takes the displayed question text, but the choices and explanation come from the
// current record's fields.
void TTestForm::Print1Click() {
    if (!m_itemPrinter || ExamMode == NoExam)
        return;
    ItemPage page;
    page.itemText = Item->QText->text();
    page.examTitle = ExamTitle;
    page.itemNumber = dtCurrentSet->recNo();
    for (int n = 0; n < 6; ++n)
        page.choices[std::size_t(n)] = dtCurrentSet->text(Field::Choice[std::size_t(n)]);
    page.explanation = dtCurrentSet->text(Field::QExpl);
    m_itemPrinter->printItem(page);
}

void TTestForm::AboutClick() {
    if (m_aboutForm)
        m_aboutForm->ShowModal();
}

// Only a running exam asks; a graded, reviewed or absent exam closes at once.
bool TTestForm::FormCloseQuery() {
    if (ExamMode != Testing)
        return true;
    return AppMessageBox::show(
               AppMessageBox::Type::Warning, tr("This exam is not completed.\rAre you shure ?"),
               AppMessageBox::Ok | AppMessageBox::Cancel, this) == AppMessageBox::Ok;
}

// The window's close always returns to the no-exam state, which closes the tables.
void TTestForm::FormClose() {
    CloseCurrentExam();
}
