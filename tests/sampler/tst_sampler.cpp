/*
 * Drives the test sampler through the program's real windows, over tables written to a fresh
 * temporary folder for each test. init builds an ExamWindow over that folder and takes the sampler
 * form from it. Each test seeds items straight into the user set, opens the sampler, acts through
 * buttons, keys and menus, then checks the heading, status panels, enabled commands and what the
 * file holds. stored() reads through a separate Table handle, so it shows committed rows rather
 * than what the window displays. MessageBoxRecorder captures message boxes and answers them in
 * queued order, and ReadLock holds a read transaction from a second connection so that writes
 * fail.
 */
#include "app/MainUnit.h"
#include "app/Startup.h"
#include "core/Fields.h"
#include "core/SectionNames.h"
#include "core/Tables.h"
#include "exam/AboutUnit.h"
#include "exam/TestUnit.h"
#include "items/ItemArea.h"
#include "platform/os/ProgramFolder.h"
#include "platform/store/DataSource.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/OutlinedLabel.h"
#include "platform/ui/ShapeButton.h"
#include "sampler/Rep1Unit.h"
#include "sampler/SamplerUnit.h"
#include "support/ActWhen.h"
#include "support/ExamWindow.h"
#include "support/MessageBoxRecorder.h"
#include "support/OwnItemTyping.h"
#include "support/TestBank.h"

#include <sqlcipher/sqlite3.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// One question as the tests compare it: text, section, type, first choice and its key, plus the id
// the file assigns. All other fields are ignored.
struct Item {
    QString text;
    qint64 section = 1;
    bool multiple = false;
    QString choiceA;
    bool keyA = false;
    qint64 id = 0;
};

// Every member counts, id included, so expected lists after a store give ids explicitly, e.g.
// {"mine", 5, true, "right", true, 2}.
bool operator==(const Item& a, const Item& b) {
    return a.text == b.text && a.section == b.section && a.multiple == b.multiple &&
           a.choiceA == b.choiceA && a.keyA == b.keyA && a.id == b.id;
}

// Lets QCOMPARE print a mismatched Item, e.g. #2 "mine" section 5 multiple a="right" keyed.
char* toString(const Item& item) {
    return QTest::toString(
        QStringLiteral("#%1 \"%2\" section %3 %4 a=\"%5\"%6")
            .arg(item.id)
            .arg(item.text)
            .arg(item.section)
            .arg(item.multiple ? QStringLiteral("multiple") : QStringLiteral("single"))
            .arg(item.choiceA)
            .arg(item.keyA ? QStringLiteral(" keyed") : QString()));
}

// A single Session is built on first use with the password added, and every helper handle shares
// it.
Session& session() {
    static Session s = [] {
        Session made(Tables::SessionName);
        made.addPassword(Tables::Password);
        return made;
    }();
    return s;
}

// Another program's read lock on the user set, for as long as it lives: nothing can be
// written to the file meanwhile.
class ReadLock {
public:
    // The Table serves only to learn the file's path. The lock comes from a SqliteConnection of
    // its own, keyed with the password, whose open transaction keeps a shared read lock after the
    // SELECT. m_ok is true only when both statements succeed.
    ReadLock() {
        Table probe(session(), Tables::userSet());
        m_connection.open(probe.filePath(), false);
        m_connection.keyTable(Tables::Password);
        m_ok = sqlite3_exec(m_connection.handle(), "BEGIN; SELECT count(*) FROM records;", nullptr,
                            nullptr, nullptr) == SQLITE_OK;
    }
    // COMMIT ends the transaction and releases the lock before the connection closes. Tests rely
    // on the lock ending at the closing brace of their block.
    ~ReadLock() {
        sqlite3_exec(m_connection.handle(), "COMMIT", nullptr, nullptr, nullptr);
        m_connection.close();
    }
    bool ok() const { return m_ok; }

private:
    SqliteConnection m_connection;
    bool m_ok = false;
};

} // namespace

// Registering Item lets QList<Item> be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Item)

// The test sampler through the program's real windows, over the tables of a test folder.
class SamplerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_folder;
    // m_window owns every form. m_sampler points into it without owning it and is valid only until
    // cleanup resets m_window.
    std::unique_ptr<ExamWindow> m_window;
    TSamplerForm* m_sampler = nullptr;

    // The data module's own handle, the one the sampler edits. Its state and current record are
    // what the window shows, unlike the rows stored() reads.
    Table& set() { return *m_window->forms().DM->dtUserSet; }

    // Items stored before the sampler opens, numbered from 1.
    static void seed(const QList<Item>& items) {
        // Each item is inserted and posted on its own handle; fields not in Item stay empty, and
        // the file assigns the ids.
        Table t(session(), Tables::userSet());
        t.open();
        for (const Item& item : items) {
            t.insert();
            t.setText(Field::QText, item.text);
            t.setInteger(Field::QSect, item.section);
            t.setBoolean(Field::QType, item.multiple);
            t.setText(Field::Choice[0], item.choiceA);
            t.setBoolean(Field::Key[0], item.keyA);
            t.post();
        }
    }
    // What the file holds, read by a handle of its own.
    static QList<Item> stored() {
        // Walks from the current first record to eof, returning rows in the order this handle
        // yields them, which is the order the expected lists use.
        Table t(session(), Tables::userSet());
        t.open();
        QList<Item> items;
        for (; !t.eof(); t.next())
            items.append(Item{t.text(Field::QText), t.integer(Field::QSect),
                              t.boolean(Field::QType), t.text(Field::Choice[0]),
                              t.boolean(Field::Key[0]), t.integer(Field::QId)});
        return items;
    }
    // Opens the set, then shows and activates the window and waits until it is active, so that
    // later key and mouse events reach it.
    void open() {
        m_sampler->OpenSet();
        m_sampler->show();
        m_sampler->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_sampler));
    }
    QString heading() const { return m_sampler->HeadLabel->text(); }
    // The four status panel texts in order: current item or " Empty", item count, mode such as "
    // Browsing", and " Modified" or " Saved" or blank.
    QStringList panels() const {
        QStringList texts;
        for (const QLabel* panel : m_sampler->StatusPanel)
            texts.append(panel->text());
        return texts;
    }
    // Add, Edit, Delete, tree, navigator.
    QList<bool> actions() const {
        return {m_sampler->AddAct->isEnabled(), m_sampler->EditAct->isEnabled(),
                m_sampler->DelAct->isEnabled(), m_sampler->DBTreeView1->isEnabled(),
                m_sampler->DBNavigator1->isEnabled()};
    }
    QList<bool> saveAndCancel() const {
        return {m_sampler->SaveBtn->isEnabled(), m_sampler->CancelBtn->isEnabled()};
    }
    // Focusing first makes the keystrokes land where a user's would, so the control's own editing
    // logic runs.
    void type(QWidget* control, const QString& text) {
        control->setFocus();
        QTest::keyClicks(control, text);
    }

private slots:
    // Runs once before any test builds a window, so the substitution applies to every form.
    void initTestCase() { Startup::substituteFonts(); }
    void init() {
        m_folder = std::make_unique<QTemporaryDir>();
        // A fresh folder and table set per test, so no test sees another's edits; the user set
        // starts empty, as the empty-set rows show.
        TestBank::writeTables(m_folder->path(), TestBank::items(6, {1}));
        m_window = std::make_unique<ExamWindow>(m_folder->path());
        // The exam form is hidden; the sampler is the window under test.
        m_window->form()->hide();
        m_sampler = m_window->forms().SamplerForm.get();
    }
    void cleanup() {
        // Closing a visible sampler asks for confirmation. The recorder answers it so cleanup does
        // not block on a modal box.
        if (m_sampler->isVisible()) {
            MessageBoxRecorder boxes;
            m_sampler->close();
        }
        // The window goes before the folder because its tables live in that folder.
        m_window.reset();
        m_folder.reset();
    }

    void looksAsDesigned() {
        open();
        QCOMPARE(m_sampler->windowTitle(), QStringLiteral("Mirelle Test Sampler"));
        // The client area of a window of 646 x 481, at least 646 x 462.
        QCOMPARE(m_sampler->size(), QSize(638, 454));
        QCOMPARE(m_sampler->minimumSize(), QSize(638, 435));
        QTabWidget* tabs = m_sampler->PageControl1;
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles.append(tabs->tabText(i));
        QCOMPARE(titles, (QStringList{"Test question", "Type, Section", "Responce choices",
                                      "Explanation"}));
        QCOMPARE(tabs->currentWidget(), m_sampler->TabSheet1);
        QCOMPARE(m_sampler->Label1->text(),
                 QStringLiteral("Enter the question text in the box bellow."));
        QCOMPARE(m_sampler->Label2->text(), QStringLiteral("Select item type:"));
        QCOMPARE(m_sampler->Label3->text(), QStringLiteral("Select item section:"));
        QCOMPARE(m_sampler->Label4->text(),
                 QStringLiteral("Enter the responce choices and mark the correct choice(s)."));
        QCOMPARE(m_sampler->Label5->text(), QStringLiteral("Enter the explanation text."));
        QCOMPARE(m_sampler->ComboBox1->count(), 2);
        QCOMPARE(m_sampler->ComboBox1->itemText(0), QStringLiteral("Single responce"));
        QCOMPARE(m_sampler->ComboBox1->itemText(1), QStringLiteral("Multiple responces"));
        QCOMPARE(m_sampler->ListBox1->count(), 6);
        for (int n = 0; n < 6; ++n) {
            // Section list rows start at SectionNames[1], so row n shows section n + 1; a section
            // 4 item shows as row 3.
            QCOMPARE(m_sampler->ListBox1->item(n)->text(), SectionNames[std::size_t(n + 1)]);
            // Key boxes are labelled by letter from the index, e.g. n = 2 gives "c.".
            QCOMPARE(m_sampler->KeyBox[n]->text(), QStringLiteral("%1.").arg(QChar(u'a' + n)));
        }

        const QToolButton* buttons[] = {m_sampler->AddBtn, m_sampler->EditBtn, m_sampler->DelBtn};
        const QStringList captions = {"&Add new item", "&Edit item", "&Delete Item"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(buttons[i]->text(), captions[i]);
            QCOMPARE(buttons[i]->size(), QSize(96, 39));
            QCOMPARE(buttons[i]->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            QCOMPARE(buttons[i]->iconSize(), QSize(16, 16));
            QVERIFY(!buttons[i]->icon().pixmap(QSize(16, 16)).isNull());
        }
        auto texts = [](const QMenu* menu) {
            QStringList list;
            for (const QAction* action : menu->actions())
                list.append(action->isSeparator() ? QStringLiteral("-") : action->text());
            return list;
        };
        QStringList menus;
        for (const QAction* action : m_sampler->MainMenu1->actions())
            menus.append(action->text());
        QCOMPARE(menus, (QStringList{"&File", "&Items", "&Help"}));
        QCOMPARE(texts(m_sampler->FileMenu), QStringList{"E&xit"});
        QCOMPARE(texts(m_sampler->ItemsMenu),
                 (QStringList{"&Add new item", "&Edit item", "&Delete Item", "-",
                              "E&mpty question set"}));
        QCOMPARE(texts(m_sampler->HelpMenu), QStringList{"A&bout"});
        // The popup holds the same action objects as the Items menu, so enabling or disabling one
        // changes both.
        QCOMPARE(m_sampler->PopupMenu1->actions(),
                 (QList<QAction*>{m_sampler->AddAct, m_sampler->EditAct, m_sampler->DelAct}));

        // The tree pane starts 125 pixels wide, both as the splitter's first size and as the
        // tree's own width.
        QCOMPARE(m_sampler->Splitter1->sizes().first(), 125);
        QCOMPARE(m_sampler->DBTreeView1->width(), 125);
        OutlinedLabel* head = m_sampler->HeadLabel;
        QCOMPARE(head->color(), QColor(0, 255, 255));
        QCOMPARE(head->shadowColor(), QColor(Qt::black));
        QCOMPARE(head->shadowDepth(), 1);
        QVERIFY(head->font().bold());
        QCOMPARE(head->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(m_sampler->HeadPanel->palette().color(QPalette::Window), QColor(128, 128, 128));

        // Save and Cancel in the bottom-right corner, whatever the window's size.
        for (const QSize size : {QSize(638, 454), QSize(900, 600)}) {
            // Save and Cancel must stay within 20 pixels of the right edge and of the status bar
            // at both the designed size and a larger one. QTRY_COMPARE waits because the window
            // manager may apply the resize later.
            m_sampler->resize(size);
            QTRY_COMPARE(m_sampler->size(), size);
            const QRect save(m_sampler->SaveBtn->mapTo(m_sampler, QPoint(0, 0)),
                             m_sampler->SaveBtn->size());
            const QRect cancel(m_sampler->CancelBtn->mapTo(m_sampler, QPoint(0, 0)),
                               m_sampler->CancelBtn->size());
            QCOMPARE(save.size(), QSize(85, 29));
            QCOMPARE(cancel.size(), QSize(85, 29));
            QVERIFY(save.right() < cancel.left());
            QVERIFY(size.width() - cancel.right() < 20);
            QVERIFY(m_sampler->StatusBar1->y() - cancel.bottom() < 20);
        }
        QVERIFY(m_sampler->SaveBtn->isDefault());
        // Status panel widths in order: 70, 80, 100 and 100.
        const int widths[] = {70, 80, 100, 100};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(m_sampler->StatusPanel[i]->width(), widths[i]);

        // The data module's handle: shared, keyed by Q_ID, 15 retries 100 ms apart; open only
        // while the sampler is.
        const Table& handle = set();
        QCOMPARE(handle.definition().orderField, Field::QId);
        QCOMPARE(handle.definition().lockRetry.count, 15);
        QCOMPARE(handle.definition().lockRetry.waitMs, 100);
        QVERIFY(!handle.exclusive());
        QVERIFY(handle.isOpen());
        // The question memo is bound to the data module's data source, so its text follows set()'s
        // current record.
        QCOMPARE(m_sampler->DBMemo1->link()->dataSource(), m_window->forms().DM->dsUserSet);
    }

    // In the "items" row the first item is current: section 4 shows as row 3, and its multiple
    // type shows as combo index 1. The empty row shows row 0, index 0 and no Edit or Delete.
    void opening_data() {
        QTest::addColumn<QList<Item>>("items");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("status");
        QTest::addColumn<bool>("editAndDelete");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("question");
        QTest::newRow("empty set")
            << QList<Item>() << "The question set is empty"
            << QStringList{" Empty", " Items: 0", "  Browsing", ""} << false << 0 << 0 << QString();
        QTest::newRow("items") << QList<Item>{{"first", 4, true, "yes", true},
                                              {"second", 2, false, "no", false}}
                               << "Item ID: 1"
                               << QStringList{" Item ID: 1", " Items: 2", "  Browsing", ""} << true
                               << 3 << 1 << "first";
    }
    void opening() {
        QFETCH(QList<Item>, items);
        QFETCH(QString, heading);
        QFETCH(QStringList, status);
        QFETCH(bool, editAndDelete);
        QFETCH(int, section);
        QFETCH(int, type);
        QFETCH(QString, question);
        seed(items);
        open();
        QCOMPARE(this->heading(), heading);
        QCOMPARE(panels(), status);
        QCOMPARE(actions(), (QList<bool>{true, editAndDelete, editAndDelete, true, true}));
        QCOMPARE(saveAndCancel(), (QList<bool>{false, false}));
        QCOMPARE(m_sampler->ListBox1->currentRow(), section);
        QCOMPARE(m_sampler->ComboBox1->currentIndex(), type);
        QCOMPARE(m_sampler->DBMemo1->toPlainText(), question);
        QCOMPARE(m_sampler->DBTreeView1->topLevelItemCount(), items.size());
        // Opening leaves the handle browsing, not editing, although the controls show a record.
        QCOMPARE(set().state(), Table::State::Browse);
    }

    // A new item takes the type and section of the item that was current when adding began.
    void addThenSaveWithoutTouchingTypeOrSection() {
        seed({{"first", 5, true, "yes", true}});
        open();
        // Starting from the last page shows that Add switches to the question page and focuses the
        // memo.
        m_sampler->PageControl1->setCurrentWidget(m_sampler->TabSheet4);
        m_sampler->AddBtn->click();
        QCOMPARE(m_sampler->PageControl1->currentWidget(), m_sampler->TabSheet1);
        QCOMPARE(QApplication::focusWidget(), m_sampler->DBMemo1);
        QCOMPARE(heading(), QStringLiteral("Add new item"));
        // During an add the first panel still names the item that was current, here Item ID: 1.
        QCOMPARE(panels(), (QStringList{" Item ID: 1", " Items: 1", " Add new item", " Modified"}));
        QCOMPARE(actions(), (QList<bool>{false, false, false, false, false}));
        QCOMPARE(saveAndCancel(), (QList<bool>{true, true}));
        QCOMPARE(m_sampler->DBMemo1->toPlainText(), QString()); // a blank item
        // The blank item shows section 5 (row 4) and the multiple type taken from item 1, without
        // either being touched.
        QCOMPARE(m_sampler->ListBox1->currentRow(), 4);
        QCOMPARE(m_sampler->ComboBox1->currentIndex(), 1);

        QTest::keyClicks(m_sampler->DBMemo1, QStringLiteral("mine"));
        m_sampler->PageControl1->setCurrentWidget(m_sampler->TabSheet3);
        type(m_sampler->ChoiceEdit[0], QStringLiteral("right"));
        m_sampler->KeyBox[0]->click();
        m_sampler->SaveBtn->click();

        QCOMPARE(stored(), (QList<Item>{{"first", 5, true, "yes", true, 1},
                                        {"mine", 5, true, "right", true, 2}}));
        // After saving, the new row with id 2 becomes current, and the tree selects its entry.
        QCOMPARE(set().integer(Field::QId), 2); // the new item is current
        QCOMPARE(heading(), QStringLiteral("Item ID: 2"));
        QCOMPARE(panels(), (QStringList{" Item ID: 2", " Items: 2", "  Browsing", " Saved"}));
        QCOMPARE(actions(), (QList<bool>{true, true, true, true, true}));
        QCOMPARE(saveAndCancel(), (QList<bool>{false, false}));
        QCOMPARE(m_sampler->DBTreeView1->currentItem()->text(0), QStringLiteral("2"));
    }

    void addThenCancelOnTheEmptySet() {
        open();
        m_sampler->AddBtn->click();
        QTest::keyClicks(m_sampler->DBMemo1, QStringLiteral("dropped"));
        // Cancel drops the insert and its typed text; the window returns to the empty-set state
        // with only Add enabled.
        m_sampler->CancelBtn->click();
        QCOMPARE(stored(), QList<Item>());
        QCOMPARE(heading(), QStringLiteral("The question set is empty"));
        QCOMPARE(panels(), (QStringList{" Empty", " Items: 0", "  Browsing", ""}));
        QCOMPARE(actions(), (QList<bool>{true, false, false, true, true}));
        QCOMPARE(saveAndCancel(), (QList<bool>{false, false}));
        QCOMPARE(m_sampler->DBMemo1->toPlainText(), QString());
    }

    // Closing asks first; only OK closes, and it keeps nothing of an unsaved item. The
    // next opening starts with the commands enabled.
    void addThenClose_data() {
        QTest::addColumn<QList<Item>>("items");
        QTest::newRow("empty set") << QList<Item>();
        QTest::newRow("items") << QList<Item>{{"first", 2, false, "yes", true}};
    }
    void addThenClose() {
        QFETCH(QList<Item>, items);
        seed(items);
        open();
        m_sampler->AddBtn->click();
        QTest::keyClicks(m_sampler->DBMemo1, QStringLiteral("unsaved"));
        MessageBoxRecorder boxes;
        // Answers are used in order, one per box: Cancel and a title-bar close keep the window
        // open in Insert, and OK on the third ask closes it.
        boxes.answer(AppMessageBox::Cancel);
        boxes.answer(AppMessageBox::NoButton); // the box closed by its title bar
        boxes.answer(AppMessageBox::Ok);
        for (int attempt = 0; attempt < 2; ++attempt) {
            m_sampler->close();
            QVERIFY(m_sampler->isVisible());
            QCOMPARE(set().state(), Table::State::Insert);
        }
        m_sampler->ExitAct->trigger();
        QVERIFY(!m_sampler->isVisible());
        QCOMPARE(boxes.records.size(), 3);
        for (const AppMessageBox::Record& box : boxes.records) {
            QCOMPARE(box.type, AppMessageBox::Type::Confirmation);
            QCOMPARE(box.text, QStringLiteral("Are you sure to exit?"));
            QCOMPARE(box.buttons, AppMessageBox::Ok | AppMessageBox::Cancel);
        }
        // Closing closes the handle, and the row count is unchanged, so the unsaved item was
        // discarded.
        QVERIFY(!set().isOpen());
        QCOMPARE(stored().size(), items.size());

        // Reopening restores the commands from the set itself: Edit and Delete only when items
        // exist, and no stale " Saved" or " Modified".
        open();
        const bool any = !items.isEmpty();
        QCOMPARE(actions(), (QList<bool>{true, any, any, true, true}));
        QCOMPARE(panels().last(), QString());
    }

    // A section click begins an edit that stores nothing by itself: a move drops it. A
    // typed change is stored by a move, still without the selections.
    void sectionClickThenNavigatorMove() {
        seed({{"first", 2, false, "yes", true}, {"second", 5, true, "no", false}});
        open();
        QListWidget* sections = m_sampler->ListBox1;
        // Clicking row 3 picks section 4 and puts the handle into Edit, with Save and Cancel
        // enabled, although nothing was typed.
        QTest::mouseClick(sections->viewport(), Qt::LeftButton, {},
                          sections->visualItemRect(sections->item(3)).center());
        QCOMPARE(sections->currentRow(), 3);
        QCOMPARE(set().state(), Table::State::Edit);
        QCOMPARE(heading(), QStringLiteral("Edit Item"));
        QCOMPARE(panels().mid(2), (QStringList{" Edit Item", " Modified"}));
        QCOMPARE(saveAndCancel(), (QList<bool>{true, true}));
        QCOMPARE(actions(), (QList<bool>{true, true, true, true, true}));

        // Moving to the next item drops that edit: the stored first item keeps section 2. The
        // second item then shows row 4 and index 1 (section 5, multiple).
        m_sampler->DBNavigator1->button(DBNavigator::Next)->click();
        QCOMPARE(set().state(), Table::State::Browse);
        QCOMPARE(heading(), QStringLiteral("Item ID: 2"));
        QCOMPARE(sections->currentRow(), 4);
        QCOMPARE(m_sampler->ComboBox1->currentIndex(), 1);

        m_sampler->PageControl1->setCurrentWidget(m_sampler->TabSheet3);
        // Appends "w" to choice a's text "no". After Key_Up selects the single type, the First
        // move stores "now" but keeps the item multiple, as the final comparison shows.
        type(m_sampler->ChoiceEdit[0], QStringLiteral("w"));
        m_sampler->ComboBox1->setFocus();
        QTest::keyClick(m_sampler->ComboBox1, Qt::Key_Up); // chooses the single type
        QCOMPARE(m_sampler->ComboBox1->currentIndex(), 0);
        m_sampler->DBNavigator1->button(DBNavigator::First)->click();
        QCOMPARE(sections->currentRow(), 1);
        QCOMPARE(m_sampler->ComboBox1->currentIndex(), 0);
        QCOMPARE(stored(), (QList<Item>{{"first", 2, false, "yes", true, 1},
                                        {"second", 5, true, "now", false, 2}}));
    }

    void deletingTheLastItem() {
        seed({{"only", 3, false, "a", false}});
        open();
        MessageBoxRecorder boxes;
        // Cancel and a title-bar close both keep the item; the third ask, answered OK, deletes it.
        // Each click asks once.
        boxes.answer(AppMessageBox::Cancel);
        boxes.answer(AppMessageBox::NoButton);
        boxes.answer(AppMessageBox::Ok);
        for (int attempt = 0; attempt < 2; ++attempt) {
            m_sampler->DelBtn->click();
            QCOMPARE(stored().size(), 1);
        }
        m_sampler->DelAct->trigger();
        QCOMPARE(boxes.records.size(), 3);
        QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Confirmation);
        QCOMPARE(boxes.records[0].text, QStringLiteral("Are you sure to delete this item?"));
        QCOMPARE(boxes.records[0].buttons, AppMessageBox::Ok | AppMessageBox::Cancel);
        QCOMPARE(stored(), QList<Item>());
        QCOMPARE(heading(), QStringLiteral("The question set is empty"));
        // Only the first three panels are checked after deleting the last item.
        QCOMPARE(panels().mid(0, 3), (QStringList{" Empty", " Items: 0", "  Browsing"}));
        QCOMPARE(actions(), (QList<bool>{true, false, false, true, true}));
        QCOMPARE(m_sampler->DBTreeView1->topLevelItemCount(), 0);
    }

    void emptyingDuringAnAdd() {
        seed({{"first", 1, false, "a", false}, {"second", 2, false, "b", false}});
        open();
        m_sampler->AddBtn->click();
        QTest::keyClicks(m_sampler->DBMemo1, QStringLiteral("new"));
        MessageBoxRecorder boxes;
        // Cancel on the first warning leaves the pending add in Insert; OK on the second empties
        // the set and drops the add.
        boxes.answer(AppMessageBox::Cancel);
        boxes.answer(AppMessageBox::Ok);
        m_sampler->EmptyAct->trigger();
        QCOMPARE(set().state(), Table::State::Insert); // Cancel changes nothing
        m_sampler->EmptyAct->trigger();
        QCOMPARE(boxes.records.size(), 2);
        QCOMPARE(boxes.records[1].type, AppMessageBox::Type::Warning);
        // The warning uses \r between its lines; show turns it into a line break in the real box.
        QCOMPARE(boxes.records[1].text,
                 QStringLiteral("This action will erase all items in this question set!\rAre you "
                                "sure?"));
        QCOMPARE(boxes.records[1].buttons, AppMessageBox::Ok | AppMessageBox::Cancel);
        // Emptied through a handle that holds the file from now on.
        QVERIFY(set().exclusive());
        QVERIFY(set().isEmpty());
        QCOMPARE(set().state(), Table::State::Browse);
        QCOMPARE(heading(), QStringLiteral("The question set is empty"));
        QCOMPARE(actions(), (QList<bool>{true, false, false, true, true}));
        QCOMPARE(saveAndCancel(), (QList<bool>{false, false}));
        QCOMPARE(m_sampler->DBMemo1->toPlainText(), QString());
        // The set goes on being edited after it was emptied.
        m_sampler->AddBtn->click();
        // The new item takes section 1 and the single type, the selections of an empty set. Its id
        // restarts at 1, as the stored comparison shows.
        typeAnswerableItem(m_sampler, QStringLiteral("again"));
        m_sampler->SaveBtn->click();
        QCOMPARE(set().recordCount(), 1);
        // The close is confirmed by the recorder's default OK, and closing releases the exclusive
        // handle before stored() reads the file.
        m_sampler->close(); // answered OK
        QCOMPARE(stored(), (QList<Item>{{"again", 1, false, "yes", true, 1}}));
    }

    void choiceEditsWidenWithTheTabArea() {
        open();
        m_sampler->PageControl1->setCurrentWidget(m_sampler->TabSheet3);
        QScrollArea* area = m_sampler->ScrollBox1;
        // At each width every choice edit ends 10 pixels inside the scroll area. The last width,
        // 700, is the narrow one measured next.
        for (const int width : {638, 838, 700}) {
            m_sampler->resize(width, 454);
            QTRY_COMPARE(m_sampler->width(), width);
            for (const DBEdit* edit : m_sampler->ChoiceEdit)
                QCOMPARE(edit->x() + edit->width(), area->width() - 10);
        }
        const int narrow = area->width();
        m_sampler->resize(838, 454);
        // Widening from 700 to 838 grows the scroll area by exactly 138, so the area takes all the
        // extra width.
        QTRY_COMPARE(area->width(), narrow + 138);
        QCOMPARE(m_sampler->ChoiceEdit[5]->x() + m_sampler->ChoiceEdit[5]->width(),
                 area->width() - 10);
    }

    // While another program holds the file, storing, deleting and emptying fail with the
    // engine's message; the failed store leaves the item being edited, to be saved again.
    void storeFailsWhileAnotherProgramHoldsTheFile() {
        seed({{"first", 1, false, "a", false}});
        open();
        m_sampler->AddBtn->click();
        typeAnswerableItem(m_sampler, QStringLiteral("kept"));
        MessageBoxRecorder boxes;
        {
            // While the lock lives, Save fails with the busy box and leaves the item in Insert,
            // still modified and still showing "kept", ready to save again.
            ReadLock lock;
            QVERIFY(lock.ok());
            m_sampler->SaveBtn->click();
            QCOMPARE(set().state(), Table::State::Insert);
            QCOMPARE(saveAndCancel(), (QList<bool>{true, true}));
            QCOMPARE(panels().last(), QStringLiteral(" Modified"));
            QCOMPARE(m_sampler->DBMemo1->toPlainText(), QStringLiteral("kept"));
        }
        // With the lock released at the block's end, the same Save succeeds and the file holds two
        // rows.
        m_sampler->SaveBtn->click(); // free again
        QCOMPARE(stored().size(), 2);
        QCOMPARE(panels().last(), QStringLiteral(" Saved"));
        {
            // Delete and Empty are confirmed by the recorder's default OK, then each fails under
            // the lock, so three error boxes are recorded in all, each with the file's native
            // path.
            ReadLock lock;
            m_sampler->DelAct->trigger();
            m_sampler->EmptyAct->trigger();
            QCOMPARE(stored().size(), 2);
        }
        // The set was not emptied, and the window still shows it.
        QVERIFY(set().isOpen());
        QCOMPARE(panels().mid(0, 2), (QStringList{" Item ID: 1", " Items: 2"}));
        QCOMPARE(actions(), (QList<bool>{true, true, true, true, true}));
        QStringList errors;
        for (const AppMessageBox::Record& box : boxes.records)
            if (box.type == AppMessageBox::Type::Error)
                errors.append(box.text);
        QCOMPARE(errors.size(), 3);
        const QString busy = QStringLiteral("The table file %1 is in use by another copy of the "
                                            "program. Close the other copy and try again.")
                                 .arg(QDir::toNativeSeparators(set().filePath()));
        for (const QString& error : errors)
            QCOMPARE(error, busy);
        // Once the lock is gone, Empty works on the same window, showing the earlier failure left
        // the sampler usable.
        m_sampler->EmptyAct->trigger();
        QVERIFY(set().isEmpty());
        m_sampler->close();
        QCOMPARE(stored(), QList<Item>());
    }

    // The set cannot be opened: the error box, then the launcher again and no sampler.
    void failedOpenBringsTheLauncherBack() {
        Table probe(session(), Tables::userSet());
        // Removing the user set file makes opening it fail with a "does not exist" error.
        QVERIFY(QFile::remove(probe.filePath()));
        TMainForm* launcher = m_window->forms().MainForm.get();
        launcher->show();
        bool launcherHiddenAtTheError = false;
        AppMessageBox::Record error{};
        // The hook records the error box and checks the launcher's visibility at that moment. It
        // is cleared with an empty function right after the click.
        AppMessageBox::setTestHook([&](const AppMessageBox::Record& record) {
            error = record;
            launcherHiddenAtTheError = !launcher->isVisible();
            return AppMessageBox::Ok;
        });
        launcher->SamplerBtn->click();
        AppMessageBox::setTestHook({});
        QCOMPARE(error.type, AppMessageBox::Type::Error);
        QCOMPARE(error.text, QStringLiteral("The table file %1 does not exist.")
                                 .arg(QDir::toNativeSeparators(probe.filePath())));
        QVERIFY(launcherHiddenAtTheError);
        QVERIFY(launcher->isVisible());
        QVERIFY(!m_sampler->isVisible());
    }

    // The keys of a desktop editor: the Alt letters of the tool bar, Escape for Cancel,
    // An item being added is stored with the selected type and section however the add ends:
    // here by "Add new item" after typing on an empty set, which began the add.
    void addEndedByAddNewItemTakesTheSelections_data() {
        QTest::addColumn<bool>("choose");
        QTest::newRow("selections as they stood") << false;
        QTest::newRow("type and section chosen") << true;
    }
    void addEndedByAddNewItemTakesTheSelections() {
        QFETCH(bool, choose);
        open();
        // On an empty set, typing in the memo alone begins an insert.
        QTest::keyClicks(m_sampler->DBMemo1, QStringLiteral("typed first"));
        QCOMPARE(set().state(), Table::State::Insert);
        if (choose) {
            m_sampler->PageControl1->setCurrentWidget(m_sampler->TabSheet2);
            m_sampler->ComboBox1->setFocus();
            // Down moves the type to multiple and row 3 selects section 4. The add is stored with
            // these, e.g. {"typed first", 4, true, "", false, 1}; unchanged selections give
            // section 1, single.
            QTest::keyClick(m_sampler->ComboBox1, Qt::Key_Down);
            m_sampler->ListBox1->setCurrentRow(3);
        }
        // Add stores the pending item, then begins a new insert; Cancel drops only the new one,
        // leaving item 1 current.
        m_sampler->AddBtn->click();
        QCOMPARE(set().state(), Table::State::Insert);
        QCOMPARE(stored(),
                 (QList<Item>{{"typed first", choose ? 4 : 1, choose, QString(), false, 1}}));
        m_sampler->CancelBtn->click();
        QCOMPARE(heading(), QStringLiteral("Item ID: 1"));
        QCOMPARE(m_sampler->ListBox1->currentRow(), choose ? 3 : 0);
    }

    // An item stored without a section (by an earlier version) gets the selected one when an
    // edit of it is stored by a move; one with a section keeps its own (above).
    void editOfAnItemWithoutSectionStoresTheSelection() {
        // Section 0 has no list row, so the sampler shows row 0 (section 1). The "!" typed at the
        // cursor's start gives "!no section", and the Next move stores section 1 with it.
        seed({{"no section", 0, false, "a", true}, {"second", 2, false, "b", true}});
        open();
        QCOMPARE(m_sampler->ListBox1->currentRow(), 0);
        QTest::keyClicks(m_sampler->DBMemo1, QStringLiteral("!"));
        m_sampler->DBNavigator1->button(DBNavigator::Next)->click();
        QCOMPARE(stored().first(), (Item{"!no section", 1, false, "a", true, 1}));
    }

    // Save refuses an item that could never be answered right, says what to mend, and keeps
    // it as typed; an answerable one is stored.
    void saveRefusesAnUnanswerableItem_data() {
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("problem");
        // Key lists are KeyBox indexes. {1, 4} marks b and e, but only four choices get text, so e
        // is keyed without text.
        const QStringList four = {"w", "x", "y", "z"};
        QTest::newRow("no key") << false << four << QList<int>{}
                                << "No choice is marked as correct";
        QTest::newRow("no key, multiple")
            << true << four << QList<int>{} << "No choice is marked as correct";
        QTest::newRow("single with two keys")
            << false << four << QList<int>{0, 2}
            << "This item is a \"Single responce\" item, but 2 choices are marked as correct.";
        QTest::newRow("key on a choice without text")
            << true << four << QList<int>{1, 4} << "Choice e is marked as correct but has no text";
        QTest::newRow("single with one key") << false << four << QList<int>{3} << QString();
        QTest::newRow("multiple with three keys")
            << true << four << QList<int>{0, 1, 3} << QString();
    }
    void saveRefusesAnUnanswerableItem() {
        QFETCH(bool, multiple);
        QFETCH(QStringList, choices);
        QFETCH(QList<int>, keys);
        QFETCH(QString, problem);
        open();
        m_sampler->AddBtn->click();
        QTest::keyClicks(m_sampler->DBMemo1, QStringLiteral("question"));
        // The type is set directly on the combo, not by keys, before the choices are typed.
        m_sampler->ComboBox1->setCurrentIndex(multiple ? 1 : 0);
        m_sampler->PageControl1->setCurrentWidget(m_sampler->TabSheet3);
        for (int n = 0; n < choices.size(); ++n)
            type(m_sampler->ChoiceEdit[n], choices[n]);
        for (const int n : keys)
            m_sampler->KeyBox[n]->click();
        MessageBoxRecorder boxes;
        m_sampler->SaveBtn->click();
        if (problem.isEmpty()) {
            QVERIFY(boxes.records.isEmpty());
            QCOMPARE(stored().size(), 1);
            QCOMPARE(panels().last(), QStringLiteral(" Saved"));
            return;
        }
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Warning);
        QCOMPARE(boxes.records[0].buttons, AppMessageBox::Ok);
        // Only the opening of the warning is checked; the rest of the message may give further
        // detail.
        QVERIFY2(boxes.records[0].text.startsWith(problem), qPrintable(boxes.records[0].text));
        QCOMPARE(set().state(), Table::State::Insert);
        QCOMPARE(saveAndCancel(), (QList<bool>{true, true}));
        QCOMPARE(panels().last(), QStringLiteral(" Modified"));
        // A refused save keeps the item in Insert with its typed question, and nothing reaches the
        // file.
        QCOMPARE(m_sampler->DBMemo1->toPlainText(), QStringLiteral("question"));
        QCOMPARE(stored(), QList<Item>());
    }

    // Return and Ctrl+S for Save, Tab into the type page lands on the section list.
    void keyboard() {
        seed({{"first", 2, false, "yes", true}});
        open();
        QWidget* window = m_sampler;
        // Alt+A reaches Add through its mnemonic; QTRY_COMPARE waits because the button's click is
        // animated.
        QTest::keyClick(window->windowHandle(), Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(set().state(), Table::State::Insert); // the button's click is animated
        QCOMPARE(QApplication::focusWidget(), m_sampler->DBMemo1);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("by keys"));
        // Return inside the memo adds a line break and does not save, so the stored text is "by
        // keys\n".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // a new line in the box
        QCOMPARE(set().state(), Table::State::Insert);
        m_sampler->PageControl1->setCurrentWidget(m_sampler->TabSheet3);
        type(m_sampler->ChoiceEdit[0], QStringLiteral("yes"));
        // Space toggles the focused key box, and Ctrl+S then saves from there.
        QTest::keyClick(m_sampler->KeyBox[0], Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(set().state(), Table::State::Browse);
        QCOMPARE(stored().last().text, QStringLiteral("by keys\n"));

        QTest::keyClick(window->windowHandle(), Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE(set().state(), Table::State::Edit);
        // Escape cancels the edit begun by Alt+E; a second Escape at window level does nothing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(set().state(), Table::State::Browse);
        QVERIFY(m_sampler->isVisible()); // Escape never closes the window
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(m_sampler->isVisible());

        m_sampler->PageControl1->setCurrentWidget(m_sampler->TabSheet3);
        m_sampler->ChoiceEdit[1]->setFocus();
        QTest::keyClicks(m_sampler->ChoiceEdit[1], QStringLiteral("b"));
        // Return in a single-line edit triggers the default button, Save.
        QTest::keyClick(m_sampler->ChoiceEdit[1], Qt::Key_Return); // the default button
        QCOMPARE(set().state(), Table::State::Browse);
        QCOMPARE(panels().last(), QStringLiteral(" Saved"));

        m_sampler->PageControl1->setCurrentWidget(m_sampler->TabSheet2);
        m_sampler->PageControl1->tabBar()->setFocus();
        // Tab from the tab bar on the type page lands on the section list, not the type combo.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_sampler->ListBox1);
    }

    // A right click on an entry makes its item current and offers the item commands there;
    // Help, About shows the about box over the sampler.
    void treeMenuAndAbout() {
        seed({{"first", 1, false, "a", false}, {"second", 2, false, "b", false}});
        open();
        DBTreeView* tree = m_sampler->DBTreeView1;
        QMenu* menu = m_sampler->PopupMenu1;
        bool menuShown = false;
        // ActWhen marks the menu as shown and closes it once it is visible, so the popup does not
        // block the test.
        ActWhen(
            menu, [menu] { return menu->isVisible(); },
            [&] {
                menuShown = true;
                menu->close();
            });
        const QPoint second = tree->visualItemRect(tree->topLevelItem(1)).center();
        // The right click makes item 2 current; the signal is emitted explicitly to open the popup
        // at that point.
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, second);
        emit tree->customContextMenuRequested(second);
        QTRY_VERIFY(menuShown);
        QCOMPARE(set().integer(Field::QId), 2);
        QCOMPARE(heading(), QStringLiteral("Item ID: 2"));

        Form* about = m_window->forms().AboutForm.get();
        bool aboutShown = false;
        ActWhen(
            about, [about] { return about->isVisible(); },
            [&] {
                // The about box must be modal while it is up, and the sampler stays open after it
                // closes.
                aboutShown = about->isModal();
                about->close();
            });
        m_sampler->AboutAct->trigger();
        QVERIFY(aboutShown);
        QVERIFY(m_sampler->isVisible());
    }

    // End to end: two items written in the sampler opened from the launcher are the two items
    // of the User Exam.
    void theUserExamTakesWhatWasStored() {
        TMainForm* launcher = m_window->forms().MainForm.get();
        launcher->show();
        launcher->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(launcher));
        MessageBoxRecorder boxes; // answers OK to "Are you sure to exit?"
        bool acted = false;
        // The action runs once the sampler appears in the launcher's modal loop. It records that
        // the launcher is hidden and the sampler modal, then adds two items with b keyed, rows 2
        // and 3 (sections 3 and 4) and an explanation, and exits with the recorder's OK.
        ActWhen(
            m_sampler, [this] { return m_sampler->isVisible(); },
            [&] {
                acted = !launcher->isVisible() && m_sampler->isModal();
                const QStringList questions = {"Own question one", "Own question two"};
                for (int n = 0; n < 2; ++n) {
                    m_sampler->AddBtn->click();
                    QTest::keyClicks(m_sampler->DBMemo1, questions[n]);
                    m_sampler->PageControl1->setCurrentWidget(m_sampler->TabSheet3);
                    type(m_sampler->ChoiceEdit[0], QStringLiteral("wrong"));
                    type(m_sampler->ChoiceEdit[1], QStringLiteral("right"));
                    m_sampler->KeyBox[1]->click();
                    m_sampler->PageControl1->setCurrentWidget(m_sampler->TabSheet2);
                    m_sampler->ListBox1->setCurrentRow(n + 2);
                    m_sampler->PageControl1->setCurrentWidget(m_sampler->TabSheet4);
                    type(m_sampler->DBMemo2, QStringLiteral("because"));
                    m_sampler->SaveBtn->click();
                }
                m_sampler->ExitAct->trigger();
            });
        // Alt+S opens the sampler from the launcher through its mnemonic; the following QTRY
        // checks wait for that run to end.
        QTest::keyClick(launcher->windowHandle(), Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(acted);
        QTRY_VERIFY(!m_sampler->isVisible());
        QVERIFY(launcher->isVisible());
        QVERIFY(!set().isOpen());

        m_window->form()->show();
        // The User Exam has two items, keyed by QOrNumber 1 and 2. Each keeps choice b alone as
        // correct, its section (3 for "one", 4 for "two") and its explanation.
        m_window->startExam(&TTestForm::UserActExecute);
        TTestForm* exam = m_window->form();
        QCOMPARE(exam->ExamMode, TTestForm::Testing);
        QCOMPARE(exam->LastRecNo, 2);
        Table& items = *exam->dtCurrentSet;
        QMap<qint64, QString> questions;
        for (items.first(); !items.eof(); items.next()) {
            questions.insert(items.integer(Field::QOrNumber), items.text(Field::QText));
            QCOMPARE(items.text(Field::Choice[1]), QStringLiteral("right"));
            QVERIFY(items.boolean(Field::Key[1]) && !items.boolean(Field::Key[0]));
            QCOMPARE(items.integer(Field::QSect),
                     items.text(Field::QText).endsWith(QStringLiteral("one")) ? 3 : 4);
            QCOMPARE(items.text(Field::QExpl), QStringLiteral("because"));
        }
        QCOMPARE(questions,
                 (QMap<qint64, QString>{{1, "Own question one"}, {2, "Own question two"}}));
        items.first();
        // The exam's item view shows the first item's question.
        QCOMPARE(exam->Item->QText->text(), items.text(Field::QText));
        // The exam is closed here so cleanup does not tear down a running exam.
        exam->CloseCurrentExam();
    }
};

QTEST_MAIN(SamplerTest)
#include "tst_sampler.moc"
