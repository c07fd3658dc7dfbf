// A seeded random walk through the exam window: moves, answers, marks, Learn Now, jumps from
// the review list, notes, simulations, grading, review and exam restarts. After every action
// the response records must match the exam (one per item, and each item's Correct flag equal
// to its six selections against its key), and no error may have reached the error box.
//
// TARNWICK_SOAK_ACTIONS actions (default 400) from TARNWICK_SOAK_SEED (default 1).

#include "core/ExamSource.h"
#include "core/Fields.h"
#include "exam/TestUnit.h"
#include "grading/NoteUnit.h"
#include "grading/ReviewUnit.h"
#include "grading/ScoreUnit.h"
#include "items/ItemArea.h"
#include "items/SimUnit1.h"
#include "items/SimUnit2.h"
#include "support/ExamWindow.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestBank.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <array>
#include <iostream>
#include <random>

namespace {

// Single and multiple response items, items of three choices and both simulations.
QVector<BankItem> soakBank() {
    QVector<BankItem> items = TestBank::items(36, {1, 2, 0});
    for (BankItem& item : items) {
        // The order of the tests settles overlaps: id 35 is a multiple of both 5 and 7, so it
        // becomes multiple response and keeps all its choices.
        if (item.id % 5 == 0) {
            item.multiple = true;
            item.key = QStringLiteral("AC");
        } else if (item.id % 7 == 0) {
            // Clearing the fourth choice leaves three. The key C names one that stays.
            item.choices[3].clear();
            item.key = QStringLiteral("C");
        } else if (item.id == 8 || item.id == 17) {
            // Ids 8 and 17 are multiples of neither 5 nor 7, so they reach this branch. Their
            // choices are all emptied.
            item.simulation = item.id == 8 ? QStringLiteral("SIM1") : QStringLiteral("SIM2");
            item.key = QStringLiteral("F");
            for (QString& choice : item.choices)
                choice.clear();
        }
    }
    return items;
}

} // namespace

class GuiSoakTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_folder;
    std::unique_ptr<ExamWindow> m_window;
    std::mt19937_64 m_random;
    // Filled by startExam, one entry of six flags per exam record, and compared by index with
    // ItemState in verifyState.
    std::vector<std::array<bool, 6>> m_keys; // of the running exam, by record number - 1
    // Kept after an exam ends, because verifyState expects ItemState to keep the last exam's size
    // while no exam runs.
    std::size_t m_lastExamSize = 0;
    // Set while a poll is clicking, so a poll that fires inside the event loop of a window opened
    // by that click returns at once.
    bool m_answering = false;
    QTimer m_answerer;
    // Counts each kind of action. Being a QMap, it is printed at cleanup sorted by name.
    QMap<QString, int> m_done;

    TTestForm* form() { return m_window->form(); }
    // Both ends are included. For example, pick(0, 3) ? BitBtn2 : BitBtn1 picks BitBtn2 three
    // times in four.
    int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_random); }

    // Answers whichever of the program's modal windows is up, as a candidate would, so that
    // every action returns. One poll for all of them: a window opened by any path is answered.
    void answerModal() {
        QWidget* modal = QApplication::activeModalWidget();
        if (m_answering || !modal || !modal->isVisible())
            return;
        m_answering = true;
        AppForms& forms = m_window->forms();
        if (modal == forms.NameForm.get()) {
            forms.NameForm->BitBtn1->click();
        } else if (modal == forms.ReviewForm.get()) {
            TReviewForm& list = *forms.ReviewForm;
            // A row is set only when the list has one. BitBtn2 is clicked three times in four.
            if (list.ListView1->count() > 0)
                list.ListView1->setCurrentRow(pick(0, list.ListView1->count() - 1));
            (pick(0, 3) ? list.BitBtn2 : list.BitBtn1)->click();
        } else if (modal == forms.NoteForm.get()) {
            TNoteForm& note = *forms.NoteForm;
            // The text varies from note to note. Save is clicked two times in three.
            note.DBMemo1->setPlainText(QStringLiteral("soak note %1").arg(pick(0, 999)));
            (pick(0, 2) ? note.SaveButton : note.CancelButton)->click();
        } else if (modal == forms.SimForm1.get() || modal == forms.SimForm2.get()) {
            // Both simulation windows are driven through SimulationForm, with OK and Cancel
            // equally likely.
            auto* sim = static_cast<SimulationForm*>(modal);
            (pick(0, 1) ? sim->OKBtn : sim->CancelBtn)->click();
        } else if (modal == forms.ScoreForm.get()) {
            // Choice 2 clicks nothing. The window is then closed below.
            const int choice = pick(0, 2);
            if (choice == 0)
                forms.ScoreForm->BitBtn1->click(); // View Answers
            else if (choice == 1)
                forms.ScoreForm->BitBtn3->click(); // Exit Exam, confirmed
        }
        // Whatever is still up after the click, or a modal window no branch names, is closed so
        // that the action that opened it returns.
        if (modal->isVisible())
            modal->close();
        m_answering = false;
    }

    void startExam() {
        // Exam 0 triggers AllQAct. Exams 1 and 2 trigger Action[0] and Action[1].
        const int exam = pick(0, 2);
        (exam == 0 ? form()->AllQAct : form()->Action[exam - 1])->trigger();
        QCOMPARE(form()->ExamMode, TTestForm::Testing);
        // The keys, read once: they do not change during an exam.
        Table& items = *form()->dtCurrentSet;
        // Records are numbered from 1, so record r's key goes to m_keys[r - 1].
        m_keys.assign(std::size_t(items.recordCount()), {});
        for (int r = 1; r <= items.recordCount(); ++r) {
            items.setRecNo(r);
            bool key[6];
            ReadKey(items, key);
            std::copy(key, key + 6, m_keys[std::size_t(r - 1)].begin());
        }
        // Reading the keys left the cursor on the last record, so it is put back on the first.
        items.first();
        m_lastExamSize = m_keys.size();
    }

    void act() {
        TTestForm* f = form();
        ItemArea& item = *f->Item;
        // When no exam runs, for example after Exit Exam in the score window, the only action is
        // to start one.
        if (f->ExamMode == TTestForm::NoExam) {
            ++m_done[QStringLiteral("restart")];
            startExam();
            return;
        }
        // There are twelve equally likely cases. For example, answers take 3 of 12 and a restart
        // through default takes 1 of 12.
        switch (pick(0, 11)) {
        case 0:
        case 1:
            ++m_done[QStringLiteral("move")];
            (pick(0, 1) ? f->NextButton : f->PrevButton)->click();
            break;
        case 2:
        case 3:
        case 4: {
            ++m_done[QStringLiteral("answer")];
            const int n = pick(0, 5);
            // The radio button is used when it shows. Otherwise the check box is used, and when
            // neither shows nothing is clicked.
            QAbstractButton* choice = item.RadioButton[n]->isVisible()
                                          ? static_cast<QAbstractButton*>(item.RadioButton[n])
                                          : item.CheckBox[n];
            if (choice->isVisible())
                choice->click();
            break;
        }
        case 5:
            ++m_done[QStringLiteral("mark")];
            if (f->MarkBox->isVisible())
                f->MarkBox->click();
            break;
        case 6:
            ++m_done[QStringLiteral("learn now")];
            // Learn Now is called as a method rather than through a button click.
            f->LearnButtonClick();
            break;
        case 7: {
            ++m_done[QStringLiteral("review list jump")];
            f->Button1->click();
            break;
        }
        case 8: {
            ++m_done[QStringLiteral("note")];
            if (!f->NoteButton->isVisible())
                break;
            f->NoteButton->click();
            break;
        }
        case 9: {
            ++m_done[QStringLiteral("simulation")];
            if (!item.SPButton->isVisible())
                break;
            item.SPButton->click();
            break;
        }
        case 10: {
            ++m_done[QStringLiteral("grade")];
            f->GradeButton->click();
            break;
        }
        default:
            ++m_done[QStringLiteral("restart")];
            // Closing first and then starting gives a fresh exam, whose keys startExam reads anew.
            f->CloseCurrentExam();
            startExam();
            break;
        }
    }

    void verifyState(int step) {
        const ItemStateArray& states = m_window->forms().ItemState;
        TTestForm* f = form();
        // Between exams the records of the last one stay.
        QCOMPARE(states.size(), m_lastExamSize);
        if (f->ExamMode == TTestForm::NoExam)
            return;
        // While an exam runs there is one state per record, and LastRecNo equals the record count.
        QCOMPARE(f->dtCurrentSet->recordCount(), int(states.size()));
        QCOMPARE(f->LastRecNo, int(states.size()));
        for (std::size_t i = 0; i < states.size(); ++i) {
            bool right = true;
            for (int n = 0; n < 6; ++n)
                right = right && states[i].choice(n) == m_keys[i][std::size_t(n)];
            QVERIFY2(states[i].Correct == right,
                     qPrintable(QStringLiteral("step %1, item %2").arg(step).arg(i + 1)));
        }
    }

private slots:
    void initTestCase() {
        TestBank::writeTables(m_folder.path(), soakBank());
        m_window = std::make_unique<ExamWindow>(m_folder.path());
        // The 5 ms poll starts before any action, so a modal window opened inside act() is
        // answered from within its own event loop.
        connect(&m_answerer, &QTimer::timeout, this, &GuiSoakTest::answerModal);
        m_answerer.start(5);
    }
    void cleanupTestCase() {
        m_answerer.stop();
        m_window.reset();
        std::cout << "GUI soak:";
        for (auto it = m_done.cbegin(); it != m_done.cend(); ++it)
            std::cout << ' ' << it.key().toStdString() << ' ' << *it;
        std::cout << std::endl;
    }

    void randomActions() {
        // toULongLong gives 0 for text that is not a number, so such a seed becomes 0.
        const quint64 seed = qEnvironmentVariableIsSet("TARNWICK_SOAK_SEED")
                                 ? qgetenv("TARNWICK_SOAK_SEED").toULongLong()
                                 : 1;
        // A value that is not a number reads as 0 and runs no actions.
        const int actions = qEnvironmentVariableIsSet("TARNWICK_SOAK_ACTIONS")
                                ? qEnvironmentVariableIntValue("TARNWICK_SOAK_ACTIONS")
                                : 400;
        m_random.seed(seed);
        // One recorder serves the whole walk. Its records are cleared after each step, so a box is
        // reported with the step that raised it.
        MessageBoxRecorder boxes;
        for (int step = 0; step < actions; ++step) {
            act();
            // A failed QCOMPARE or QVERIFY in a helper returns only from that helper, so the walk
            // checks for failure here and stops.
            if (QTest::currentTestFailed())
                return;
            for (const AppMessageBox::Record& box : boxes.records)
                QVERIFY2(box.type != AppMessageBox::Type::Error,
                         qPrintable(QStringLiteral("step %1: %2").arg(step).arg(box.text)));
            boxes.records.clear();
            verifyState(step);
            if (QTest::currentTestFailed())
                return;
        }
    }
};

QTEST_MAIN(GuiSoakTest)
#include "tst_gui_soak.moc"
