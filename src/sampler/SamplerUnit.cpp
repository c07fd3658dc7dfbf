/*
 * Builds and runs the window in which the candidate edits the items of the user set. The
 * constructor builds the menus, the tool buttons, the tree, the editor pane and the status bar. It
 * then binds the data controls to DM->dsUserSet and connects the source's state and data signals.
 * The menu bar, the tool bar and the editor pane join the window only in beforeFirstShow. OpenSet
 * fills the section list and opens the table. After that, dsUserSetStateChange and
 * dsUserSetDataChange mirror the table into the heading, the status panels, the buttons and the
 * two selections. The type and the section reach the record only through writeSelections, while
 * m_updating marks the selection changes made from the record rather than by the user.
 */
#include "sampler/SamplerUnit.h"

#include "core/Fields.h"
#include "core/OwnItemCheck.h"
#include "core/SectionNames.h"
#include "core/UserSetEmptying.h"
#include "platform/os/AppError.h"
#include "platform/store/DataSource.h"
#include "platform/ui/AppMessageBox.h"
#include "platform/ui/Colours.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Mnemonics.h"
#include "platform/ui/ObjectNames.h"
#include "platform/ui/OutlinedLabel.h"
#include "sampler/Rep1Unit.h"
#include "sampler/SamplerIcons.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The client area of a window of 646 x 481 (at least 646 x 462) in a classic frame.
constexpr int ClientWidth = 646 - 8;
constexpr int ClientHeight = 481 - 27;
constexpr int MinimumClientHeight = 462 - 27;
constexpr int TreeWidth = 125;
// Fixed widths of the four status panels: item ID, item count, table state, and the modified or
// saved mark.
constexpr int StatusWidths[4] = {70, 80, 100, 100};
// The rows of the choices: check box and edit, in the scroll area.
constexpr int RowTop = 6;
// Row n starts at RowTop + n * RowPitch, so the sixth row (n = 5) starts at 6 + 150 = 156.
constexpr int RowPitch = 30;
constexpr int KeyBoxLeft = 8;
// Each check box runs from KeyBoxLeft to 2 short of this edge, which makes it 40 - 8 - 2 = 30
// wide.
constexpr int ChoiceEditLeft = 40;
// The space that ScrollBox1Resize leaves to the right of every choice edit.
constexpr int ChoiceEditGap = 10;

} // namespace

TSamplerForm::TSamplerForm(TDM* dm, QWidget* parent) : Form(parent), DM(dm) {
    setWindowTitle(tr("Mirelle Test Sampler"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setClosesOnEscape(false);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The window opens at 638 x 454 and can shrink to a height of 435.
    setMinimumSize(ClientWidth, MinimumClientHeight);
    resize(ClientWidth, ClientHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The menus must come first, because the tool buttons take AddAct, EditAct and DelAct as their
    // default actions; built the other way round, they would be given null actions.
    buildMenus();
    buildToolButtons();

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setChildrenCollapsible(false);
    DBTreeView1 = new DBTreeView(Splitter1);
    DBTreeView1->setEntryIcon(SamplerIcons::item());
    DBTreeView1->setMinimumWidth(40);
    DBTreeView1->setAccessibleName(tr("Items"));
    DBTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    Splitter1->addWidget(DBTreeView1);
    // Beside the tree from the first showing on: the splitter sizes what it holds at once,
    // and the editor's heading would load its font at the start.
    m_editor = buildEditor();
    layout->addWidget(Splitter1, 1);
    buildStatusBar();
    layout->addWidget(StatusBar1);

    // Every data control shares this one source, so binding can happen only here, after
    // buildEditor has created the memos, the rows and the navigator.
    DataSource* source = DM->dsUserSet;
    DBTreeView1->setDataSource(source);
    DBNavigator1->setDataSource(source);
    DBMemo1->bind(source, Field::QText);
    DBMemo2->bind(source, Field::QExpl);
    for (int n = 0; n < 6; ++n) {
        KeyBox[n]->bind(source, Field::Key[std::size_t(n)]);
        ChoiceEdit[n]->bind(source, Field::Choice[std::size_t(n)]);
    }
    connect(source, &DataSource::stateChange, this,
            ErrorGuard::guarded(this, &TSamplerForm::dsUserSetStateChange));
    connect(source, &DataSource::dataChange, this,
            ErrorGuard::guarded(this, &TSamplerForm::dsUserSetDataChange));
    // This hook runs before every post of the table, whether the post comes from Save or from
    // elsewhere, so a new item always gets a type and a section.
    connect(DM->dtUserSet, &Table::aboutToPost, this, &TSamplerForm::dtUserSetBeforePost);

    connect(DBTreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The point arrives relative to the tree and is mapped through its viewport to the screen,
        // where the popup opens.
        PopupMenu1->popup(DBTreeView1->viewport()->mapToGlobal(at));
    });
    // activated fires only on the user's choice, not on setCurrentIndex from dsUserSetDataChange,
    // so this connection needs no m_updating check.
    connect(ComboBox1, &QComboBox::activated, this,
            ErrorGuard::guarded(this, &TSamplerForm::ComboBox1Change));
    // A click, or a move of the selection with the keyboard.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] {
        if (!m_updating)
            ErrorGuard::run([this] { ListBox1Click(); });
    });
    connect(ListBox1, &QListWidget::itemClicked, this,
            ErrorGuard::guarded(this, &TSamplerForm::ListBox1Click));
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
        // The focus enters the page from outside it by the keyboard; a click on one of its
        // controls goes to that control.
        if (to && TabSheet2->isAncestorOf(to) && !(from && TabSheet2->isAncestorOf(from)) &&
            QGuiApplication::mouseButtons() == Qt::NoButton)
            TabSheet2Enter();
    });
    // Save and Cancel start out disabled; dsUserSetStateChange enables them only while the table
    // is in Edit or Insert.
    connect(SaveBtn, &QPushButton::clicked, this,
            ErrorGuard::guarded(this, &TSamplerForm::SaveBtnClick));
    connect(CancelBtn, &QPushButton::clicked, this,
            ErrorGuard::guarded(this, &TSamplerForm::CancelBtnClick));
    // Inside the boxes Return starts a new line; Ctrl+S saves from anywhere.
    auto* saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, this, [this] {
        // The shortcut works across the whole window, and the check keeps it from saving outside
        // Edit and Insert.
        if (SaveBtn->isEnabled())
            SaveBtn->click();
    });

    // Naming waits until every control exists. MainMenu1 and ToolBar1 do not exist yet, so
    // beforeFirstShow names them.
    nameControls();
    // Sets the buttons and the status panel to the table's current state before any signal
    // arrives.
    dsUserSetStateChange();
}

void TSamplerForm::buildMenus() {
    AddAct = new QAction(SamplerIcons::add(), tr("&Add new item"), this);
    EditAct = new QAction(SamplerIcons::edit(), tr("&Edit item"), this);
    DelAct = new QAction(SamplerIcons::remove(), tr("&Delete Item"), this);
    EmptyAct = new QAction(tr("E&mpty question set"), this);
    ExitAct = new QAction(tr("E&xit"), this);
    AboutAct = new QAction(tr("A&bout"), this);
    // The tool bar shows the captions with their Alt letters, as the menu does.
    for (QAction* action : {AddAct, EditAct, DelAct})
        action->setIconText(action->text());

    // The bar that holds the menus comes with the first showing.
    FileMenu = new QMenu(tr("&File"), this);
    FileMenu->addAction(ExitAct);
    ItemsMenu = new QMenu(tr("&Items"), this);
    ItemsMenu->addActions({AddAct, EditAct, DelAct});
    ItemsMenu->addSeparator();
    ItemsMenu->addAction(EmptyAct);
    HelpMenu = new QMenu(tr("&Help"), this);
    HelpMenu->addAction(AboutAct);
    PopupMenu1 = new QMenu(this);
    // The menu, the popup and the tool buttons share the same three actions, so enabling or
    // disabling one action changes all three places at once.
    PopupMenu1->addActions({AddAct, EditAct, DelAct});

    // Pairs each action with its handler, so the six connections come from one loop, each handler
    // wrapped by ErrorGuard::guarded.
    const std::pair<QAction*, void (TSamplerForm::*)()> handlers[] = {
        {AddAct, &TSamplerForm::AddActExecute},   {EditAct, &TSamplerForm::EditActExecute},
        {DelAct, &TSamplerForm::DelActExecute},   {EmptyAct, &TSamplerForm::EmptyActExecute},
        {ExitAct, &TSamplerForm::ExitActExecute}, {AboutAct, &TSamplerForm::AboutActExecute},
    };
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, ErrorGuard::guarded(this, handler));
}

void TSamplerForm::buildToolButtons() {
    QToolButton** buttons[] = {&AddBtn, &EditBtn, &DelBtn};
    QAction* actions[] = {AddAct, EditAct, DelAct};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QToolButton(this);
        // Through the default action, each button follows the action's icon, text and enabled
        // state. Its accessible name is the action's text after WithoutMnemonic.
        button->setDefaultAction(actions[i]);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setFixedSize(96, 39);
        button->setAccessibleName(WithoutMnemonic(actions[i]->text()));
        *buttons[i] = button;
    }
}

void TSamplerForm::beforeFirstShow() {
    // A menu bar and a tool bar ask the style for the picture of their overflow button, which
    // loads and asks every image plugin: a cost the launcher's start need not carry.
    MainMenu1 = new QMenuBar(this);
    for (QMenu* menu : {FileMenu, ItemsMenu, HelpMenu})
        MainMenu1->addMenu(menu);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (QToolButton* button : {AddBtn, EditBtn, DelBtn})
        ToolBar1->addWidget(button);
    setObjectNames({{MainMenu1, "MainMenu1"}, {ToolBar1, "ToolBar1"}});
    auto* column = static_cast<QVBoxLayout*>(layout());
    // The menu bar sits above the whole column. Inserting at index 0 puts the tool bar above the
    // splitter and the status bar.
    column->setMenuBar(MainMenu1);
    column->insertWidget(0, ToolBar1);
    Splitter1->addWidget(m_editor);
    // With these factors, only the editor grows or shrinks when the window is resized.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // The splitter has its width once the layout has run; the tree keeps its own when the
    // window is resized.
    column->activate();
    // The editor gets what is left after the tree and the handle: for a 638-wide splitter with a
    // 4-pixel handle, that is 638 - 4 - 125 = 509.
    Splitter1->setSizes({TreeWidth, Splitter1->width() - Splitter1->handleWidth() - TreeWidth});
}

QWidget* TSamplerForm::buildEditor() {
    auto* editor = new QWidget(this);
    auto* column = new QVBoxLayout(editor);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    HeadPanel = new QFrame(editor);
    // HeadLabel starts empty; the state and data handlers write the heading.
    HeadPanel->setFixedHeight(30);
    SetBackground(HeadPanel, Colour::Gray);
    auto* headLayout = new QHBoxLayout(HeadPanel);
    headLayout->setContentsMargins(8, 0, 8, 0);
    HeadLabel = new OutlinedLabel(QString(), HeadPanel);
    HeadLabel->setFont(PixelFont("Verdana", 16, true));
    HeadLabel->setColor(Colour::Aqua);
    HeadLabel->setShadowColor(Colour::Black);
    HeadLabel->setShadowDepth(1);
    headLayout->addWidget(HeadLabel);
    column->addWidget(HeadPanel);

    PageControl1 = new QTabWidget(editor);
    buildPages();
    column->addWidget(PageControl1, 1);

    BottomPanel = new QFrame(editor);
    // 41 = 6 top margin + 29 button height + 6 bottom margin.
    BottomPanel->setFixedHeight(41);
    auto* bottom = new QHBoxLayout(BottomPanel);
    bottom->setContentsMargins(8, 6, 8, 6);
    bottom->setSpacing(6);
    DBNavigator1 = new DBNavigator(BottomPanel);
    bottom->addWidget(DBNavigator1, 0, Qt::AlignVCenter);
    bottom->addStretch(1);
    SaveBtn = new QPushButton(tr("Save"), BottomPanel);
    CancelBtn = new QPushButton(tr("Cancel"), BottomPanel);
    for (QPushButton* button : {SaveBtn, CancelBtn}) {
        button->setFixedSize(85, 29);
        button->setEnabled(false);
        bottom->addWidget(button);
    }
    SaveBtn->setDefault(true);
    SaveBtn->setToolTip(tr("Save the item (Ctrl+S)"));
    column->addWidget(BottomPanel);
    return editor;
}

void TSamplerForm::buildPages() {
    // Tabs are added in the order the pages are made, so TabSheet1 to TabSheet4 are tabs 0 to 3.
    auto page = [this](const QString& title) {
        auto* sheet = new QWidget(PageControl1);
        PageControl1->addTab(sheet, title);
        return sheet;
    };
    auto prompt = [](const QString& text, QWidget* sheet) {
        auto* label = new QLabel(text, sheet);
        label->setWordWrap(true);
        return label;
    };

    TabSheet1 = page(tr("Test question"));
    Label1 = prompt(tr("Enter the question text in the box bellow."), TabSheet1);
    DBMemo1 = new DBMemo(TabSheet1);
    DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo1->setAccessibleName(tr("Question text"));
    Label1->setBuddy(DBMemo1);
    auto* questionLayout = new QVBoxLayout(TabSheet1);
    questionLayout->addWidget(Label1);
    questionLayout->addWidget(DBMemo1, 1);

    TabSheet2 = page(tr("Type, Section"));
    Label2 = prompt(tr("Select item type:"), TabSheet2);
    ComboBox1 = new QComboBox(TabSheet2);
    // Index 0 is single and index 1 is multiple; writeSelections and SaveBtnClick read index 1 as
    // a multiple-response item.
    ComboBox1->addItems({tr("Single responce"), tr("Multiple responces")});
    ComboBox1->setAccessibleName(tr("Item type"));
    Label2->setBuddy(ComboBox1);
    Label3 = prompt(tr("Select item section:"), TabSheet2);
    ListBox1 = new QListWidget(TabSheet2);
    ListBox1->setAccessibleName(tr("Item section"));
    Label3->setBuddy(ListBox1);
    // Tall enough for the six sections without scrolling, at any font size.
    const int rowHeight = ListBox1->fontMetrics().height() + 4;
    // For example, a font height of 13 gives rows of 17, so the list is 6 * 17 + 2 * frame + 4
    // high: 108 with a 1-pixel frame.
    ListBox1->setFixedHeight(6 * rowHeight + 2 * ListBox1->frameWidth() + 4);
    ListBox1->setMaximumWidth(320);
    ComboBox1->setMaximumWidth(200);
    auto* typeLayout = new QVBoxLayout(TabSheet2);
    typeLayout->addWidget(Label2);
    typeLayout->addWidget(ComboBox1);
    typeLayout->addSpacing(8);
    typeLayout->addWidget(Label3);
    typeLayout->addWidget(ListBox1);
    typeLayout->addStretch(1);

    TabSheet3 = page(tr("Responce choices"));
    Label4 = prompt(tr("Enter the responce choices and mark the correct choice(s)."), TabSheet3);
    ScrollBox1 = new QScrollArea(TabSheet3);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setWidgetResizable(true);
    // The rows widget has no layout. Its children are placed with setGeometry, so its minimum
    // height must be set by hand for the scroll area to scroll.
    auto* rows = new QWidget;
    const QString letters = QStringLiteral("abcdef");
    for (int n = 0; n < 6; ++n) {
        const QChar letter = letters.at(n);
        KeyBox[n] = new DBCheckBox(QStringLiteral("%1.").arg(letter), rows);
        KeyBox[n]->setAccessibleName(tr("Choice %1 is correct").arg(letter));
        ChoiceEdit[n] = new DBEdit(rows);
        ChoiceEdit[n]->setAccessibleName(tr("Choice %1").arg(letter));
        // Rows start at 6, 36, 66, 96, 126 and 156. Each check box takes the height of its edit,
        // so the two line up.
        const int top = RowTop + n * RowPitch;
        const int editHeight = ChoiceEdit[n]->sizeHint().height();
        ChoiceEdit[n]->setGeometry(ChoiceEditLeft, top, 300, editHeight);
        KeyBox[n]->setGeometry(KeyBoxLeft, top, ChoiceEditLeft - KeyBoxLeft - 2, editHeight);
    }
    // The height is the last row's top plus its edit height plus the same gap again: 6 + 150 + 21
    // + 6 = 183 for a 21-high edit.
    rows->setMinimumHeight(RowTop + 5 * RowPitch + ChoiceEdit[5]->height() + RowTop);
    ScrollBox1->setWidget(rows);
    // The rows lie on the page itself, in its colour.
    rows->setAutoFillBackground(false);
    ScrollBox1->viewport()->setAutoFillBackground(false);
    // Without a layout nothing widens the edits, so the resize of the scroll area is caught in
    // eventFilter and handled by ScrollBox1Resize.
    ScrollBox1->installEventFilter(this);
    auto* choicesLayout = new QVBoxLayout(TabSheet3);
    choicesLayout->addWidget(Label4);
    choicesLayout->addWidget(ScrollBox1, 1);

    TabSheet4 = page(tr("Explanation"));
    Label5 = prompt(tr("Enter the explanation text."), TabSheet4);
    DBMemo2 = new DBMemo(TabSheet4);
    DBMemo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo2->setAccessibleName(tr("Explanation"));
    Label5->setBuddy(DBMemo2);
    auto* explanationLayout = new QVBoxLayout(TabSheet4);
    explanationLayout->addWidget(Label5);
    explanationLayout->addWidget(DBMemo2, 1);
}

void TSamplerForm::buildStatusBar() {
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(true);
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(StatusBar1);
        // Each panel keeps its fixed width and sits to the left of the bar.
        panel->setFixedWidth(StatusWidths[i]);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        StatusBar1->addWidget(panel);
        StatusPanel[i] = panel;
    }
}

void TSamplerForm::nameControls() {
    setObjectNames({{FileMenu, "FileMenu"},       {ItemsMenu, "ItemsMenu"},
                    {HelpMenu, "HelpMenu"},       {PopupMenu1, "PopupMenu1"},
                    {AddAct, "AddAct"},           {EditAct, "EditAct"},
                    {DelAct, "DelAct"},           {EmptyAct, "EmptyAct"},
                    {ExitAct, "ExitAct"},         {AboutAct, "AboutAct"},
                    {AddBtn, "AddBtn"},           {EditBtn, "EditBtn"},
                    {DelBtn, "DelBtn"},           {Splitter1, "Splitter1"},
                    {DBTreeView1, "DBTreeView1"}, {HeadPanel, "HeadPanel"},
                    {HeadLabel, "HeadLabel"},     {PageControl1, "PageControl1"},
                    {TabSheet1, "TabSheet1"},     {TabSheet2, "TabSheet2"},
                    {TabSheet3, "TabSheet3"},     {TabSheet4, "TabSheet4"},
                    {Label1, "Label1"},           {DBMemo1, "DBMemo1"},
                    {Label2, "Label2"},           {ComboBox1, "ComboBox1"},
                    {Label3, "Label3"},           {ListBox1, "ListBox1"},
                    {Label4, "Label4"},           {ScrollBox1, "ScrollBox1"},
                    {Label5, "Label5"},           {DBMemo2, "DBMemo2"},
                    {BottomPanel, "BottomPanel"}, {DBNavigator1, "DBNavigator1"},
                    {SaveBtn, "SaveBtn"},         {CancelBtn, "CancelBtn"},
                    {StatusBar1, "StatusBar1"}});
    // The arrays are named from a base name rather than one by one.
    setObjectNames(KeyBox, "DBCheckBox");
    setObjectNames(ChoiceEdit, "DBEdit");
    setObjectNames(StatusPanel, "StatusPanel");
}

Table& TSamplerForm::table() const {
    return *DM->dtUserSet;
}

void TSamplerForm::OpenSet() {
    {
        // The rollback holds m_updating true until the block ends, even when an exception leaves
        // it, so clearing and refilling the list starts no edit.
        QScopedValueRollback<bool> updating(m_updating, true);
        ListBox1->clear();
        // Row r holds section r + 1, the same mapping that writeSelections and dsUserSetDataChange
        // use.
        for (int section = 1; section <= 6; ++section)
            ListBox1->addItem(SectionNames[std::size_t(section)]);
        ListBox1->setCurrentRow(0);
    }
    // A new visit: nothing is modified or saved yet.
    StatusPanel[3]->clear();
    // If open throws, the tab and the centring below are skipped.
    table().open();
    PageControl1->setCurrentWidget(TabSheet1);
    // A window that is already showing keeps its place.
    if (!isVisible())
        centreOnScreen();
}

void TSamplerForm::EnableActions(bool on) {
    for (QAction* action : {AddAct, EditAct, DelAct})
        action->setEnabled(on);
    // While these are off, the user cannot pick another item in the tree or the navigator until
    // Save, Cancel, emptying or closing turns them back on.
    DBTreeView1->setEnabled(on);
    DBNavigator1->setEnabled(on);
}

void TSamplerForm::beginEditWhileBrowsing() {
    Table& t = table();
    // Only a browsing, open table starts an edit; in Edit or Insert the edit is already under way,
    // and an inactive table is left alone.
    if (t.isOpen() && t.state() == Table::State::Browse)
        t.edit();
}

void TSamplerForm::AddActExecute() {
    // The question tab is brought to the front and takes the focus before the append, so typing
    // goes straight into the new item's text.
    PageControl1->setCurrentWidget(TabSheet1);
    DBMemo1->setFocus(Qt::OtherFocusReason);
    EnableActions(false);
    table().append();
}

void TSamplerForm::EditActExecute() {
    EnableActions(false);
    table().edit();
}

void TSamplerForm::DelActExecute() {
    // Only Ok deletes; Cancel, or closing the box, leaves the item.
    if (AppMessageBox::show(AppMessageBox::Type::Confirmation,
                            tr("Are you sure to delete this item?"),
                            AppMessageBox::Ok | AppMessageBox::Cancel, this) != AppMessageBox::Ok)
        return;
    table().deleteRecord();
}

void TSamplerForm::EmptyActExecute() {
    if (AppMessageBox::show(AppMessageBox::Type::Warning,
                            tr("This action will erase all items in this question set!\rAre you "
                               "sure?"),
                            AppMessageBox::Ok | AppMessageBox::Cancel, this) != AppMessageBox::Ok)
        return;
    // The edit in progress ends with the emptying: the empty-set rule of the reopened set then
    // settles Edit and Delete.
    EnableActions(true);
    EmptyUserSet(table());
}

void TSamplerForm::ExitActExecute() {
    close();
}

void TSamplerForm::AboutActExecute() {
    // Nothing happens until setAboutBox has been called.
    if (m_about)
        m_about->ShowModal();
}

void TSamplerForm::writeSelections() {
    Table& t = table();
    t.setBoolean(Field::QType, ComboBox1->currentIndex() == 1);
    // Row 2, for example, is stored as section 3.
    t.setInteger(Field::QSect, ListBox1->currentRow() + 1);
}

void TSamplerForm::dtUserSetBeforePost() {
    // A new item stored by a move or by "Add new item" takes the selections as Save would:
    // without them it would count in no section. A stored item keeps its own unless it
    // lacks them.
    const Table& t = table();
    const qint64 section = t.integer(Field::QSect);
    // For example, a stored item with QSect 4 keeps it, but one with 0 or 7 takes the current
    // selection, and a new item always takes it.
    if (t.state() == Table::State::Insert || section < 1 || section > 6)
        writeSelections();
}

void TSamplerForm::SaveBtnClick() {
    Table& t = table();
    // Outside Edit and Insert there is nothing to post.
    if (t.state() != Table::State::Edit && t.state() != Table::State::Insert)
        return;
    OwnItemAnswers answers;
    // The type comes from the combo box, not from the record, because the record gets its type
    // only when the item is saved.
    answers.multiple = ComboBox1->currentIndex() == 1;
    for (std::size_t n = 0; n < 6; ++n) {
        answers.choices[n] = t.text(Field::Choice[n]);
        answers.keys[n] = t.boolean(Field::Key[n]);
    }
    // An empty reason means the item can be answered.
    const QString problem = UnanswerableReason(answers);
    if (!problem.isEmpty()) {
        // Nothing is stored: the item stays as typed, for the candidate to mend.
        AppMessageBox::show(AppMessageBox::Type::Warning, problem, AppMessageBox::Ok, this);
        return;
    }
    // The selections are written before the post. For a new item, dtUserSetBeforePost writes the
    // same values again.
    writeSelections();
    t.post();
    // The status and the actions change only once post returns; if it throws, the window stays in
    // editing.
    StatusPanel[3]->setText(tr(" Saved"));
    EnableActions(true);
}

void TSamplerForm::CancelBtnClick() {
    // The state handler leaves panel 3 alone on its return to Browse, so the Modified mark is
    // cleared here, after the cancel.
    EnableActions(true);
    table().cancel();
    StatusPanel[3]->clear();
}

void TSamplerForm::ComboBox1Change() {
    beginEditWhileBrowsing();
}

void TSamplerForm::ListBox1Click() {
    beginEditWhileBrowsing();
}

void TSamplerForm::ScrollBox1Resize() {
    // Every choice ends the same distance short of the right edge.
    for (QWidget* edit : ChoiceEdit)
        edit->resize(ScrollBox1->width() - edit->x() - ChoiceEditGap, edit->height());
}

void TSamplerForm::TabSheet2Enter() {
    // The focus goes to the section list rather than to the first control of the page.
    ListBox1->setFocus(Qt::TabFocusReason);
}

void TSamplerForm::dsUserSetStateChange() {
    const Table::State state = table().state();
    switch (state) {
    case Table::State::Browse:
        // Browse returns before panel 3, so Modified stays until Save replaces it with Saved or
        // Cancel clears it. The browsing heading comes from dsUserSetDataChange.
        SaveBtn->setEnabled(false);
        CancelBtn->setEnabled(false);
        StatusPanel[2]->setText(tr("  Browsing"));
        return;
    case Table::State::Edit:
        StatusPanel[2]->setText(tr(" Edit Item"));
        HeadLabel->setText(tr("Edit Item"));
        break;
    case Table::State::Insert:
        HeadLabel->setText(tr("Add new item"));
        StatusPanel[2]->setText(tr(" Add new item"));
        break;
    case Table::State::Inactive:
        return;
    }
    // Edit and Insert both come here: the buttons are enabled and the item is marked Modified.
    SaveBtn->setEnabled(true);
    CancelBtn->setEnabled(true);
    StatusPanel[3]->setText(tr(" Modified"));
}

void TSamplerForm::dsUserSetDataChange() {
    const Table& t = table();
    if (!t.isOpen())
        return;
    // Only while browsing do the heading, the panels and the selections follow the current record.
    // m_updating keeps setCurrentRow from starting an edit, and a section outside 1 to 6 shows the
    // first row.
    if (t.state() == Table::State::Browse) {
        const QString id = QString::number(t.integer(Field::QId));
        HeadLabel->setText(tr("Item ID: ") + id);
        StatusPanel[0]->setText(tr(" Item ID: ") + id);
        StatusPanel[1]->setText(tr(" Items: ") + QString::number(t.recordCount()));
        const qint64 section = t.integer(Field::QSect);
        QScopedValueRollback<bool> updating(m_updating, true);
        ListBox1->setCurrentRow(section >= 1 && section <= 6 ? int(section) - 1 : 0);
        ComboBox1->setCurrentIndex(t.boolean(Field::QType) ? 1 : 0);
    }
    // An item being added counts as one.
    const int items = t.recordCount() + (t.state() == Table::State::Insert ? 1 : 0);
    // Edit and Delete are turned off here and are turned back on only by EnableActions(true).
    if (items == 0) {
        EditAct->setEnabled(false);
        DelAct->setEnabled(false);
        HeadLabel->setText(tr("The question set is empty"));
        StatusPanel[0]->setText(tr(" Empty"));
    }
}

bool TSamplerForm::FormCloseQuery() {
    // True only for Ok, so Cancel, or closing the box, keeps the window open.
    return AppMessageBox::show(AppMessageBox::Type::Confirmation, tr("Are you sure to exit?"),
                               AppMessageBox::Ok | AppMessageBox::Cancel,
                               this) == AppMessageBox::Ok;
}

void TSamplerForm::FormClose() {
    table().close(); // an edit in progress is discarded
    // Turning the commands back on means the next OpenSet does not begin with them disabled from
    // an edit that was cut short.
    EnableActions(true);
}

void TSamplerForm::reject() {
    // While browsing, Cancel is disabled, so Escape does nothing.
    if (CancelBtn->isEnabled())
        CancelBtn->click();
}

bool TSamplerForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ScrollBox1 && event->type() == QEvent::Resize)
        ScrollBox1Resize();
    // The event is always passed on, so the scroll area still handles its own resize.
    return Form::eventFilter(watched, event);
}
