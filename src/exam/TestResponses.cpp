// The exam window's response capture: choices, the mark and Learn Now.

#include "exam/TestUnit.h"

#include "core/ExamSource.h"
#include "items/ItemArea.h"
#include "items/LPositionsUnit.h"

#include <QCheckBox>
#include <QRadioButton>

// Maps the 1-based record number to the array: record 3 is m_itemState[2]. It returns null with
// the set closed or the record out of range.
ItemState* TTestForm::currentItemState() {
    if (!dtCurrentSet->isOpen())
        return nullptr;
    const int r = dtCurrentSet->recNo();
    if (r < 1 || r > int(m_itemState.size()))
        return nullptr;
    return &m_itemState[std::size_t(r - 1)];
}

void TTestForm::ALabelClick(int choice) {
    // A shown radio button means a single-answer item; otherwise the check box is toggled.
    if (!Item->RadioButton[choice]->isHidden())
        Item->RadioButton[choice]->setChecked(true);
    else
        Item->CheckBox[choice]->toggle();
}

void TTestForm::RadioButton1Click() {
    RadioChoicesChanged();
}

void TTestForm::RadioChoicesChanged() {
    ItemState* state = currentItemState();
    if (!state || ExamMode == NoExam)
        return;
    // In review a click is undone by restoring the recorded choices.
    if (ExamMode == Reviewing) {
        // The recorded response is frozen: show it again.
        bool states[6];
        for (int n = 0; n < 6; ++n)
            states[n] = state->choice(n);
        Item->setRadioStates(states);
        return;
    }
    // All six are read, since checking one radio button clears the others.
    for (int n = 0; n < 6; ++n)
        state->choice(n) = Item->RadioButton[n]->isChecked();
    CheckAnswer();
}

void TTestForm::CheckBoxClick(int choice) {
    ItemState* state = currentItemState();
    if (!state || ExamMode == NoExam)
        return;
    if (ExamMode == Reviewing) {
        Item->CheckBox[choice]->setChecked(state->choice(choice));
        return;
    }
    state->choice(choice) = Item->CheckBox[choice]->isChecked();
    CheckAnswer();
}

void TTestForm::MarkBoxClick() {
    if (ItemState* state = currentItemState())
        state->Marked = MarkBox->isChecked();
}

// Correct is recomputed against the current record's key after each change.
void TTestForm::CheckAnswer() {
    ItemState* state = currentItemState();
    if (!state)
        return;
    bool key[6];
    ReadKey(*dtCurrentSet, key);
    state->Correct = MatchesKey(*state, key);
}

void TTestForm::LearnButtonClick() {
    ShowAnswer(*Item, *dtCurrentSet);
}
