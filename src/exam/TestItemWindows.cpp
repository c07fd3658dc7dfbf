// The exam window's item windows: the exhibits and the simulations.

#include "core/ExhibitTexts.h"
#include "core/Fields.h"
#include "exam/TestUnit.h"
#include "items/PictUnit1.h"
#include "items/PictUnit2.h"
#include "items/SimUnit1.h"
#include "items/SimUnit2.h"
#include "platform/os/DataFolders.h"
#include "platform/ui/AppMessageBox.h"

#include <QDir>

void TTestForm::setExhibits(TPict1Form* pict1Form, TPict2Form* pict2Form) {
    m_pict1Form = pict1Form;
    m_pict2Form = pict2Form;
}

void TTestForm::setSimulations(TSimForm1* simForm1, TSimForm2* simForm2) {
    m_simForm1 = simForm1;
    m_simForm2 = simForm2;
}

void TTestForm::ExhBtnAClick() {
    ShowExhibit(Field::Pict1, m_pict1Form);
}

void TTestForm::ExhBtnBClick() {
    ShowExhibit(Field::Pict2, m_pict2Form);
}

void TTestForm::ShowExhibit(const QString& field, ExhibitForm* window) {
    if (!window || !dtCurrentSet->isOpen())
        return;
    // Relative names belong to the folder of the pictures that came with the program (the
    // program's folder when it runs portable), whatever the current folder is by now.
    const QString name = dtCurrentSet->text(field);
    // The texts are the bank's, which stays open while its exam runs; a user exam has no
    // pictures.
    const QString text = dtQSet->isOpen() ? ExhibitTexts::read(*dtQSet).value(name) : QString();
    window->LoadPicture(QDir(DataFolders::picturesFolder()).filePath(name), text);
    window->ShowModal();
}

void TTestForm::SPButtonClick() {
    if (!dtCurrentSet->isOpen())
        return;
    // Exact names: any other Q_SIM, "sim1" included, opens nothing.
    const QString kind = dtCurrentSet->text(Field::QSim);
    SimulationForm* window = nullptr;
    if (kind == u"SIM2")
        window = m_simForm2;
    else if (kind == u"SIM1")
        window = m_simForm1;

    if (ExamMode != Testing) {
        // Review shows the arrangement left in the exam and records nothing.
        if (window)
            window->ShowModal();
        return;
    }
    if (window) {
        const int item = dtCurrentSet->recNo();
        const bool confirmed = window->ShowModal() == mrOk;
        // The clock runs on while the window is open, and its expiry may have graded or
        // closed the exam: the attempt then counts for nothing.
        if (ExamMode != Testing || !dtCurrentSet->isOpen() || dtCurrentSet->recNo() != item)
            return;
        if (ItemState* state = currentItemState()) {
            const bool right = confirmed && window->RightArrangement();
            state->Choice6 = right;
            state->Choice5 = confirmed && !right;
        }
        AppMessageBox::information(confirmed ? tr("Your response has been saved.")
                                             : tr("Your response is not complete."),
                                   this);
    }
    CheckAnswer();
}

void TTestForm::ResetSimulations() {
    if (m_simForm2)
        m_simForm2->ResetArrangement();
    if (m_simForm1)
        m_simForm1->ResetArrangement();
}
