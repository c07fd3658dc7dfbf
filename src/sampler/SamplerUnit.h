#pragma once

#include "platform/store/Table.h"
#include "platform/ui/Form.h"

class DBCheckBox;
class DBEdit;
class DBMemo;
class DBNavigator;
class DBTreeView;
class OutlinedLabel;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollArea;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class TDM;

// The test sampler: the editor in which the candidate writes items of their own into the
// user set. It edits the table in place; the table's state (browsing, editing, adding)
// decides the heading, the status panels and which commands are enabled.
class TSamplerForm : public Form {
    Q_OBJECT
public:
    explicit TSamplerForm(TDM* dm, QWidget* parent = nullptr);

    // The about box of the Help menu; set once by the program.
    void setAboutBox(Form* about) { m_about = about; }
    // The opening, before the window is shown: the section list filled, the set opened on
    // its first item, the question tab in front. Raises AppError when the set cannot be
    // opened.
    void OpenSet();

    TDM* DM;

    QMenuBar* MainMenu1 = nullptr; // from the first showing on
    QMenu* FileMenu = nullptr;
    QMenu* ItemsMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QMenu* PopupMenu1 = nullptr; // the tree's
    QAction* AddAct = nullptr;
    QAction* EditAct = nullptr;
    QAction* DelAct = nullptr;
    QAction* EmptyAct = nullptr;
    QAction* ExitAct = nullptr;
    QAction* AboutAct = nullptr;
    QToolBar* ToolBar1 = nullptr; // from the first showing on
    QToolButton* AddBtn = nullptr;
    QToolButton* EditBtn = nullptr;
    QToolButton* DelBtn = nullptr;

    QSplitter* Splitter1 = nullptr;
    DBTreeView* DBTreeView1 = nullptr;
    QFrame* HeadPanel = nullptr;
    OutlinedLabel* HeadLabel = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // Test question
    QWidget* TabSheet2 = nullptr; // Type, Section
    QWidget* TabSheet3 = nullptr; // Responce choices
    QWidget* TabSheet4 = nullptr; // Explanation
    QLabel* Label1 = nullptr;
    DBMemo* DBMemo1 = nullptr; // Q_TEXT
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox1 = nullptr; // Q_TYPE, written by Save
    QLabel* Label3 = nullptr;
    QListWidget* ListBox1 = nullptr; // Q_SECT, written by Save
    QLabel* Label4 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    DBCheckBox* KeyBox[6] = {}; // A1..A6, named DBCheckBox1..6
    DBEdit* ChoiceEdit[6] = {}; // Q1..Q6, named DBEdit1..6
    QLabel* Label5 = nullptr;
    DBMemo* DBMemo2 = nullptr; // Q_EXPL
    QFrame* BottomPanel = nullptr;
    DBNavigator* DBNavigator1 = nullptr;
    QPushButton* SaveBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel[4] = {}; // panels 1 to 4

    void AddActExecute();
    void EditActExecute();
    void DelActExecute();
    void EmptyActExecute();
    void ExitActExecute();
    void AboutActExecute();
    void SaveBtnClick();
    void CancelBtnClick();
    void ComboBox1Change();
    void ListBox1Click();
    void ScrollBox1Resize();
    void TabSheet2Enter();
    void dsUserSetStateChange();
    void dsUserSetDataChange();
    // The item commands, the tree and the navigator, switched together.
    void EnableActions(bool on);

protected:
    bool FormCloseQuery() override;
    void FormClose() override;
    // Escape is the Cancel button; it never closes the window.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void beforeFirstShow() override;

private:
    void buildMenus();
    void buildToolButtons();
    QWidget* buildEditor();
    void buildPages();
    void buildStatusBar();
    void nameControls();
    Table& table() const;
    // Begins editing the current item (adding on an empty set) while browsing.
    void beginEditWhileBrowsing();
    // The selected type and section into the item being edited.
    void writeSelections();
    void dtUserSetBeforePost();

    Form* m_about = nullptr;
    bool m_updating = false;     // the selections are set from the record, not by the user
    QWidget* m_editor = nullptr; // the right side of Splitter1
};
