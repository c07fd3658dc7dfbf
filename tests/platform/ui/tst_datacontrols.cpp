/*
 * Tests the data-aware controls (two line edits, a memo, a check box, a navigator and a tree) that
 * are all bound through one DataSource to one Table over a password-keyed file. init creates that
 * file fresh in a temporary folder before each test, so every test starts with the table closed
 * and empty until it calls fill. fill stores rows through the same table the controls watch.
 * storedChoices reads the file through a second Table, so it sees only what was actually stored.
 * The tests then drive the controls with clicks and keystrokes and check the table state, the
 * control contents and the file.
 */
#include "core/Fields.h"
#include "core/Tables.h"
#include "platform/store/DataSource.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"
#include "platform/ui/DataControls.h"
#include "support/MessageBoxRecorder.h"

#include <sqlcipher/sqlite3.h>

#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// The data-aware controls over a user-set table of their own: what they show, when they
// begin an edit, and what a move does with it.
class DataControlsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The password is added to this session once, in initTestCase; both m_table and the reading
    // table in storedChoices are built on it.
    Session m_session{Tables::SessionName};
    std::unique_ptr<Table> m_table;
    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<QWidget> m_window;
    // These controls are created with m_window as parent, so resetting m_window in cleanup deletes
    // them; nothing deletes them separately.
    DBEdit* m_edit = nullptr;
    DBEdit* m_sameField = nullptr;
    DBMemo* m_memo = nullptr;
    DBCheckBox* m_box = nullptr;
    DBNavigator* m_navigator = nullptr;
    DBTreeView* m_tree = nullptr;

    QString file() const { return m_dir.filePath(QStringLiteral("controls.DAT")); }

    // Items with the texts given, stored before the controls see the table.
    void fill(const QStringList& choices) {
        // The table is opened even when choices is empty, so the "empty table" row gets an open
        // table with no records; the first keystroke then begins an insert.
        m_table->open();
        for (const QString& choice : choices) {
            m_table->insert();
            m_table->setText(Field::Choice[0], choice);
            m_table->setText(Field::QText, choice + QStringLiteral(" question"));
            // Only choices starting with 'k' are ticked: "kilo" is checked and "lima" is not,
            // which showingRecordsIsNoChange and the Cancel check in ticksAndMemosWriteTheirFields
            // rely on.
            m_table->setBoolean(Field::Key[0], choice.startsWith(u'k'));
            m_table->post();
        }
        // Moving back to the first record makes the controls show the first choice when the test
        // begins.
        m_table->first();
    }
    QStringList storedChoices() {
        // A separate Table on the same file reads only what has been posted, not what the controls
        // or m_table still hold unstored.
        Table check(m_session, Tables::userSet());
        check.setFilePath(file());
        check.open();
        QStringList choices;
        for (; !check.eof(); check.next())
            choices.append(check.text(Field::Choice[0]));
        return choices;
    }
    QList<bool> navigatorButtons() const {
        QList<bool> enabled;
        // Buttons are read in enum order from First to Last; the expected lists in
        // navigatorLeadsWhereThereIsARecord show this order is First, Prior, Next, Last.
        for (int b = DBNavigator::First; b <= DBNavigator::Last; ++b)
            enabled.append(m_navigator->button(DBNavigator::Button(b))->isEnabled());
        return enabled;
    }
    QStringList treeEntries() const {
        QStringList entries;
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
            entries.append(m_tree->topLevelItem(i)->text(0));
        return entries;
    }
    int treeCurrent() const {
        // Returns -1 when no item is current, for example while a new record is being inserted and
        // has no entry yet.
        return m_tree->currentItem() ? m_tree->indexOfTopLevelItem(m_tree->currentItem()) : -1;
    }

private slots:
    void initTestCase() { m_session.addPassword(Tables::Password); }
    void init() {
        // Removes any file left by an earlier test so that createFile starts from an empty table.
        QFile::remove(file());
        Table::createFile(file(), Tables::userSet(), Tables::Password);
        m_table = std::make_unique<Table>(m_session, Tables::userSet());
        m_table->setFilePath(file());
        m_table->setLockRetry(LockRetry{2, 10});
        m_source = std::make_unique<DataSource>(m_table.get());
        m_window = std::make_unique<QWidget>();
        m_edit = new DBEdit(m_window.get());
        m_edit->bind(m_source.get(), Field::Choice[0]);
        m_sameField = new DBEdit(m_window.get());
        // showingRecordsIsNoChange expects this control to show the same text as m_edit, so "q1"
        // binds the same field as Field::Choice[0].
        m_sameField->bind(m_source.get(), QStringLiteral("q1")); // names match in any case
        m_memo = new DBMemo(m_window.get());
        m_memo->bind(m_source.get(), Field::QText);
        m_box = new DBCheckBox(QStringLiteral("a."), m_window.get());
        m_box->bind(m_source.get(), Field::Key[0]);
        m_navigator = new DBNavigator(m_window.get());
        m_navigator->setDataSource(m_source.get());
        m_tree = new DBTreeView(m_window.get());
        m_tree->setDataSource(m_source.get());
        auto* layout = new QVBoxLayout(m_window.get());
        for (QWidget* control : std::initializer_list<QWidget*>{m_edit, m_sameField, m_memo, m_box,
                                                                m_navigator, m_tree})
            layout->addWidget(control);
        // The window is shown so that setFocus and the simulated key clicks reach the controls.
        m_window->show();
    }
    void cleanup() {
        // The window goes first, so the controls are destroyed before the source and the table
        // they are bound to.
        m_window.reset();
        m_source.reset();
        m_table.reset();
    }

    // Showing records never begins an edit; each control shows its field of the current one.
    void showingRecordsIsNoChange() {
        QVERIFY(m_edit->isReadOnly()); // no table open yet
        fill({QStringLiteral("kilo"), QStringLiteral("lima"), QStringLiteral("mike")});
        QCOMPARE(m_edit->text(), QStringLiteral("kilo"));
        QVERIFY(!m_edit->isReadOnly());
        QCOMPARE(m_memo->toPlainText(), QStringLiteral("kilo question"));
        QVERIFY(m_box->isChecked());
        m_navigator->button(DBNavigator::Next)->click();
        // Moving with the navigator only changes the record shown; the table stays in Browse, not
        // Edit.
        QCOMPARE(m_table->state(), Table::State::Browse);
        QCOMPARE(m_edit->text(), QStringLiteral("lima"));
        QCOMPARE(m_sameField->text(), QStringLiteral("lima"));
        QCOMPARE(m_memo->toPlainText(), QStringLiteral("lima question"));
        QVERIFY(!m_box->isChecked());
        m_table->close();
        // Closing the table blanks the controls and makes them read-only again.
        QCOMPARE(m_edit->text(), QString());
        QVERIFY(m_memo->isReadOnly());
    }

    // The user's first change begins the edit and keeps what was typed; a control on the
    // same field follows; the next move stores it.
    void firstChangeBeginsEditingAndAMoveStoresIt_data() {
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("stored");
        // "X" is typed at the end of "kilo", which begins an Edit of the shown record; after the
        // move the file holds "kiloX" and "lima".
        QTest::newRow("item shown") << QStringList{QStringLiteral("kilo"), QStringLiteral("lima")}
                                    << int(Table::State::Edit)
                                    << QStringList{QStringLiteral("kiloX"), QStringLiteral("lima")};
        // With no record shown, the keystroke begins an Insert, so the file ends up holding the
        // single choice "X".
        QTest::newRow("empty table")
            << QStringList() << int(Table::State::Insert) << QStringList{QStringLiteral("X")};
    }
    void firstChangeBeginsEditingAndAMoveStoresIt() {
        QFETCH(QStringList, choices);
        QFETCH(int, state);
        QFETCH(QStringList, stored);
        fill(choices);
        m_edit->setFocus();
        // The cursor goes to the end without selecting, so the typed "X" is appended rather than
        // replacing the text.
        m_edit->end(false);
        QTest::keyClicks(m_edit, QStringLiteral("X"));
        QCOMPARE(int(m_table->state()), state);
        QCOMPARE(m_edit->text(), stored.first());
        QCOMPARE(m_sameField->text(), stored.first());
        QVERIFY(m_table->modified());
        // Adding keeps the other controls blank; editing keeps them as they were.
        QCOMPARE(m_memo->toPlainText(),
                 choices.isEmpty() ? QString() : choices.first() + QStringLiteral(" question"));
        // Moving to the first record is the move that posts the change and returns the table to
        // Browse.
        m_table->first();
        QCOMPARE(m_table->state(), Table::State::Browse);
        QCOMPARE(storedChoices(), stored);
    }

    // A memo line and a tick are changes like a keystroke. Beginning the edit leaves the box
    // being typed in as it is, its cursor included; Cancel puts the stored values back in
    // every control.
    void ticksAndMemosWriteTheirFields() {
        fill({QStringLiteral("lima")});
        m_memo->setFocus();
        m_memo->moveCursor(QTextCursor::End);
        // The Return key alone is a change, so it begins the edit before any letter is typed.
        QTest::keyClick(m_memo, Qt::Key_Return);
        QCOMPARE(m_table->state(), Table::State::Edit);
        QTest::keyClicks(m_memo, QStringLiteral("more"));
        QCOMPARE(m_memo->toPlainText(), QStringLiteral("lima question\nmore"));
        // The table field follows the memo keystroke by keystroke, before any post.
        QCOMPARE(m_table->text(Field::QText), QStringLiteral("lima question\nmore"));
        m_box->click();
        QVERIFY(m_table->boolean(Field::Key[0]));
        m_table->cancel();
        // Cancel restores the stored values: the box goes back to unchecked because "lima" does
        // not start with 'k'.
        QVERIFY(!m_box->isChecked());
        QCOMPARE(m_memo->toPlainText(), QStringLiteral("lima question"));
        QCOMPARE(m_table->state(), Table::State::Browse);
    }

    void navigatorLeadsWhereThereIsARecord() {
        QCOMPARE(navigatorButtons(), (QList<bool>{false, false, false, false}));
        fill({});
        // An open but empty table enables no buttons, exactly as a closed one does.
        QCOMPARE(navigatorButtons(), (QList<bool>{false, false, false, false}));
        m_table->close();
        fill({QStringLiteral("kilo"), QStringLiteral("lima"), QStringLiteral("mike")});
        // On the first of three records there is nothing before it, so First and Prior are off
        // while Next and Last are on.
        QCOMPARE(navigatorButtons(), (QList<bool>{false, false, true, true}));
        m_navigator->button(DBNavigator::Next)->click();
        QCOMPARE(navigatorButtons(), (QList<bool>{true, true, true, true}));
        m_navigator->button(DBNavigator::Last)->click();
        QCOMPARE(m_edit->text(), QStringLiteral("mike"));
        QCOMPARE(navigatorButtons(), (QList<bool>{true, true, false, false}));
        m_navigator->button(DBNavigator::Prior)->click();
        QCOMPARE(m_edit->text(), QStringLiteral("lima"));
        m_table->append(); // any move ends an insert
        // While the appended record is open, all four buttons are enabled, because a move from it
        // is allowed.
        QCOMPARE(navigatorButtons(), (QList<bool>{true, true, true, true}));
        m_navigator->button(DBNavigator::First)->click();
        QCOMPARE(m_edit->text(), QStringLiteral("kilo"));
        QCOMPARE(storedChoices().size(), 3); // the unchanged insert was dropped
    }

    void treeListsFollowsAndChooses() {
        fill({QStringLiteral("kilo"), QStringLiteral("lima"), QStringLiteral("mike")});
        // Entries show the QId of each record: item 1 holds "2", and choosing it makes QId 2
        // current.
        QCOMPARE(treeEntries(), (QStringList{"1", "2", "3"}));
        QCOMPARE(treeCurrent(), 0);
        m_table->last();
        QCOMPARE(treeCurrent(), 2);
        m_tree->setCurrentItem(m_tree->topLevelItem(1)); // as a click or an arrow key does
        QCOMPARE(m_table->integer(Field::QId), 2);
        QCOMPARE(m_edit->text(), QStringLiteral("lima"));
        m_table->deleteRecord();
        QCOMPARE(treeEntries(), (QStringList{"1", "3"}));
        // After record 2 is deleted, the current entry moves to index 1, which is now record 3.
        QCOMPARE(treeCurrent(), 1);
        m_table->insert();
        QCOMPARE(treeCurrent(), -1); // the new item has no entry until it is stored
        m_table->setText(Field::Choice[0], QStringLiteral("november"));
        m_table->post();
        // The new record gets QId 4, not the deleted 2, and it becomes current at index 2.
        QCOMPARE(treeEntries(), (QStringList{"1", "3", "4"}));
        QCOMPARE(treeCurrent(), 2);
        m_table->close();
        QCOMPARE(treeEntries(), QStringList());
    }

    // A move that cannot store the changed record does not happen: the error box says why,
    // the edit stays, and the tree and the edit still show the record being edited.
    void aMoveThatCannotStoreStays() {
        fill({QStringLiteral("kilo"), QStringLiteral("lima")});
        m_edit->setFocus();
        m_edit->end(false);
        // An unshifted Z types a lowercase 'z', so the edited text becomes "kiloz".
        QTest::keyClick(m_edit, Qt::Key_Z);
        SqliteConnection reader;
        QCOMPARE(reader.open(file(), false), SQLITE_OK);
        QCOMPARE(reader.keyTable(Tables::Password), SQLITE_OK);
        // A second connection keeps a read transaction open on the file; the test expects this to
        // stop the edited record from being stored.
        QCOMPARE(sqlite3_exec(reader.handle(), "BEGIN; SELECT count(*) FROM records;", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        MessageBoxRecorder boxes;
        // Both the tree choice and the Next click try to move; each one fails and shows one error
        // box, giving the two records checked below.
        m_tree->setCurrentItem(m_tree->topLevelItem(1));
        m_navigator->button(DBNavigator::Next)->click();
        // Ending the read transaction frees the file so that the later Next click can store the
        // record.
        sqlite3_exec(reader.handle(), "COMMIT", nullptr, nullptr, nullptr);
        QCOMPARE(boxes.records.size(), 2);
        for (const AppMessageBox::Record& box : boxes.records) {
            QCOMPARE(box.type, AppMessageBox::Type::Error);
            QVERIFY2(box.text.contains(QStringLiteral("is in use by another copy")),
                     qPrintable(box.text));
        }
        QCOMPARE(m_table->state(), Table::State::Edit);
        // The tree goes back to the edited record at index 0 instead of the entry that was
        // clicked.
        QCOMPARE(treeCurrent(), 0);
        QCOMPARE(m_edit->text(), QStringLiteral("kiloz"));
        m_navigator->button(DBNavigator::Next)->click(); // free again
        QCOMPARE(storedChoices(), (QStringList{"kiloz", "lima"}));
    }
};

QTEST_MAIN(DataControlsTest)
#include "tst_datacontrols.moc"
