/*
 * Drives the exam window through an ExamWindow harness and checks what it shows: control names,
 * the welcome panel, moving through items, keys, closing prompts, the name dialog's presets, the
 * clock, a cancelled grading and starts that fail on locked or damaged files. A bank of 300 items
 * is written once into m_folder, and every test gets a fresh ExamWindow over it in init, destroyed
 * again in cleanup. Message boxes are caught by a MessageBoxRecorder whose answers are queued
 * before the action that raises the box. The name dialog is likewise answered ahead of time
 * through answerNameDialog, or opened and answered at once by startExam.
 */
#include "app/Startup.h"
#include "core/Fields.h"
#include "core/Tables.h"
#include "exam/KeyboardHelp.h"
#include "exam/NameUnit.h"
#include "exam/ProgressUnit.h"
#include "exam/TestUnit.h"
#include "grading/ScoreUnit.h"
#include "items/ItemArea.h"
#include "platform/ui/OutlinedLabel.h"
#include "platform/ui/ShapeButton.h"
#include "support/ActWhen.h"
#include "support/ExamWindow.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestBank.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using AppMessageBox::Button;

// Each slot runs between init and cleanup, so a test starts on the welcome panel of a new window
// and sees only the shared bank files, not another test's window state.
class TestFormTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_folder;
    // Owns the harness, so resetting it tears down every form the tests reach through m_form and
    // m_name.
    std::unique_ptr<ExamWindow> m_window;
    TTestForm* m_form = nullptr;
    TNameForm* m_name = nullptr;

    // Per-item state of the last exam, kept in the harness's forms and sized to the exam's item
    // count when an exam starts.
    ItemStateArray& itemState() { return m_window->forms().ItemState; }
    // Queues the answer for the next showing of the name dialog: with false it is cancelled and
    // nothing starts; adjust, when given, sees or changes the dialog before it is answered.
    void answerNameDialog(bool ok, std::function<void(TNameForm&)> adjust = {}) {
        m_window->answerNameDialog(ok, std::move(adjust));
    }
    // Runs one of the form's start commands with the name dialog accepted, passing adjust on to
    // the dialog as answerNameDialog does.
    void startExam(void (TTestForm::*command)(), std::function<void(TNameForm&)> adjust = {}) {
        m_window->startExam(command, std::move(adjust));
    }

private slots:
    // Font substitution keeps text widths alike on every machine, which the position checks below
    // rely on.
    void initTestCase() {
        Startup::substituteFonts();
        QVector<BankItem> items;
        // Ids 1 to 20 get 0 as second argument, id 21 alone gets 6, and ids 22 to 300 cycle
        // through 1 to 5 (22 gives 1, 26 gives 5, 27 gives 1 again). The one-item exam of
        // Action6Execute and the 280 items the name dialog offers (300 less the twenty zeros) rest
        // on this split.
        for (int id = 1; id <= 300; ++id)
            items.append(TestBank::item(id,
                                        id <= 20   ? 0
                                        : id == 21 ? 6
                                                   : (id - 22) % 5 + 1,
                                        id % 6 + 1));
        TestBank::writeTables(m_folder.path(), items);
    }
    void init() {
        m_window = std::make_unique<ExamWindow>(m_folder.path());
        m_form = m_window->form();
        m_name = m_window->name();
    }
    void cleanup() { m_window.reset(); }

    // Tests and tools find controls by the names the windows give them.
    void controlsCarryTheirNames() {
        // findChild must find each control by the object name it had in the designed window.
        QCOMPARE(m_form->findChild<QPushButton*>(QStringLiteral("GradeButton")),
                 m_form->GradeButton);
        // Names count from 1 and the arrays from 0, so RadioButton6 is index 5.
        QCOMPARE(m_form->findChild<QWidget*>(QStringLiteral("RadioButton6")),
                 m_form->Item->RadioButton[5]);
        QCOMPARE(m_form->findChild<QWidget*>(QStringLiteral("fcShapeBtn1")), m_form->fcShapeBtn[0]);
        QCOMPARE(m_name->findChild<QSpinBox*>(QStringLiteral("SpinEdit2")), m_name->SpinEdit2);
        QCOMPARE(m_window->forms().TestForm->objectName(), QStringLiteral("TestForm"));
        QSet<QString> seen;
        // No two controls may share an object name, or a lookup by name would return only one of
        // them; unnamed widgets and Qt's own qt_ children are left out.
        for (const QWidget* w : m_form->findChildren<QWidget*>()) {
            if (w->objectName().isEmpty() || w->objectName().startsWith(u"qt_"))
                continue;
            QVERIFY2(!seen.contains(w->objectName()), qPrintable(w->objectName()));
            seen.insert(w->objectName());
        }
    }

    void arrangesTheWelcomeButtons() {
        // Lays the welcome buttons out for a width of 1024: the six letter buttons land 36 pixels
        // apart, (584 - 404) / 5, and the three exam-kind buttons 115 apart.
        m_form->ArrangeExamButtons(1024);
        QCOMPARE(m_form->fcShapeBtn[0]->x(), 404);
        QCOMPARE(m_form->fcShapeBtn[5]->x(), 584);
        QCOMPARE(m_form->AllQBtn->x(), 342);
        QCOMPARE(m_form->RandomBtn->x(), 457);
        QCOMPARE(m_form->UserBtn->x(), 572);
        // The third letter button is C with its mnemonic, so Alt+C presses it.
        QCOMPARE(m_form->fcShapeBtn[2]->text(), QStringLiteral("&C"));
    }

    void welcomeLayout() {
        // The menu bar over the header, with its three menus.
        QVERIFY(m_form->MainMenu->isVisible());
        QCOMPARE(m_form->MainMenu->actions(),
                 (QList<QAction*>{m_form->FileMenu->menuAction(), m_form->ExamsMenu->menuAction(),
                                  m_form->HelpMenu->menuAction()}));
        QCOMPARE(m_form->MainMenu->objectName(), QStringLiteral("MainMenu"));
        // The menu bar sits wholly above the header bar, not over it.
        QVERIFY(m_form->MainMenu->geometry().bottom() < m_form->HeaderBar->y());
        QVERIFY(m_form->Panel4->isVisible());
        // Before any exam the item panels stay hidden behind the welcome panel.
        QVERIFY(!m_form->Panel2->isVisible() && !m_form->ScrollBox1->isVisible());
        QVERIFY(m_form->fcLabel1->isVisible());
        QCOMPARE(m_form->fcLabel1->text(), QStringLiteral("Windows Halvard 4.0"));
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Tarnwick"));
        QVERIFY(m_form->ExamsMenu->isEnabled());
        QVERIFY(!m_form->PrintItem->isEnabled());
        QVERIFY(m_form->LearnButton->isHidden()); // Learn Now hidden by default
    }

    void walksThroughAnExam() {
        startExam(&TTestForm::Action1Execute);
        QCOMPARE(m_form->ExamMode, TTestForm::Testing);
        // Practice Exam A has 56 items, and the item-state array is sized to match.
        QCOMPARE(m_form->LastRecNo, 56);
        QCOMPARE(itemState().size(), std::size_t(56));
        QVERIFY(!m_form->Panel4->isVisible() && m_form->Panel2->isVisible());
        QCOMPARE(m_form->Label3->text(), QStringLiteral("Practice Exam A"));
        QCOMPARE(m_form->Label1->text(), QStringLiteral("Item 1 of 56"));
        // The Item ID label shows the QOrNumber field of the current record, whatever order the
        // exam holds.
        const qint64 id = m_form->dtCurrentSet->integer(Field::QOrNumber);
        QCOMPARE(m_form->Label2->text(), QStringLiteral("Item ID: %1").arg(id));
        QCOMPARE(m_form->Label1->accessibleName(), QStringLiteral("Item 1 of 56"));
        // On the first item only Next can move.
        QVERIFY(!m_form->PrevButton->isEnabled() && m_form->NextButton->isEnabled());
        QVERIFY(!m_form->ExamsMenu->isEnabled());
        QVERIFY(m_form->PrintItem->isEnabled());
        QTest::mouseClick(m_form->NextButton, Qt::LeftButton);
        QCOMPARE(m_form->Label1->text(), QStringLiteral("Item 2 of 56"));
        QVERIFY(m_form->PrevButton->isEnabled());
        // Moving the table itself, not only a button click, refreshes the counter and the buttons.
        m_form->dtCurrentSet->last();
        QCOMPARE(m_form->Label1->text(), QStringLiteral("Item 56 of 56"));
        QVERIFY(m_form->PrevButton->isEnabled() && !m_form->NextButton->isEnabled());
    }

    // Every command has a key that needs no Shift: Ctrl+Right and Ctrl+Left move, Ctrl+G
    // grades; before an exam a plain letter starts a practice exam, F too, whose Alt+F is the
    // File menu's; the letters are the answers' again during the exam.
    void plainKeys() {
        MessageBoxRecorder boxes;
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        // F opens the name dialog, so its answer has to be queued before the key is pressed.
        answerNameDialog(true);
        QTest::keyClick(m_form, Qt::Key_F);
        QCOMPARE(m_form->ExamMode, TTestForm::Testing);
        QCOMPARE(m_form->Label3->text(), QStringLiteral("Practice Exam F"));
        startExam(&TTestForm::Action1Execute);
        // The window has to be active again for the key clicks below to reach it.
        m_form->activateWindow(); // back from the name dialog
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        QTest::keyClick(m_form, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(m_form, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(m_form->Label1->text(), QStringLiteral("Item 3 of 56"));
        QTest::keyClick(m_form, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(m_form->Label1->text(), QStringLiteral("Item 2 of 56"));
        // During an exam B chooses an answer, so the exam title stays A.
        QTest::keyClick(m_form, Qt::Key_B); // not Practice Exam B
        QCOMPARE(m_form->Label3->text(), QStringLiteral("Practice Exam A"));
        // Cancel declines the grading question that Ctrl+G raises; exactly one confirmation shows
        // that the key reached the grade command.
        boxes.answer(AppMessageBox::Cancel);
        QTest::keyClick(m_form, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Confirmation);
    }

    // The Keyboard page names every key of the exam window: its shortcuts and the Alt keys of
    // its buttons and menus.
    void keyboardPageListsEveryKey() {
        startExam(&TTestForm::Action1Execute);
        // Collects every listed key as "keys, " so that a key can be matched with its trailing
        // comma and not as the prefix of a longer key.
        QString listed;
        for (const KeyboardHelp::Group& group : KeyboardHelp::groups())
            for (const KeyboardHelp::Key& key : group.keys)
                listed += key.keys + QStringLiteral(", ");
        // Passes an empty sequence (a button without a mnemonic), an exact entry, or a range
        // entry: Alt+C, with its last letter dropped, matches "Alt+A to ".
        const auto expectListed = [&](const QKeySequence& key, const QString& where) {
            const QString text = key.toString(QKeySequence::PortableText);
            QVERIFY2(key.isEmpty() || listed.contains(text + QStringLiteral(",")) ||
                         listed.contains(text.left(text.size() - 1) + QStringLiteral("A to ")),
                     qPrintable(where + QStringLiteral(": ") + text));
        };
        // Plain-letter shortcuts A to F are the answer keys and are skipped here; the check at the
        // end wants them listed together.
        for (QShortcut* shortcut : m_form->findChildren<QShortcut*>())
            if (shortcut->key() != QKeySequence(Qt::Key_A) &&
                !QStringLiteral("ABCDEF").contains(shortcut->key().toString()))
                expectListed(shortcut->key(), QStringLiteral("shortcut"));
        for (QAbstractButton* button : m_form->findChildren<QAbstractButton*>())
            expectListed(QKeySequence::mnemonic(button->text()), button->text());
        for (QMenu* menu : {m_form->FileMenu, m_form->HelpMenu})
            expectListed(QKeySequence::mnemonic(menu->title()), menu->title());
        QVERIFY(listed.contains(QStringLiteral("A, B, C, D, E, F,")));
        // The page itself shows the keys in bold.
        QVERIFY(KeyboardHelp::page().contains(QStringLiteral("<b>Ctrl+G</b>")));
    }

    void oneItemExam() {
        startExam(&TTestForm::Action6Execute);
        QCOMPARE(m_form->Label1->text(), QStringLiteral("Item 1 of 1"));
        QCOMPARE(m_form->Label2->text(), QStringLiteral("Item ID: 21"));
        // With a single item neither Prev nor Next is enabled.
        QVERIFY(!m_form->PrevButton->isEnabled() && !m_form->NextButton->isEnabled());
    }

    void closingAsks() {
        MessageBoxRecorder boxes;
        // Escape never closes the window, on the welcome panel or in an exam.
        QTest::keyClick(m_form, Qt::Key_Escape);
        QVERIFY(m_form->isVisible());
        startExam(&TTestForm::Action2Execute);
        QTest::keyClick(m_form, Qt::Key_Escape);
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_form->ExamMode, TTestForm::Testing);
        QVERIFY(boxes.records.isEmpty());
        boxes.answer(AppMessageBox::Cancel);
        // Cancel in the warning makes close() return false and leaves the exam running with its
        // table open.
        QVERIFY(!m_form->close());
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Warning);
        QCOMPARE(boxes.records[0].text,
                 QStringLiteral("This exam is not completed.\rAre you shure ?"));
        QCOMPARE(boxes.records[0].buttons, AppMessageBox::Ok | AppMessageBox::Cancel);
        QCOMPARE(m_form->ExamMode, TTestForm::Testing);
        QVERIFY(m_form->dtCurrentSet->isOpen());

        // No to the end question keeps the exam, Yes further down ends it.
        boxes.answer(AppMessageBox::No);
        m_form->Button3->click();
        QCOMPARE(boxes.records.last().text,
                 QStringLiteral("Are you sure you wish to end this exam?"));
        QCOMPARE(boxes.records.last().buttons, AppMessageBox::Yes | AppMessageBox::No);
        QCOMPARE(m_form->ExamMode, TTestForm::Testing);
        // Escape does not leave a review either.
        m_form->BeginReview();
        QTest::keyClick(m_form, Qt::Key_Escape);
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_form->ExamMode, TTestForm::Reviewing);
        boxes.answer(AppMessageBox::Yes);
        m_form->Button3->click();
        // Ending returns to the welcome panel with both exam tables closed.
        QCOMPARE(m_form->ExamMode, TTestForm::NoExam);
        QVERIFY(m_form->Panel4->isVisible() && m_form->ExamsMenu->isEnabled());
        QVERIFY(!m_form->dtCurrentSet->isOpen() && !m_form->dtQSet->isOpen());
        QCOMPARE(itemState().size(), std::size_t(56)); // kept until the next exam

        // On the welcome panel the window closes without a question.
        const int before = int(boxes.records.size());
        QVERIFY(m_form->close());
        QCOMPARE(int(boxes.records.size()), before);
    }

    // The welcome panel is hidden while the name dialog is up; its focused button must not
    // stay focused, or Return would start the exam again.
    void returnAfterStartDoesNotRestart() {
        // Focus is put on the first welcome button, which is hidden once the exam starts; a stale
        // focus would stay there.
        m_form->fcShapeBtn[0]->setFocus();
        startExam(&TTestForm::Action1Execute);
        QWidget* focused = m_form->focusWidget();
        QVERIFY(focused && focused->isVisible());
        // The first answer selector of the item takes the focus.
        QCOMPARE(focused, m_form->Item->firstSelector());
        const int idBefore = m_form->dtCurrentSet->integer(Field::QOrNumber);
        // If Return did start another exam, this dialog would open and be cancelled; the two
        // checks below catch that either way.
        answerNameDialog(false); // would catch a second start
        QTest::keyClick(focused, Qt::Key_Return);
        QVERIFY(!m_name->isVisible());
        QCOMPARE(m_form->dtCurrentSet->integer(Field::QOrNumber), idBefore);

        // Leaving from the score window: the hidden exam controls give up the focus too.
        m_form->NextButton->setFocus();
        // Closes with the focus on a control that is hidden by the close.
        m_form->CloseCurrentExam();
        QVERIFY(!m_form->focusWidget() || m_form->focusWidget()->isVisible());
    }

    void cancelledDialogChangesNothing() {
        answerNameDialog(false);
        // The cancelled dialog leaves the mode, the panel and both tables as they were.
        m_form->Action2Execute();
        QCOMPARE(m_form->ExamMode, TTestForm::NoExam);
        QVERIFY(m_form->Panel4->isVisible());
        QVERIFY(!m_form->dtQSet->isOpen() && !m_form->dtCurrentSet->isOpen());
    }

    void userExam() {
        MessageBoxRecorder boxes;
        // An empty user set gives one box with only OK and leaves the table closed.
        m_form->UserActExecute();
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].text, QStringLiteral("User defined question set is empty!"));
        QCOMPARE(boxes.records[0].buttons, AppMessageBox::Buttons(AppMessageBox::Ok));
        QVERIFY(!m_form->dtUserSet->isOpen());

        // Adds one row with only QSect set, enough for the user exam to start.
        m_form->dtUserSet->open();
        m_form->dtUserSet->insert();
        m_form->dtUserSet->setInteger(Field::QSect, 2);
        m_form->dtUserSet->post();
        m_form->dtUserSet->close();
        startExam(&TTestForm::UserActExecute);
        QCOMPARE(m_form->Label3->text(), QStringLiteral("User Exam"));
        QCOMPARE(m_form->Label2->text(), QStringLiteral("Item ID: 1"));
        // The Note button is hidden for a user exam and shown again once it ends.
        QVERIFY(!m_form->NoteButton->isVisible());
        boxes.answer(AppMessageBox::Yes);
        m_form->Button3->click();
        QVERIFY(!m_form->NoteButton->isHidden());
        // Leaves the user set empty again for the tests that follow on the same bank.
        m_form->dtUserSet->emptyTable();
    }

    void nameDialogPresets() {
        // The default time the dialog shows is taken from Options, here 75 minutes.
        m_form->Options.DefaultTime = 75;
        int shownMinutes = 0, offered = 0, preset = 0;
        bool countEnabled = true;
        QString date;
        startExam(&TTestForm::Action3Execute, [&](TNameForm& dialog) {
            date = dialog.Label1->text();
            shownMinutes = dialog.SpinEdit1->value();
            offered = dialog.SpinEdit2->maximum();
            preset = dialog.SpinEdit2->value();
            countEnabled = dialog.SpinEdit2->isEnabled();
        });
        QCOMPARE(date, QStringLiteral("Date: ") +
                           QLocale().toString(m_window->today, QLocale::ShortFormat));
        QCOMPARE(shownMinutes, 75);
        // Practice Exam C offers and presets all 280 exam items and does not let the count change.
        QCOMPARE(offered, 280);
        QCOMPARE(preset, 280);
        QVERIFY(!countEnabled);
        QCOMPARE(m_name->windowTitle(), QStringLiteral("Begin Practice Exam C"));
        m_form->CloseCurrentExam();

        // A random exam lets the count change: 45 minutes and 12 items become a clock at 0:45:00
        // and 12 records.
        startExam(&TTestForm::RandActExecute, [&](TNameForm& dialog) {
            shownMinutes = dialog.SpinEdit1->value();
            countEnabled = dialog.SpinEdit2->isEnabled();
            dialog.SpinEdit1->setValue(45);
            dialog.SpinEdit2->setValue(12);
        });
        QCOMPARE(shownMinutes, 75); // the value last shown
        QVERIFY(countEnabled);
        QCOMPARE(m_form->LastRecNo, 12);
        QCOMPARE(m_form->TimeLabel->text(), QStringLiteral("0:45:00"));
        m_form->CloseCurrentExam();
        startExam(&TTestForm::RandActExecute,
                  [&](TNameForm& d) { shownMinutes = d.SpinEdit1->value(); });
        // The random exam shows the minutes last chosen for it, while its count goes back to the
        // full 280.
        QCOMPARE(shownMinutes, 45);
        QCOMPARE(m_form->LastRecNo, 280);
        m_form->CloseCurrentExam();
        startExam(&TTestForm::AllQActExecute,
                  [&](TNameForm& d) { shownMinutes = d.SpinEdit1->value(); });
        // The all-items exam shows the 75 from Options, not the 45 chosen for the random exam.
        QCOMPARE(shownMinutes, 75);

        // A bank without exam items offers none, and a later exam still needs at least one.
        m_form->CloseCurrentExam();
        QTemporaryDir retiredOnly;
        TestBank::writeTables(retiredOnly.path(), {TestBank::item(1, 0, 1)});
        // The start reads the bank from the current folder, so switching it points the next start
        // at the one-item bank.
        QDir::setCurrent(retiredOnly.path());
        offered = 0;
        answerNameDialog(false, [&](TNameForm& d) { offered = d.SpinEdit2->maximum(); });
        m_form->RandActExecute();
        QCOMPARE(offered, 1);
        // Back on the full bank the count runs from 1 to 280.
        QDir::setCurrent(m_folder.path());
        int minimum = 0;
        answerNameDialog(false, [&](TNameForm& d) {
            minimum = d.SpinEdit2->minimum();
            offered = d.SpinEdit2->maximum();
        });
        m_form->RandActExecute();
        QCOMPARE(minimum, 1);
        QCOMPARE(offered, 280);
    }

    void clock() {
        MessageBoxRecorder boxes;
        startExam(&TTestForm::Action1Execute); // 90 minutes
        QVERIFY(m_form->TimeLabel->isVisible());
        QCOMPARE(m_form->TimeLabel->text(), QStringLiteral("1:30:00"));
        QVERIFY(m_form->Timer1->enabled());
        // The timer may fire a little early: the first tick still shows the first second,
        // and so does every later one.
        m_window->now += 960;
        m_form->Timer1Timer();
        QCOMPARE(m_form->TimeLabel->text(), QStringLiteral("1:29:59"));
        m_window->now += 1000;
        m_form->Timer1Timer();
        QCOMPARE(m_form->TimeLabel->text(), QStringLiteral("1:29:58"));
        // The tick at the limit, a little early too, expires the exam there and then.
        boxes.answer(AppMessageBox::Ok);
        // Brings the elapsed time to 30 ms short of 90 minutes, so the remainder rounds down to
        // 0:00:00 and the expiry box shows.
        m_window->now += 90 * 60 * 1000 - 1960 - 30;
        m_form->Timer1Timer();
        QCOMPARE(m_form->TimeLabel->text(), QStringLiteral("0:00:00"));
        QCOMPARE(boxes.records.size(), 1);
        m_form->CloseCurrentExam();
        boxes.records.clear();
        // A tick that comes late, past the limit: zero, and one prompt. OK, or closing the
        // prompt by its title bar, goes on without a clock.
        for (const Button answer : {AppMessageBox::Ok, AppMessageBox::NoButton}) {
            // Both rounds start their own exam, since each ends with CloseCurrentExam.
            if (m_form->ExamMode == TTestForm::NoExam)
                startExam(&TTestForm::Action1Execute);
            // Ninety-five minutes is past the limit by five, so the first tick already finds the
            // time gone.
            m_window->now += 95 * 60 * 1000;
            boxes.records.clear();
            boxes.answer(answer);
            m_form->Timer1Timer();
            QCOMPARE(m_form->TimeLabel->text(), QStringLiteral("0:00:00"));
            QCOMPARE(boxes.records.size(), 1);
            QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Information);
            QCOMPARE(
                boxes.records[0].text,
                QStringLiteral("Your time has expired.\rDo you want continue the exam anyway?"));
            QCOMPARE(boxes.records[0].buttons, AppMessageBox::No | AppMessageBox::Ok);
            // After the prompt the exam continues with the clock hidden and stopped, for OK as for
            // a prompt closed without a button.
            QVERIFY(!m_form->TimeLabel->isVisible());
            QVERIFY(!m_form->Timer1->enabled());
            QCOMPARE(m_form->ExamMode, TTestForm::Testing);
            m_form->CloseCurrentExam();
        }

        // A new exam counts from zero.
        startExam(&TTestForm::Action2Execute);
        // The harness time kept rising over the earlier exams; this exam still shows one second
        // gone after one second.
        m_window->now += 1000;
        m_form->Timer1Timer();
        QCOMPARE(m_form->TimeLabel->text(), QStringLiteral("1:29:59"));
        // No, then Cancel in the grading question: the exam goes on, the clock at zero.
        m_window->now += 90 * 60 * 1000;
        // The answers are used in order: No to going on, then Cancel to the grading question that
        // follows.
        boxes.answer(AppMessageBox::No);
        boxes.answer(AppMessageBox::Cancel);
        m_form->Timer1Timer();
        QCOMPARE(
            boxes.records.last().text,
            QStringLiteral("This will end your practice exam.\rAre you sure to end this exam?"));
        QCOMPARE(m_form->ExamMode, TTestForm::Testing);
        QCOMPARE(m_form->TimeLabel->text(), QStringLiteral("0:00:00"));
        QVERIFY(!m_form->Timer1->enabled());
        m_form->CloseCurrentExam();

        // With TimerOn off, no clock is shown or run.
        m_form->Options.TimerOn = false;
        startExam(&TTestForm::Action2Execute);
        QVERIFY(!m_form->TimeLabel->isVisible() && !m_form->Timer1->enabled());
    }

    void gradeCancelledKeepsTheExam() {
        MessageBoxRecorder boxes;
        startExam(&TTestForm::Action1Execute);
        m_form->NextButton->click();
        // Five seconds into the 90 minutes leaves 1:29:55.
        m_window->now += 5000;
        m_form->Timer1Timer();
        const QString shown = m_form->TimeLabel->text();
        QCOMPARE(shown, QStringLiteral("1:29:55"));

        // Cancel to the grading confirmation keeps the item, the panels, the caption and the clock
        // as they were.
        boxes.answer(AppMessageBox::Cancel);
        m_form->GradeButton->click();
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Confirmation);
        QCOMPARE(boxes.records[0].buttons, AppMessageBox::Ok | AppMessageBox::Cancel);
        QCOMPARE(m_form->ExamMode, TTestForm::Testing);
        QCOMPARE(m_form->Label1->text(), QStringLiteral("Item 2 of 56"));
        QVERIFY(m_form->ScrollBox1->isVisible());
        QCOMPARE(m_form->GradeButton->text(), QStringLiteral("Grade Now"));
        QVERIFY(m_form->TimeLabel->isVisible() && m_form->Timer1->enabled());
        QCOMPARE(m_form->TimeLabel->text(), shown);
        m_window->now += 1000; // and the clock goes on from where it was
        m_form->Timer1Timer();
        QCOMPARE(m_form->TimeLabel->text(), QStringLiteral("1:29:54"));

        // Confirmed: while the score window is up, the item area and the clock are gone.
        boxes.answer(AppMessageBox::Ok);
        TScoreForm* score = m_window->score();
        bool itemAreaShown = true, clockShown = true;
        QString gradeCaption;
        // The score window is modal, so its state is read from inside while it shows; BitBtn1 then
        // closes it and lets the click below return.
        ActWhen(
            score, [score] { return score->isVisible(); },
            [&] {
                gradeCaption = m_form->GradeButton->text();
                itemAreaShown = m_form->ScrollBox1->isVisible();
                clockShown = m_form->TimeLabel->isVisible() || m_form->Timer1->enabled();
                score->BitBtn1->click();
            });
        m_form->GradeButton->click();
        // While the score window was up, the Grade button read Score Report.
        QCOMPARE(gradeCaption, QStringLiteral("Score Report"));
        QVERIFY(!itemAreaShown && !clockShown);
    }

    void examFileHeldByAnotherCopy() {
        QProcess holder;
        // A separate process opens the current exam file and keeps it open.
        holder.start(QStringLiteral(TST_TABLE_EXE),
                     {QStringLiteral("--hold"), m_folder.filePath(Tables::CurrentExamFile)});
        // Waits up to 10 seconds for the holder's first output before the start is tried.
        QVERIFY(holder.waitForReadyRead(10000));
        MessageBoxRecorder boxes;
        // Sets the exam table's lock retry before the start, so the start gives up against the
        // held file.
        m_form->dtCurrentSet->setLockRetry(LockRetry{2, 10});
        answerNameDialog(true);
        m_form->Action[0]->trigger(); // through the menu's error guard
        // Closing the holder's input lets it finish, waited for up to 10 seconds.
        holder.closeWriteChannel();
        holder.waitForFinished(10000);
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Error);
        QVERIFY2(boxes.records[0].text.contains(
                     QStringLiteral("is in use by another copy of the program")),
                 qPrintable(boxes.records[0].text));
        // The failed start leaves one error box and the welcome panel.
        QCOMPARE(m_form->ExamMode, TTestForm::NoExam);
        QVERIFY(m_form->Panel4->isVisible());
    }

    // Pages of the bank damaged one at a time, each failing the start: in the count of the
    // name dialog or, for a long explanation's page, in the preparation. A failed start holds
    // no file, and once the good bank is back the next start reads it, not the damaged file
    // an earlier failure had left open.
    void aFailedStartLeavesNoFileOpen() {
        // The shared window is dropped first, so that nothing of m_folder is open during this
        // test.
        m_window.reset();
        QTemporaryDir folder;
        QVector<BankItem> items = TestBank::items(6, {1});
        // A 60,000-character explanation on the third item spreads the bank over more pages.
        items[2].explanation = QString(60000, u'e');
        TestBank::writeTables(folder.path(), items);
        const QString bank = folder.filePath(Tables::QuestionBankFile);
        QFile in(bank);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray good = in.readAll();
        in.close();
        auto write = [&](const QByteArray& bytes) {
            QFile::remove(bank);
            QFile out(bank);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        };
        m_window = std::make_unique<ExamWindow>(folder.path());
        m_form = m_window->form();
        MessageBoxRecorder boxes;
        // A byte changed in each page in turn, until one is read by the preparation alone.
        bool found = false;
        // Walks the bank's pages 16,384 bytes apart, changing one byte 100 bytes into each page,
        // until a start gets through the name dialog and fails after it.
        for (qsizetype page = 16384; !found && page < good.size(); page += 16384) {
            QByteArray damaged = good;
            damaged[page + 100] = char(damaged[page + 100] ^ 0x55);
            write(damaged);
            boxes.records.clear();
            // A fresh context for each round's watcher, destroyed at the round's end.
            QObject attempt;
            bool asked = false;
            ActWhen(
                &attempt, [this] { return m_window->name()->isVisible(); },
                [&] {
                    asked = true;
                    m_window->name()->BitBtn1->click();
                });
            m_form->Action[0]->trigger();
            // A damaged page found only in the preparation gives exactly one box, and only after
            // the dialog was reached.
            found = asked && boxes.records.size() == 1;
            if (m_form->ExamMode != TTestForm::NoExam)
                m_form->CloseCurrentExam();
        }
        QVERIFY(found);
        QCOMPARE(m_form->ExamMode, TTestForm::NoExam);
        // A separate session opens the exam file exclusively; that open succeeds only if the
        // failed start left the file closed.
        Session other(Tables::SessionName);
        other.addPassword(Tables::Password);
        Table exam(other, Tables::currentExam());
        exam.setFilePath(folder.filePath(Tables::CurrentExamFile));
        exam.setExclusive(true);
        exam.setLockRetry(LockRetry{1, 10});
        exam.open(); // not held by the failed start
        exam.close();
        // With the good bank back, the next start opens no box and reads all 6 items.
        write(good);
        boxes.records.clear();
        answerNameDialog(true);
        m_form->Action[0]->trigger();
        QVERIFY2(boxes.records.isEmpty(), qPrintable(boxes.records.value(0).text));
        QCOMPARE(m_form->ExamMode, TTestForm::Testing);
        QCOMPARE(m_form->LastRecNo, 6);
        // The window goes before the local folder it reads from is removed at the end of the
        // scope.
        m_window.reset();
    }
};

QTEST_MAIN(TestFormTest)
#include "tst_testform.moc"
