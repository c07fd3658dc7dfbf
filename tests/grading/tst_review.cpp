#include "app/Startup.h"
#include "core/Fields.h"
#include "core/ReviewEntries.h"
#include "core/Tables.h"
#include "exam/TestUnit.h"
#include "grading/NoteUnit.h"
#include "grading/ReviewUnit.h"
#include "grading/ScoreUnit.h"
#include "items/ItemArea.h"
#include "platform/ui/OutlinedLabel.h"
#include "support/ActWhen.h"
#include "support/ExamWindow.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestBank.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

ItemState state(const char* letters, bool marked = false, bool correct = false) {
    ItemState item;
    for (const char* l = letters; *l; ++l)
        item.choice(*l - 'A') = true;
    item.Marked = marked;
    item.Correct = correct;
    return item;
}

} // namespace

Q_DECLARE_METATYPE(ItemState)
Q_DECLARE_METATYPE(ReviewEntry::Icon)

// The items review list and the candidate's notes, through the real exam window.
class ReviewTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ExamWindow> m_window;
    TTestForm* m_form = nullptr;

    TReviewForm& review() { return *m_window->forms().ReviewForm; }
    TNoteForm& note() { return *m_window->forms().NoteForm; }
    Table& exam() { return *m_form->dtCurrentSet; }

    // Opens the list, runs `act` on it once shown, and waits until it is closed again.
    void withList(const std::function<void(TReviewForm&)>& act) {
        TReviewForm& list = review();
        bool acted = false;
        ActWhen(
            &list, [&list] { return list.isVisible(); },
            [&] {
                acted = true;
                act(list);
            });
        QTimer::singleShot(5000, &list, [&list] { list.close(); }); // never hangs the run
        m_form->Button1->click();
        QVERIFY(acted);
        QVERIFY(!list.isVisible());
    }
    void withNote(const std::function<void(TNoteForm&)>& act) {
        TNoteForm& window = note();
        bool acted = false;
        ActWhen(
            &window, [&window] { return window.isVisible(); },
            [&] {
                acted = true;
                act(window);
                if (window.isVisible())
                    window.close();
            });
        m_form->NoteButton->click();
        QVERIFY(acted);
        QVERIFY(!window.isVisible());
    }
    // Lets the exam's time run out now, with the windows of the test open: "No" to going on,
    // OK to grading, and in the score window View Answers or Exit Exam.
    void runOutOfTime(bool viewAnswers, MessageBoxRecorder& boxes) {
        boxes.answer(AppMessageBox::No);
        boxes.answer(AppMessageBox::Ok);
        if (!viewAnswers)
            boxes.answer(AppMessageBox::Yes); // "Are you sure you wish to end this exam?"
        TScoreForm* score = m_window->score();
        ActWhen(
            score, [score] { return score->isVisible(); },
            [score, viewAnswers] { (viewAnswers ? score->BitBtn1 : score->BitBtn3)->click(); });
        m_window->now += 91 * 60 * 1000;
        m_form->Timer1Timer();
    }
    // The note the bank keeps for the item, read through a handle of its own.
    QString bankNote(qint64 id) {
        Session session(QStringLiteral("ReviewTestReader"));
        session.addPassword(Tables::Password);
        Table bank(session, Tables::questionBank());
        bank.setFilePath(QDir(m_folder->path()).filePath(Tables::QuestionBankFile));
        bank.open();
        bank.setRecNo(int(id));
        return bank.text(Field::UMemo);
    }
    static QString captionAt(TReviewForm& list, int row) {
        return list.ListView1->item(row)->text();
    }
    static qint64 iconAt(TReviewForm& list, int row) {
        return list.ListView1->item(row)->icon().cacheKey();
    }

private slots:
    void initTestCase() { Startup::substituteFonts(); }
    void init() {
        // A fresh bank for every test: notes saved by one must not meet the next.
        m_folder = std::make_unique<QTemporaryDir>();
        TestBank::writeTables(m_folder->path(), TestBank::items(20, {1}));
        m_window = std::make_unique<ExamWindow>(m_folder->path());
        m_form = m_window->form();
        m_window->startExam(&TTestForm::Action1Execute);
        QCOMPARE(exam().recordCount(), 20);
    }
    void cleanup() {
        m_window.reset();
        m_folder.reset();
    }

    void entries_data() {
        QTest::addColumn<ItemState>("item");
        QTest::addColumn<bool>("reviewing");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<ReviewEntry::Icon>("icon");
        QTest::addColumn<bool>("simulation");
        QTest::newRow("answered, marked")
            << state("B", true) << false << "7  B" << ReviewEntry::Marked << false;
        QTest::newRow("answered") << state("B") << false << "7  B" << ReviewEntry::Complete
                                  << false;
        QTest::newRow("unanswered")
            << state("") << false << "7  " << ReviewEntry::Incomplete << false;
        QTest::newRow("unanswered, marked")
            << state("", true) << false << "7  " << ReviewEntry::Marked << false;
        QTest::newRow("multiple") << state("ACF") << false << "7  ACF" << ReviewEntry::Complete
                                  << false;
        QTest::newRow("review, wrong")
            << state("AD") << true << "7  AD" << ReviewEntry::Incorrect << false;
        QTest::newRow("review, unanswered")
            << state("") << true << "7  " << ReviewEntry::Incorrect << false;
        QTest::newRow("review, correct and marked")
            << state("B", true, true) << true << "7  B" << ReviewEntry::Complete << false;
        QTest::newRow("review, wrong and marked")
            << state("C", true) << true << "7  C" << ReviewEntry::Incorrect << false;
        // A simulation's outcome is kept as e (wrong) or f (right): while testing only that it
        // was answered shows.
        QTest::newRow("simulation right, testing")
            << state("F") << false << "7  *" << ReviewEntry::Complete << true;
        QTest::newRow("simulation wrong, testing, marked")
            << state("E", true) << false << "7  *" << ReviewEntry::Marked << true;
        QTest::newRow("simulation unanswered")
            << state("") << false << "7  " << ReviewEntry::Incomplete << true;
        QTest::newRow("simulation right, review")
            << state("F", false, true) << true << "7  F" << ReviewEntry::Complete << true;
        QTest::newRow("simulation wrong, review")
            << state("E") << true << "7  E" << ReviewEntry::Incorrect << true;
    }
    void entries() {
        QFETCH(ItemState, item);
        QFETCH(bool, reviewing);
        QFETCH(QString, caption);
        QFETCH(ReviewEntry::Icon, icon);
        QFETCH(bool, simulation);
        ItemStateArray items(7);
        items[6] = item;
        std::vector<bool> simulations(7, false);
        simulations[6] = simulation;
        const QList<ReviewEntry> entries = ReviewEntries(items, reviewing, simulations);
        QCOMPARE(entries.size(), 7);
        QCOMPARE(entries[6].caption, caption);
        QCOMPARE(entries[6].icon, icon);
        QCOMPARE(entries[0].caption, QStringLiteral("1  "));
    }

    // While testing: one entry per record in exam order, the progress legend, and Go
    // disabled until a selection; going to entry 17 shows item 17.
    void listWhileTesting() {
        exam().setRecNo(3);
        m_form->Item->RadioButton[1]->click();
        m_form->MarkBox->click();
        exam().setRecNo(4);
        m_form->Item->RadioButton[0]->click();
        exam().setRecNo(2);
        withList([&](TReviewForm& list) {
            QCOMPARE(list.windowTitle(), QStringLiteral("Items Review"));
            QCOMPARE(list.size(), QSize(442, 372));
            QCOMPARE(list.ListView1->count(), 20);
            QCOMPARE(captionAt(list, 0), QStringLiteral("1  "));
            QCOMPARE(captionAt(list, 2), QStringLiteral("3  B"));
            QCOMPARE(captionAt(list, 3), QStringLiteral("4  A"));
            QCOMPARE(captionAt(list, 19), QStringLiteral("20  "));
            QCOMPARE(iconAt(list, 0), list.ImageList1[ReviewEntry::Incomplete].cacheKey());
            QCOMPARE(iconAt(list, 2), list.ImageList1[ReviewEntry::Marked].cacheKey());
            QCOMPARE(iconAt(list, 3), list.ImageList1[ReviewEntry::Complete].cacheKey());
            QVERIFY(list.ProgressLegend->isVisible());
            QVERIFY(!list.ResultLegend->isVisible());
            // Both legends have their pictures: incomplete, complete, marked; incorrect, correct.
            for (const QFrame* legend : {list.ProgressLegend, list.ResultLegend}) {
                int pictures = 0;
                for (const QLabel* label : legend->findChildren<QLabel*>())
                    if (label->text().isEmpty()) {
                        QCOMPARE(label->pixmap().size(), QSize(16, 16));
                        ++pictures;
                    }
                QCOMPARE(pictures, legend == list.ProgressLegend ? 3 : 2);
            }
            // The legend area: its 4-pixel border all round its one visible row.
            QCOMPARE(list.LegendPanel->geometry(), QRect(0, 0, 442, 4 + 25 + 4));
            QCOMPARE(list.ProgressLegend->geometry(), QRect(4, 4, 434, 25));
            QVERIFY(!list.BitBtn2->isEnabled());
            QVERIFY(list.ListView1->selectedItems().isEmpty());
            list.ListView1->item(16)->setSelected(true);
            QVERIFY(list.BitBtn2->isEnabled());
            list.BitBtn2->click();
        });
        QCOMPARE(exam().recNo(), 17);
        QCOMPARE(m_form->Label1->text(), QStringLiteral("Item 17 of 20"));

        // Opened again: nothing selected, Go disabled; Return stays on item 17.
        withList([&](TReviewForm& list) {
            QVERIFY(!list.BitBtn2->isEnabled());
            QVERIFY(list.ListView1->selectedItems().isEmpty());
            list.ListView1->item(4)->setSelected(true);
            list.BitBtn1->click();
        });
        QCOMPARE(exam().recNo(), 17);
    }

    // A deselection leaves Go disabled, and Go with nothing selected goes nowhere.
    void goWithoutSelection() {
        withList([&](TReviewForm& list) {
            list.ListView1->item(5)->setSelected(true);
            QVERIFY(list.BitBtn2->isEnabled());
            list.ListView1->item(5)->setSelected(false);
            QVERIFY(!list.BitBtn2->isEnabled());
            list.BitBtn2Click();
            QVERIFY(list.isVisible());
            list.ListView1DblClick();
            QVERIFY(list.isVisible());
            list.BitBtn1->click();
        });
        QCOMPARE(exam().recNo(), 1);
    }

    void doubleClickAndKeyboard() {
        withList([&](TReviewForm& list) {
            const QRect rect = list.ListView1->visualItemRect(list.ListView1->item(8));
            // A real double click: a click, then the second press.
            QTest::mouseClick(list.ListView1->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(list.ListView1->viewport(), Qt::LeftButton, {}, rect.center());
        });
        QCOMPARE(exam().recNo(), 9);
        // Arrows move the selection, Enter goes there.
        withList([&](TReviewForm& list) {
            list.ListView1->setFocus();
            QTest::keyClick(list.ListView1, Qt::Key_Down);
            QTest::keyClick(list.ListView1, Qt::Key_Down);
            QCOMPARE(list.ListView1->selectedItems().size(), 1);
            QVERIFY(list.BitBtn2->isEnabled());
            QTest::keyClick(list.ListView1, Qt::Key_Return);
        });
        QCOMPARE(exam().recNo(), 2);
        // Escape returns, the exam where it was.
        withList([&](TReviewForm& list) {
            QTest::keyClick(list.ListView1, Qt::Key_Down);
            QTest::keyClick(list.ListView1, Qt::Key_Escape);
        });
        QCOMPARE(exam().recNo(), 2);
    }

    // Hot tracking: the entry under the resting pointer becomes the selected one.
    void pointerRestingSelects() {
        withList([&](TReviewForm& list) {
            QVERIFY(QTest::qWaitForWindowExposed(&list));
            const QRect rect = list.ListView1->visualItemRect(list.ListView1->item(3));
            QWidget* viewport = list.ListView1->viewport();
            QMouseEvent move(QEvent::MouseMove, rect.center(), viewport->mapToGlobal(rect.center()),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
            QTRY_VERIFY(list.ListView1->item(3)->isSelected());
            QVERIFY(list.BitBtn2->isEnabled());
            list.BitBtn2->click();
        });
        QCOMPARE(exam().recNo(), 4);
    }

    // In review: correct or incorrect, the candidate's own letters, never a mark.
    void listWhileReviewing() {
        exam().setRecNo(1);
        m_form->Item->RadioButton[0]->click(); // wrong: the key is B
        m_form->MarkBox->click();
        exam().setRecNo(3);
        m_form->Item->RadioButton[1]->click();
        m_form->MarkBox->click();
        m_form->BeginReview();
        withList([&](TReviewForm& list) {
            QCOMPARE(captionAt(list, 0), QStringLiteral("1  A"));
            QCOMPARE(iconAt(list, 0), list.ImageList1[ReviewEntry::Incorrect].cacheKey());
            QCOMPARE(captionAt(list, 1), QStringLiteral("2  "));
            QCOMPARE(iconAt(list, 1), list.ImageList1[ReviewEntry::Incorrect].cacheKey());
            QCOMPARE(captionAt(list, 2), QStringLiteral("3  B"));
            QCOMPARE(iconAt(list, 2), list.ImageList1[ReviewEntry::Complete].cacheKey());
            QVERIFY(!list.ProgressLegend->isVisible());
            QVERIFY(list.ResultLegend->isVisible());
            QCOMPARE(list.LegendPanel->geometry(), QRect(0, 0, 442, 4 + 30 + 4));
            QCOMPARE(list.ResultLegend->geometry(), QRect(4, 4, 434, 30));
            list.ListView1->item(2)->setSelected(true);
            list.BitBtn2->click();
        });
        QCOMPARE(exam().recNo(), 3);
        QCOMPARE(m_form->ExamMode, TTestForm::Reviewing);
        QVERIFY(m_form->CorrectLabel->isVisible());
    }

    // A saved note is kept in the bank and comes back in a later exam of that item.
    void noteSavedAndFoundAgain() {
        exam().setRecNo(5);
        const qint64 id = exam().integer(Field::QOrNumber);
        withNote([&](TNoteForm& window) {
            QCOMPARE(window.windowTitle(), QStringLiteral("Mirelle"));
            QCOMPARE(window.ItemLabel->text(),
                     QStringLiteral("Practice Exam A,  Item ID: %1").arg(id));
            QVERIFY(!window.SaveButton->isEnabled());
            QVERIFY(!window.CancelButton->isEnabled());
            QTest::keyClicks(window.DBMemo1, QStringLiteral("check the DNS"));
            QVERIFY(window.SaveButton->isEnabled());
            QVERIFY(window.CancelButton->isEnabled());
            window.SaveButton->click();
            QVERIFY(!window.SaveButton->isEnabled());
            QVERIFY(!window.CancelButton->isEnabled());
            QVERIFY(window.isVisible());
            window.ExitButton->click();
        });
        QCOMPARE(exam().text(Field::UMemo), QStringLiteral("check the DNS"));

        // Another item shows its own (empty) note, enabling nothing.
        exam().setRecNo(6);
        withNote([&](TNoteForm& window) {
            QCOMPARE(window.DBMemo1->toPlainText(), QString());
            QVERIFY(!window.SaveButton->isEnabled());
        });

        // A new exam from the bank, in another order.
        m_form->CloseCurrentExam();
        m_window->startExam(&TTestForm::AllQActExecute);
        for (exam().first(); exam().integer(Field::QOrNumber) != id; exam().next())
            QVERIFY(!exam().eof());
        withNote([&](TNoteForm& window) {
            QCOMPARE(window.DBMemo1->toPlainText(), QStringLiteral("check the DNS"));
            QVERIFY(!window.SaveButton->isEnabled());
        });
    }

    // Only Save Note stores: Exit, Cancel and the close box drop an unsaved change.
    void unsavedChangesAreDropped() {
        exam().setRecNo(2);
        withNote([&](TNoteForm& window) {
            QTest::keyClicks(window.DBMemo1, QStringLiteral("draft"));
            window.ExitButton->click();
        });
        QCOMPARE(exam().text(Field::UMemo), QString());
        QCOMPARE(exam().state(), Table::State::Browse);
        withNote([&](TNoteForm& window) {
            QCOMPARE(window.DBMemo1->toPlainText(), QString());
            QVERIFY(!window.SaveButton->isEnabled());
            QTest::keyClicks(window.DBMemo1, QStringLiteral("typed"));
            window.CancelButton->click();
            QCOMPARE(window.DBMemo1->toPlainText(), QString());
            QVERIFY(!window.SaveButton->isEnabled());
            QVERIFY(window.isVisible());
            QTest::keyClicks(window.DBMemo1, QStringLiteral("kept"));
            window.SaveButton->click();
            QTest::keyClicks(window.DBMemo1, QStringLiteral(" and dropped"));
            QVERIFY(window.SaveButton->isEnabled());
            window.close(); // the close box
        });
        QCOMPARE(exam().text(Field::UMemo), QStringLiteral("kept"));
        withNote([&](TNoteForm& window) {
            QCOMPARE(window.DBMemo1->toPlainText(), QStringLiteral("kept"));
            QVERIFY(!window.SaveButton->isEnabled());
        });
    }

    // The exam ends under an open note window (its time runs out, the candidate grades and
    // goes on to review or ends the exam): the typed note is stored on the item the window
    // names, never on another, and the window closes.
    void noteTypedWhenTheTimeRunsOut_data() {
        QTest::addColumn<bool>("viewAnswers");
        QTest::newRow("View Answers") << true;
        QTest::newRow("Exit Exam") << false;
    }
    void noteTypedWhenTheTimeRunsOut() {
        QFETCH(bool, viewAnswers);
        const qint64 first = exam().integer(Field::QOrNumber);
        exam().setRecNo(2);
        const qint64 second = exam().integer(Field::QOrNumber);
        MessageBoxRecorder boxes;
        QString line;
        withNote([&](TNoteForm& window) {
            line = window.ItemLabel->text();
            QTest::keyClicks(window.DBMemo1, QStringLiteral("late note"));
            runOutOfTime(viewAnswers, boxes);
            QVERIFY(!window.isVisible());
        });
        QVERIFY(line.endsWith(QStringLiteral("Item ID: %1").arg(second)));
        QCOMPARE(boxes.records.size(), viewAnswers ? 2 : 3);
        QCOMPARE(m_form->ExamMode, viewAnswers ? TTestForm::Reviewing : TTestForm::NoExam);
        QCOMPARE(bankNote(second), QStringLiteral("late note"));
        QCOMPARE(bankNote(first), QString());
        if (viewAnswers) {
            QCOMPARE(exam().recNo(), 1);
            QCOMPARE(exam().state(), Table::State::Browse);
            // Opened again, on item 1: its own (empty) note.
            withNote([&](TNoteForm& window) {
                QCOMPARE(window.DBMemo1->toPlainText(), QString());
                QVERIFY(!window.SaveButton->isEnabled());
            });
        }
    }

    // A note that cannot be stored as the exam ends under it is not dropped unseen: the box
    // says so, and the text is on the clipboard.
    void noteThatCannotBeStoredAtTheEnd() {
        exam().setRecNo(3);
        MessageBoxRecorder boxes;
        withNote([&](TNoteForm& window) {
            QTest::keyClicks(window.DBMemo1, QStringLiteral("keep me"));
            m_form->dtQSet->close();
            runOutOfTime(true, boxes);
        });
        QCOMPARE(boxes.records.size(), 3);
        QCOMPARE(boxes.records[2].type, AppMessageBox::Type::Error);
        QVERIFY2(boxes.records[2].text.contains(u"could not be saved") &&
                     boxes.records[2].text.contains(u"clipboard"),
                 qPrintable(boxes.records[2].text));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("keep me"));
        QCOMPARE(m_form->ExamMode, TTestForm::Reviewing);
    }

    // The list open when the exam is graded closes; opened again it shows the review icons,
    // and going to an item of an exam that has ended does nothing.
    void listOpenWhenTheTimeRunsOut() {
        MessageBoxRecorder boxes;
        exam().setRecNo(2);
        m_form->Item->RadioButton[1]->click();
        withList([&](TReviewForm& list) {
            QVERIFY(list.ProgressLegend->isVisible());
            list.ListView1->item(4)->setSelected(true);
            runOutOfTime(true, boxes);
            QVERIFY(!list.isVisible());
        });
        QCOMPARE(m_form->ExamMode, TTestForm::Reviewing);
        QCOMPARE(exam().recNo(), 1);
        withList([&](TReviewForm& list) {
            QVERIFY(list.ResultLegend->isVisible() && !list.ProgressLegend->isVisible());
            QCOMPARE(iconAt(list, 1), list.ImageList1[ReviewEntry::Complete].cacheKey());
            QCOMPARE(iconAt(list, 0), list.ImageList1[ReviewEntry::Incorrect].cacheKey());
            list.ListView1->item(6)->setSelected(true);
            m_form->CloseCurrentExam();
            QVERIFY(!list.isVisible());
            list.BitBtn2Click(); // a stale selection
        });
        QCOMPARE(boxes.records.size(), 2);
        QCOMPARE(m_form->ExamMode, TTestForm::NoExam);
    }

    // Enter presses the button that has the focus.
    void enterOnTheListButtons() {
        withList([&](TReviewForm& list) {
            list.ListView1->item(6)->setSelected(true);
            list.BitBtn1->setFocus(Qt::TabFocusReason);
            QTest::keyClick(list.BitBtn1, Qt::Key_Return);
        });
        QCOMPARE(exam().recNo(), 1);
        withList([&](TReviewForm& list) {
            list.ListView1->item(6)->setSelected(true);
            list.BitBtn2->setFocus(Qt::TabFocusReason);
            QTest::keyClick(list.BitBtn2, Qt::Key_Enter, Qt::KeypadModifier);
        });
        QCOMPARE(exam().recNo(), 7);
    }

    // The keys of the note window never change or drop the note unseen.
    void noteWindowKeys() {
        exam().setRecNo(4);
        MessageBoxRecorder boxes;
        QPoint firstPlace;
        withNote([&](TNoteForm& window) {
            firstPlace = window.pos();
            const QRect screen = Form::availableScreenArea();
            const QRect outer = window.frameGeometry();
            QVERIFY2(qAbs(outer.center().x() - screen.center().x()) <= 1 &&
                         qAbs(outer.center().y() - screen.center().y()) <= 1,
                     qPrintable(QStringLiteral("at %1, %2 %3x%4 on %5,%6 %7x%8")
                                    .arg(outer.x())
                                    .arg(outer.y())
                                    .arg(outer.width())
                                    .arg(outer.height())
                                    .arg(screen.x())
                                    .arg(screen.y())
                                    .arg(screen.width())
                                    .arg(screen.height())));
            QTest::keyClicks(window.DBMemo1, QStringLiteral("a"));
            QTest::keyClick(window.DBMemo1, Qt::Key_S, Qt::AltModifier);
            QTest::keyClick(window.DBMemo1, Qt::Key_Tab, Qt::ControlModifier);
            QTest::keyClicks(window.DBMemo1, QStringLiteral("b"));
            QCOMPARE(window.DBMemo1->toPlainText(), QStringLiteral("a\tb"));
            QTest::keyClick(window.DBMemo1, Qt::Key_Tab);
            QVERIFY(!window.DBMemo1->hasFocus());
            QCOMPARE(window.DBMemo1->toPlainText(), QStringLiteral("a\tb"));

            // Escape asks: Cancel (or Escape on the box) stays, No drops... here Yes saves.
            boxes.answer(AppMessageBox::Cancel);
            QTest::keyClick(&window, Qt::Key_Escape);
            QVERIFY(window.isVisible());
            QVERIFY(window.SaveButton->isEnabled());
            boxes.answer(AppMessageBox::Yes);
            QTest::keyClick(&window, Qt::Key_Escape);
            QVERIFY(!window.isVisible());
        });
        QCOMPARE(boxes.records.size(), 2);
        QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Confirmation);
        QCOMPARE(boxes.records[0].text, QStringLiteral("Save the changes to this note?"));
        QCOMPARE(boxes.records[0].buttons,
                 AppMessageBox::Yes | AppMessageBox::No | AppMessageBox::Cancel);
        QCOMPARE(exam().text(Field::UMemo), QStringLiteral("a\tb"));
        QCOMPARE(bankNote(exam().integer(Field::QOrNumber)), QStringLiteral("a\tb"));

        // No drops the change; an unchanged note closes on Escape without a question.
        withNote([&](TNoteForm& window) {
            QCOMPARE(window.pos(), firstPlace);
            QTest::keyClicks(window.DBMemo1, QStringLiteral("x"));
            boxes.answer(AppMessageBox::No);
            QTest::keyClick(&window, Qt::Key_Escape);
            QVERIFY(!window.isVisible());
        });
        withNote([&](TNoteForm& window) { QTest::keyClick(&window, Qt::Key_Escape); });
        QCOMPARE(boxes.records.size(), 3);
        QCOMPARE(exam().text(Field::UMemo), QStringLiteral("a\tb"));
    }

    // A failed bank step is shown; the note stays in the exam record, the buttons enabled.
    void failedBankStep() {
        MessageBoxRecorder boxes;
        exam().setRecNo(1);
        // Earlier tests leave notes in the bank, and the exam's order is random.
        const QString before = exam().text(Field::UMemo);
        withNote([&](TNoteForm& window) {
            window.DBMemo1->moveCursor(QTextCursor::End);
            QTest::keyClicks(window.DBMemo1, QStringLiteral("lost?"));
            m_form->dtQSet->close();
            window.SaveButton->click();
            QCOMPARE(boxes.records.size(), 1);
            QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Error);
            QVERIFY(window.SaveButton->isEnabled());
            QVERIFY(window.CancelButton->isEnabled());
        });
        QCOMPARE(exam().text(Field::UMemo), before + QStringLiteral("lost?"));
    }
};

QTEST_MAIN(ReviewTest)
#include "tst_review.moc"
