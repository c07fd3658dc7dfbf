/*
 * Tests the item area of the exam form: where the question, exhibit and simulation buttons,
 * choices and explanation are placed, how answers given by mouse, keyboard or code are recorded in
 * the current ItemState, and what Learn and review show. initTestCase writes six items of exam A,
 * plus one practice item with tabs in exam B, into a temporary folder that all tests share. init
 * opens a fresh ExamWindow at 1024x768 and starts exam A before every test, and cleanup destroys
 * it. checkPositions and checkQuestionWidth hold layout rules used by several tests, and each test
 * reaches its item with goToItem by Q_ID.
 */
#include "app/Startup.h"
#include "core/Fields.h"
#include "exam/NameUnit.h"
#include "exam/ProgressUnit.h"
#include "exam/TestUnit.h"
#include "grading/ScoreUnit.h"
#include "items/ItemArea.h"
#include "platform/ui/OutlinedLabel.h"
#include "support/ActWhen.h"
#include "support/ExamWindow.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestBank.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Exam A of the fixture, by Q_ID.
enum : qint64 {
    // Each value is also its item's index plus one in the fixture vector; the tests below expect
    // choice B (index 1) to be the right answer for SingleB and BothExhibits.
    SingleB = 1,
    MultipleAC = 2,
    BothExhibits = 3,
    SecondExhibit = 4,
    Simulation = 5,
    Long = 6
};

// Adjusts the six default items: MultipleAC answers with check boxes and key AC, BothExhibits and
// SecondExhibit name one or two pictures, Simulation names a simulation, and Long gets text, six
// choices and an explanation long enough to wrap and to need a scroll bar in a small window.
QVector<BankItem> fixture(const QString& folder) {
    QVector<BankItem> items;
    for (qint64 id = 1; id <= 6; ++id)
        items.append(TestBank::item(id, 1, 1));
    items[MultipleAC - 1].multiple = true;
    items[MultipleAC - 1].key = QStringLiteral("AC");
    items[BothExhibits - 1].picture1 = QStringLiteral("one.bmp");
    items[BothExhibits - 1].picture2 = QStringLiteral("two.bmp");
    items[SecondExhibit - 1].picture2 = QStringLiteral("two.bmp");
    items[Simulation - 1].simulation = QStringLiteral("SIM1");
    BankItem& longItem = items[Long - 1];
    // Twenty repeated sentences and a second line make the question wrap over more than three
    // lines, which checkPositions checks; key F makes the sixth choice the right one, which the
    // Alt+F test uses.
    longItem.text = QString(QStringLiteral("A long question that wraps. ")).repeated(20) +
                    QStringLiteral("\nSecond line.");
    for (int n = 0; n < 6; ++n)
        longItem.choices[n] = QString(QStringLiteral("choice %1 is long. ").arg(n)).repeated(8);
    longItem.key = QStringLiteral("F");
    longItem.explanation = QString(QStringLiteral("Explained at length. ")).repeated(30);
    // Practice Exam B: one item whose texts hold tabs, as an own item may.
    BankItem tabs = TestBank::item(7, 2, 1);
    tabs.text = QString(QStringLiteral("Setting\tvalue\t")).repeated(40);
    tabs.choices[0] = QString(QStringLiteral("a\tb\t")).repeated(30);
    tabs.choices[1] = QStringLiteral("Left\t\t\tright");
    tabs.choices[2] = QStringLiteral("\tindented");
    tabs.choices[3] = QString(QStringLiteral("word\t")).repeated(25);
    tabs.explanation = QString(QStringLiteral("Column\tcolumn\t")).repeated(40);
    items.append(tabs);
    // Both pictures are written as 8x8 images into the program folder, so the exhibit buttons have
    // files behind them.
    for (const char* name : {"one.bmp", "two.bmp"}) {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(QDir(folder).filePath(QString::fromLatin1(name)));
    }
    return items;
}

} // namespace

class ItemsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_folder;
    std::unique_ptr<ExamWindow> m_window;
    TTestForm* m_form = nullptr;

    ItemArea& area() { return *m_form->Item; }
    ItemState& state() { return *m_form->currentItemState(); }

    void goToItem(qint64 id) { QVERIFY2(m_window->goToItem(id), "no such item"); }
    // QRect::bottom() is the last row inside the widget, so one is added to get the first row
    // below it: a y of 10 and a height of 20 give 30.
    int bottomOf(QWidget* w) { return w->geometry().bottom() + 1; }
    // The question spans the visible width, whether or not this item (or the one before)
    // needs a scroll bar.
    void checkQuestionWidth() {
        // The panel and the shape fill the viewport rather than the scroll area, so their width
        // drops by the scroll bar's width when the bar shows; the text sits 16 pixels narrower
        // than the panel.
        const int visible = m_form->ScrollBox1->viewport()->width();
        QCOMPARE(area().QPanel->width(), visible);
        QCOMPARE(area().Shape1->width(), visible);
        QCOMPARE(area().QText->width(), visible - 16);
    }

    // On BothExhibits, the buttons sit 2 pixels under the question panel at x 1 and x 96, and the
    // first choice 42 pixels under it. Radio buttons sit at x 40 beside labels at x 80, with 15
    // pixels between choices, and the explanation sits 40 pixels under the last choice shown, with
    // a width of ScrollBox1 minus 38. Items with four choices hide the fifth and sixth rows.
    void checkPositions() {
        goToItem(BothExhibits);
        const int panelBottom = bottomOf(area().QPanel);
        QCOMPARE(area().ExhBtnA->pos(), QPoint(1, panelBottom + 2));
        QCOMPARE(area().ExhBtnB->pos(), QPoint(96, panelBottom + 2));
        QVERIFY(!area().ExhBtnA->isHidden() && !area().ExhBtnB->isHidden() &&
                area().SPButton->isHidden());
        QCOMPARE(area().ALabel[0]->y(), panelBottom + 42);
        for (int n = 0; n < 4; ++n) {
            QVERIFY(!area().ALabel[n]->isHidden() && !area().RadioButton[n]->isHidden());
            QVERIFY(area().CheckBox[n]->isHidden());
            QCOMPARE(area().RadioButton[n]->pos(), QPoint(40, area().ALabel[n]->y()));
            QCOMPARE(area().ALabel[n]->x(), 80);
            if (n > 0)
                QCOMPARE(area().ALabel[n]->y(), bottomOf(area().ALabel[n - 1]) + 15);
        }
        for (int n = 4; n < 6; ++n)
            QVERIFY(area().ALabel[n]->isHidden() && area().RadioButton[n]->isHidden());
        QCOMPARE(area().ExpText->y(), bottomOf(area().ALabel[3]) + 40);
        QCOMPARE(area().ExpText->width(), m_form->ScrollBox1->width() - 38);

        // With the first exhibit hidden, the second button keeps its x of 96 rather than moving
        // left; the simulation button sits at x 4.
        goToItem(SecondExhibit);
        QVERIFY(area().ExhBtnA->isHidden() && !area().ExhBtnB->isHidden());
        QCOMPARE(area().ExhBtnB->x(), 96);
        goToItem(Simulation);
        QVERIFY(!area().SPButton->isHidden());
        QCOMPARE(area().SPButton->x(), 4);

        // Long texts wrap within the area, each choice narrower than area width - 110.
        goToItem(Long);
        // On Long every wrapped choice stays at least 110 pixels narrower than the scroll area,
        // and moving there leaves the scroll position at the top.
        QVERIFY(area().QText->height() > 3 * area().QText->fontMetrics().height());
        for (int n = 0; n < 6; ++n)
            QVERIFY(area().ALabel[n]->width() <= m_form->ScrollBox1->width() - 110);
        QCOMPARE(area().ExpText->y(), bottomOf(area().ALabel[5]) + 40);
        QCOMPARE(m_form->ScrollBox1->verticalScrollBar()->value(), 0);
    }

private slots:
    void initTestCase() {
        Startup::substituteFonts();
        // The fixture is written once into m_folder, and every test reads the same items.
        TestBank::writeTables(m_folder.path(), fixture(m_folder.path()));
    }
    void init() {
        m_window = std::make_unique<ExamWindow>(m_folder.path());
        m_form = m_window->form();
        // The window state is cleared first so that the resize to 1024x768 is not held by a
        // maximised or full-screen state.
        m_form->setWindowState(Qt::WindowNoState);
        m_form->resize(1024, 768);
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        m_window->startExam(&TTestForm::Action1Execute);
    }
    void cleanup() { m_window.reset(); }

    void positions() { checkPositions(); }
    void questionSpansTheVisibleWidth() {
        // At 760x475 only Long needs the vertical bar; going SingleB, Long, SingleB checks the
        // width both when the bar appears and when it goes again. QTRY_COMPARE waits until the
        // window system has applied the size.
        m_form->resize(760, 475);
        QTRY_COMPARE(m_form->size(), QSize(760, 475));
        for (const qint64 id : {SingleB, Long, SingleB}) {
            goToItem(id);
            QCOMPARE(m_form->ScrollBox1->verticalScrollBar()->isVisible(), id == Long);
            checkQuestionWidth();
        }
    }
    void positionsAfterNarrowing() {
        // The same layout rules must hold in a narrower window.
        m_form->resize(760, 600);
        QTRY_COMPARE(m_form->size(), QSize(760, 600));
        checkPositions();
    }

    // Tabs are drawn expanded to their stops; a height measured without them cuts the text.
    void textsWithTabsAreNotCut() {
        // Exam A is closed and exam B started so that item 7 is the current one; Learn shows the
        // explanation so that its label is measured too.
        m_form->CloseCurrentExam();
        m_window->startExam(&TTestForm::Action2Execute);
        m_form->resize(732, 502);
        QTRY_COMPARE(m_form->size(), QSize(732, 502));
        m_form->LearnButtonClick();
        QList<QLabel*> labels{area().QText, area().ExpText};
        for (int n = 0; n < 4; ++n)
            labels.append(area().ALabel[n]);
        for (QLabel* label : labels) {
            const QString name = label->objectName();
            QVERIFY2(label->isVisible(), qPrintable(name));
            QVERIFY2(label->text().contains(u'\t'), qPrintable(name));
            // heightForWidth gives the height the label needs at its current width, so a label
            // laid out lower than that would clip its last lines.
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(QStringLiteral("%1: %2 high, needs %3")
                                    .arg(name)
                                    .arg(label->height())
                                    .arg(label->heightForWidth(label->width()))));
        }
        // The panel stays 16 pixels taller than the question text, and the explanation stays 40
        // pixels below the fourth choice, even with tabs.
        QCOMPARE(area().QPanel->height(), area().QText->height() + 16);
        QCOMPARE(area().ExpText->y(), bottomOf(area().ALabel[3]) + 40);
    }

    // Moving on or resizing rebuilds the item; a keyboard user's focus stays on the choices
    // (Space must not mark the item instead).
    void focusStaysOnTheChoices() {
        // The form must be the active window for setFocus and focusWidget to reflect keyboard
        // focus.
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        goToItem(SingleB);
        area().RadioButton[1]->setFocus();
        m_form->resize(900, 700);
        QTRY_COMPARE(m_form->size(), QSize(900, 700));
        // After the rebuild caused by resizing, focus is back on the same choice; a new item puts
        // focus on its first check box, whose accessible description is the item's Q1 field.
        QCOMPARE(QApplication::focusWidget(), area().RadioButton[1]);
        goToItem(MultipleAC);
        QCOMPARE(QApplication::focusWidget(), area().CheckBox[0]);
        QCOMPARE(area().CheckBox[0]->accessibleDescription(),
                 m_form->dtCurrentSet->text(QStringLiteral("Q1")));
    }

    void singleResponse() {
        goToItem(SingleB);
        struct Step {
            int choice;
            bool correct;
        };
        for (const Step step : {Step{0, false}, Step{1, true}, Step{2, false}}) {
            // A click at (2,2) on a choice's text selects it as the button would; each step checks
            // that only that choice is set, and that Correct is true only for choice B.
            QTest::mouseClick(area().ALabel[step.choice], Qt::LeftButton, {}, QPoint(2, 2));
            for (int n = 0; n < 6; ++n)
                QCOMPARE(state().choice(n), n == step.choice);
            QCOMPARE(state().Correct, step.correct);
        }
        // The text of the selected choice again changes nothing.
        QTest::mouseClick(area().ALabel[2], Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(state().Choice3 && !state().Correct);
    }

    void multipleResponse() {
        goToItem(MultipleAC);
        struct Step {
            int choice;
            bool correct;
        };
        // With key AC: A alone is wrong, A and C are right, adding D is wrong, and clicking D
        // again unchecks it and makes the answer right again.
        for (const Step step : {Step{0, false}, Step{2, true}, Step{3, false}, Step{3, true}}) {
            area().CheckBox[step.choice]->click();
            QCOMPARE(state().Correct, step.correct);
        }
        QVERIFY(state().Choice1 && state().Choice3 && !state().Choice4);
        // A choice's text clicked twice leaves it as it was.
        QTest::mouseClick(area().ALabel[1], Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(state().Choice2 && area().CheckBox[1]->isChecked());
        QTest::mouseClick(area().ALabel[1], Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!state().Choice2 && !area().CheckBox[1]->isChecked());
        QVERIFY(state().Correct);
    }

    // A double click on a choice's text answers it once: the second click of a double click
    // would take the answer back. Sent through the window, the events arrive as the window
    // system gives them: press, release, double click, release (the widget form of
    // mouseDClick sends the double click alone).
    void doubleClickOnTheTextAnswersOnce_data() {
        QTest::addColumn<qint64>("item");
        QTest::newRow("multiple response") << qint64(MultipleAC);
        QTest::newRow("single response") << qint64(SingleB);
    }
    void doubleClickOnTheTextAnswersOnce() {
        QFETCH(qint64, item);
        goToItem(item);
        // The events go to the window handle, at the label's point mapped into form coordinates,
        // so they reach the label through the form as the window system would deliver them.
        const bool multiple = item == MultipleAC;
        QAbstractButton* control =
            multiple ? static_cast<QAbstractButton*>(area().CheckBox[1]) : area().RadioButton[1];
        QSignalSpy toggled(control, &QAbstractButton::toggled);
        QTest::mouseDClick(m_form->windowHandle(), Qt::LeftButton, {},
                           area().ALabel[1]->mapTo(m_form, QPoint(4, 4)));
        QVERIFY(control->isChecked());
        // toggled must fire exactly once, so the double click event did not toggle the control
        // back.
        QCOMPARE(toggled.size(), 1);
        QVERIFY(state().Choice2 && !state().Choice1);
        // Single clicks still count each: on a check box the next one takes the answer back.
        QTest::mouseClick(area().ALabel[1], Qt::LeftButton, {}, QPoint(2, 2));
        // A radio button stays checked on a further click, and a check box does not.
        QCOMPARE(control->isChecked(), !multiple);
        QCOMPARE(state().Choice2, !multiple);
    }

    void setByCodeIsRecorded() {
        // As a screen reader's toggle action would: no click, only a change of state.
        goToItem(SingleB);
        // setChecked sends no click, so these checks show that the answer is recorded from the
        // change of state alone.
        area().RadioButton[1]->setChecked(true);
        QVERIFY(state().Choice2 && state().Correct);
        goToItem(MultipleAC);
        area().CheckBox[0]->setChecked(true);
        area().CheckBox[2]->setChecked(true);
        QVERIFY(state().Choice1 && state().Choice3 && state().Correct);
    }

    void revisitingRestoresWithoutChanging() {
        goToItem(SingleB);
        area().RadioButton[1]->setChecked(true);
        m_form->MarkBox->setChecked(true);
        // ItemState is copied whole and compared byte for byte after the revisit, so any field
        // changed while restoring the item fails the test; MarkBox shows each item's own mark and
        // clears on an unmarked item.
        const ItemState before = state();
        goToItem(MultipleAC);
        QVERIFY(!m_form->MarkBox->isChecked());
        QVERIFY(!area().RadioButton[1]->isVisible());
        goToItem(SingleB);
        QVERIFY(m_form->MarkBox->isChecked() && area().RadioButton[1]->isChecked());
        QCOMPARE(std::memcmp(&before, &state(), sizeof(ItemState)), 0);
        QVERIFY(state().Correct); // marking never changes it
    }

    void learnNowLastsUntilTheNextMove() {
        goToItem(MultipleAC);
        area().CheckBox[1]->setChecked(true);
        // With the wrong choice B taken on MultipleAC, Learn highlights the right choices A and C
        // in cyan and leaves B white; the resize rebuilds the item but keeps Learn on.
        m_form->LearnButtonClick();
        QVERIFY(!area().ExpText->isHidden());
        QCOMPARE(area().ALabel[0]->palette().color(QPalette::Window), QColor(0, 255, 255));
        QCOMPARE(area().ALabel[1]->palette().color(QPalette::Window), QColor(255, 255, 255));
        m_form->resize(900, 700); // a resize keeps it
        QTRY_COMPARE(m_form->size(), QSize(900, 700));
        QVERIFY(!area().ExpText->isHidden());
        QCOMPARE(area().ALabel[2]->palette().color(QPalette::Window), QColor(0, 255, 255));
        const int r = m_form->dtCurrentSet->recNo();
        // Moving to another record and back counts as a move: r == 1 ? 2 : r - 1 picks a different
        // record wherever the exam stands. On return the explanation and highlights are gone,
        // while the answer remains.
        m_form->dtCurrentSet->setRecNo(r == 1 ? 2 : r - 1);
        m_form->dtCurrentSet->setRecNo(r);
        QVERIFY(area().ExpText->isHidden());
        for (int n = 0; n < 6; ++n)
            QCOMPARE(area().ALabel[n]->palette().color(QPalette::Window), QColor(255, 255, 255));
        QVERIFY(state().Choice2 && area().CheckBox[1]->isChecked());
    }

    void choicesFromTheKeyboard() {
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        goToItem(SingleB);
        // Alt with a choice's letter answers it, so Alt+C selects the third choice.
        QTest::keyClick(m_form->windowHandle(), Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(state().Choice3);
        // Alt+F answers choice f while the item has one, instead of opening "&File".
        goToItem(Long);
        // While Long offers a sixth choice, the File menu loses its mnemonic so that Alt+F reaches
        // the choice; on SingleB, with four choices, &File returns.
        QCOMPARE(m_form->FileMenu->title(), QStringLiteral("File"));
        QTest::keyClick(m_form->windowHandle(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(state().Choice6 && state().Correct);
        QVERIFY(!m_form->FileMenu->isVisible());
        goToItem(SingleB);
        QCOMPARE(m_form->FileMenu->title(), QStringLiteral("&File"));
        // Alt+M marks the item; the disabled exams menu does not hold it during an exam.
        QTest::keyClick(m_form->windowHandle(), Qt::Key_M, Qt::AltModifier);
        QTRY_VERIFY(m_form->MarkBox->isChecked() && state().Marked);
        m_form->CloseCurrentExam();
        // Once the exam is closed, the Exams menu gets its m mnemonic back.
        QCOMPARE(m_form->ExamsMenu->title(), QStringLiteral("Exa&ms"));
    }

    void viewAnswersShowsItemOneInReview() {
        TScoreForm& score = *m_window->score();
        // Starting from the last record shows that View Answers moves to record 1 rather than
        // staying where the candidate was.
        m_form->dtCurrentSet->last();
        // Nothing has been answered, so item 1 reads Incorrect; review shows the explanation and
        // the correct label, hides the mark box and timer, and disables Learn.
        score.showFigures(ComputeScoreFigures(m_window->forms().ItemState), QStringLiteral("t"));
        score.BitBtn1Click();
        QCOMPARE(m_form->ExamMode, TTestForm::Reviewing);
        QCOMPARE(m_form->dtCurrentSet->recNo(), 1);
        QCOMPARE(m_form->Label1->text(), QStringLiteral("Item 1 of 6"));
        QVERIFY(!area().ExpText->isHidden());
        QVERIFY(!m_form->CorrectLabel->isHidden() && !m_form->ReviewLabel->isHidden());
        QVERIFY(m_form->MarkBox->isHidden() && m_form->TimeLabel->isHidden());
        QVERIFY(!m_form->LearnButton->isEnabled());
        QCOMPARE(m_form->CorrectLabel->text(), QStringLiteral("Incorrect"));

        // In review the grade button shows the same figures again without a question, and
        // View Answers goes back to item 1.
        const QString scoreLine = score.TotalLabel->text();
        MessageBoxRecorder boxes;
        m_form->NextButton->click();
        // The click on BitBtn1 is queued before GradeButton is clicked so that it runs while the
        // score form is shown; the checks after it expect no message box, the same total line and
        // a return to record 1.
        QTimer::singleShot(0, &score, [&] {
            QVERIFY(score.isVisible());
            score.BitBtn1->click();
        });
        m_form->GradeButton->click();
        QVERIFY(boxes.records.isEmpty());
        QVERIFY(!score.isVisible());
        QCOMPARE(score.TotalLabel->text(), scoreLine);
        QCOMPARE(m_form->ExamMode, TTestForm::Reviewing);
        QCOMPARE(m_form->dtCurrentSet->recNo(), 1);
    }

    void reviewChangesNothing() {
        goToItem(SingleB);
        // The answers are given while Testing, wrong with A on SingleB and right with B on
        // BothExhibits, and only then does review start.
        area().RadioButton[0]->setChecked(true); // wrong
        goToItem(BothExhibits);
        area().RadioButton[1]->setChecked(true); // right
        m_form->BeginReview();
        goToItem(SingleB);
        // Review shows Incorrect in red, the explanation and the right choice B in cyan; a click
        // on B's text or on C leaves A as the recorded answer.
        QCOMPARE(m_form->CorrectLabel->text(), QStringLiteral("Incorrect"));
        QCOMPARE(m_form->CorrectLabel->color(), QColor(255, 0, 0));
        QVERIFY(!area().ExpText->isHidden());
        QCOMPARE(area().ALabel[1]->palette().color(QPalette::Window), QColor(0, 255, 255));
        QVERIFY(area().RadioButton[0]->isChecked());
        QTest::mouseClick(area().ALabel[1], Qt::LeftButton, {}, QPoint(2, 2));
        area().RadioButton[2]->click();
        QVERIFY(area().RadioButton[0]->isChecked() && state().Choice1 && !state().Choice2 &&
                !state().Choice3);
        // Never answered reads "Incorrect"; answered right reads "Correct" in blue.
        goToItem(MultipleAC);
        // MultipleAC was never answered and reads Incorrect, and a click on its check box is
        // undone; the right answer on BothExhibits reads Correct in blue.
        QCOMPARE(m_form->CorrectLabel->text(), QStringLiteral("Incorrect"));
        area().CheckBox[0]->click();
        QVERIFY(!area().CheckBox[0]->isChecked() && !state().Choice1);
        goToItem(BothExhibits);
        QCOMPARE(m_form->CorrectLabel->text(), QStringLiteral("Correct"));
        QCOMPARE(m_form->CorrectLabel->color(), QColor(0, 0, 255));
    }
};

QTEST_MAIN(ItemsTest)
#include "tst_items.moc"
