// The exam window's exam commands and its clock.

#include "core/ExamSource.h"
#include "core/PrepareUnit.h"
#include "exam/NameUnit.h"
#include "exam/ProgressUnit.h"
#include "exam/TestUnit.h"

#include "items/ItemArea.h"
#include "platform/ui/AppMessageBox.h"
#include "platform/ui/OutlinedLabel.h"

#include <QLabel>
#include <QPushButton>

// Fills the preset that askCandidate hands to the name dialog. The minutes are cleared here, so
// BeginExam and BeginUserExam set the default afterwards, while RandActExecute leaves them unset.
void TTestForm::PrepareNameDialog(bool questionCountEnabled) {
    m_namePreset.bankExamItems = CountBankExamItems(*dtQSet);
    m_namePreset.questionCountEnabled = questionCountEnabled;
    m_namePreset.minutes.reset();
    m_namePreset.today = m_today();
}

// m_today is called at every PrepareNameDialog, so the dialog's date comes from the same clock as
// the timer.
void TTestForm::setClock(const Clock& clock) {
    Timer1->setClock(clock.steadyMs);
    m_today = clock.today;
}

void TTestForm::PracticeExam(int number) {
    // Number 1 gives 'A' and 3 gives 'C'.
    const QChar letter(u'A' + (number - 1));
    PrepareNameDialog(false);
    m_namePreset.caption = tr("Begin Practice Exam %1").arg(letter);
    ExamTitle = tr("Practice Exam %1").arg(letter);
    dtQSet->setFilter(PracticeExamFilter(number));
    BeginExam();
}

void TTestForm::AllQActExecute() {
    PrepareNameDialog(false);
    m_namePreset.caption = tr("Take All Questions");
    ExamTitle = tr("All Questions");
    dtQSet->setFilter(ExamItemsFilter());
    BeginExam();
}

bool TTestForm::askCandidate() {
    const std::optional<NameDialogAnswer> answer = m_nameForm->ask(m_namePreset);
    // On cancel nothing is changed and the caller starts no exam.
    if (!answer)
        return false;
    CandidateName = answer->candidateName;
    // Seconds, compared with Timer1's elapsed seconds in Timer1Timer.
    TimeLimit = answer->timeLimitSeconds;
    m_questionCount = answer->questionCount;
    return true;
}

void TTestForm::StartPreparedExam(const std::function<ExamRange()>& prepare) {
    Label3->setText(ExamTitle);
    Label3->setAccessibleName(ExamTitle);
    // NoExam during preparation makes dsCurrentSetDataChange ignore the record moves that filling
    // the set causes; after a failure the mode stays NoExam.
    ExamMode = NoExam;
    ExamRange range;
    try {
        range = prepare();
        // Responses are reset only once the set is prepared.
        ResetItemState(*dtCurrentSet, m_itemState, &m_simulationItems);
    } catch (...) {
        // No exam runs, so no table stays open: the next start reads each file as it is then,
        // not through a connection that met a damaged file, and holds nothing meanwhile.
        dtQSet->close();
        dtCurrentSet->close();
        dtUserSet->close();
        throw;
    }
    FirstRecNo = range.FirstRecNo;
    LastRecNo = range.LastRecNo;
    // Testing is set before ExamControls and first(), so the move to the first record fills the
    // header and item.
    ExamMode = Testing;
    ExamControls();
    dtCurrentSet->first();
    // On the first answer, where the arrow keys and Space answer; the item area is no stop.
    if (QWidget* answer = Item->firstSelector(); answer && answer->isVisibleTo(this))
        answer->setFocus(Qt::OtherFocusReason);
    // The clock starts last, once the first item is shown.
    StartTimer();
}

void TTestForm::StartBankExam(const std::function<ExamRange(Table& bank)>& prepare) {
    // A cancel opens no table; only the filter the caller set remains, and CloseCurrentExam clears
    // it.
    if (!askCandidate())
        return;
    ResetSimulations();
    // prepare is captured by reference, which holds because StartPreparedExam calls the lambda
    // before returning.
    StartPreparedExam([this, &prepare] {
        dtQSet->setFiltered(true);
        dtQSet->open();
        return prepare(*dtQSet);
    });
}

void TTestForm::BeginExam() {
    m_namePreset.minutes = Options.DefaultTime;
    StartBankExam(
        [this](Table& bank) { return PrepareExamSet(bank, *dtCurrentSet, m_progressForm); });
}

void TTestForm::RandActExecute() {
    PrepareNameDialog(true);
    m_namePreset.caption = tr("Random Exam");
    ExamTitle = tr("Random Exam");
    dtQSet->setFilter(ExamItemsFilter());
    // The minutes are not preset: the dialog keeps what it showed last.
    StartBankExam([this](Table& bank) {
        return PrepareRandomSet(bank, *dtCurrentSet, m_questionCount, m_progressForm);
    });
}

void TTestForm::UserActExecute() {
    // Opened only to test for emptiness; an empty set is closed again and reported.
    dtUserSet->open();
    if (dtUserSet->isEmpty()) {
        dtUserSet->close();
        AppMessageBox::information(tr("User defined question set is empty!"), this);
        return;
    }
    PrepareNameDialog(false);
    m_namePreset.caption = tr("User Exam");
    ExamTitle = tr("User Exam");
    BeginUserExam();
}

void TTestForm::BeginUserExam() {
    m_namePreset.minutes = Options.DefaultTime;
    if (!askCandidate())
        return;
    StartPreparedExam([this] {
        // Opened again inside the preparation, so a failure closes it with the other tables.
        dtUserSet->open();
        return PrepareUserSet(*dtUserSet, *dtCurrentSet, m_progressForm);
    });
    // Notes are kept in the bank, so user items have none.
    NoteButton->hide();
}

void TTestForm::StartTimer() {
    // The clock runs only while testing with the timer option on.
    const bool running = Options.TimerOn && ExamMode == Testing;
    TimeLabel->setVisible(running);
    TimeLabel->setText(FormatTimeSpan(TimeLimit));
    Timer1->setEnabled(running);
    // Every call counts from zero with the full TimeLimit, including a call made because the timer
    // option changed.
    Timer1->Restart();
}

void TTestForm::Timer1Timer() {
    // With TimeLimit 3600, elapsed 3599 shows one second left, and at 3600 the exam expires.
    const qint64 elapsed = Timer1->ElapsedSeconds();
    TimeLabel->setText(FormatTimeSpan(TimeLimit - elapsed));
    if (elapsed >= TimeLimit) {
        // Stopped before the message box, so no further tick reaches TimeExpired while it is open.
        Timer1->Restart();
        Timer1->setEnabled(false);
        TimeExpired();
    }
}

void TTestForm::TimeExpired() {
    const AppMessageBox::Button answer =
        AppMessageBox::show(AppMessageBox::Type::Information,
                            tr("Your time has expired.\rDo you want continue the exam anyway?"),
                            AppMessageBox::No | AppMessageBox::Ok, this);
    // No goes through GradeButtonClick, which in Testing asks for confirmation again. Ok continues
    // with no clock and the time hidden.
    if (answer == AppMessageBox::No)
        GradeButtonClick();
    else
        TimeLabel->hide();
}
