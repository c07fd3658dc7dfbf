/*
 * Builds every window of the program in a fixed order, wires them to each other and publishes the
 * set through one file-level pointer that instance() returns. The constructor creates each window
 * after the ones it is handed: TestForm comes before the score, review, note and printout windows,
 * and DM comes before the sampler. It then gives the test window its dialogs and the other windows
 * it works with. The destructor tears the set down in reverse order. create() turns an AppError
 * raised during construction into an error box and a null result.
 */
#include "app/AppForms.h"

#include "app/MainUnit.h"
#include "exam/AboutUnit.h"
#include "exam/NameUnit.h"
#include "exam/ProgressUnit.h"
#include "exam/TestUnit.h"
#include "grading/ItemPrintout.h"
#include "grading/NoteUnit.h"
#include "grading/ReviewUnit.h"
#include "grading/ScoreUnit.h"
#include "items/PictUnit1.h"
#include "items/PictUnit2.h"
#include "items/SimUnit1.h"
#include "items/SimUnit2.h"
#include "options/OptionsUnit.h"
#include "platform/os/AppError.h"
#include "platform/ui/AppMessageBox.h"
#include "sampler/Rep1Unit.h"
#include "sampler/SamplerUnit.h"

#include <QtGlobal>

namespace {
// Set by the constructor and cleared both on a failed construction and at the end of the
// destructor, so at most one set is reachable at a time.
AppForms* current = nullptr;
}

// A function-try-block: if any window's constructor throws, the members already built are
// destroyed and the pointer is reset before the exception moves on to create(). A later attempt
// therefore does not trip the assertion, and instance() never returns a half-built set.
AppForms::AppForms() try {
    Q_ASSERT(!current);
    current = this;
    MainForm = std::make_unique<TMainForm>();
    // ItemState is declared before the window pointers in the header, so it is built before
    // TestForm receives it and is destroyed only after every window.
    TestForm = std::make_unique<TTestForm>(ItemState);
    ProgressForm = std::make_unique<TProgressForm>();
    ScoreForm = std::make_unique<TScoreForm>(TestForm.get());
    NameForm = std::make_unique<TNameForm>();
    ReviewForm = std::make_unique<TReviewForm>(TestForm.get());
    // The note window is built on two of TestForm's data sets, so it can only come after TestForm.
    NoteForm = std::make_unique<TNoteForm>(TestForm->dtCurrentSet, TestForm->dtQSet);
    ItemReport = std::make_unique<ItemPrintout>(TestForm.get());
    OptionsForm = std::make_unique<TOptionsForm>();
    // DM is built on a member of TestForm, and SamplerForm on DM; the order of these lines follows
    // those dependencies.
    DM = std::make_unique<TDM>(TestForm->Mirelle);
    AboutForm = std::make_unique<TAboutForm>();
    SamplerForm = std::make_unique<TSamplerForm>(DM.get());
    Pict1Form = std::make_unique<TPict1Form>();
    Pict2Form = std::make_unique<TPict2Form>();
    SimForm1 = std::make_unique<TSimForm1>();
    SimForm2 = std::make_unique<TSimForm2>();
    MainForm->setObjectName(QStringLiteral("MainForm"));
    TestForm->setObjectName(QStringLiteral("TestForm"));
    ProgressForm->setObjectName(QStringLiteral("ProgressForm"));
    ScoreForm->setObjectName(QStringLiteral("ScoreForm"));
    NameForm->setObjectName(QStringLiteral("NameForm"));
    ReviewForm->setObjectName(QStringLiteral("ReviewForm"));
    NoteForm->setObjectName(QStringLiteral("NoteForm"));
    ItemReport->setObjectName(QStringLiteral("ItemReport"));
    OptionsForm->setObjectName(QStringLiteral("OptionsForm"));
    DM->setObjectName(QStringLiteral("DM"));
    AboutForm->setObjectName(QStringLiteral("AboutForm"));
    SamplerForm->setObjectName(QStringLiteral("SamplerForm"));
    Pict1Form->setObjectName(QStringLiteral("Pict1Form"));
    Pict2Form->setObjectName(QStringLiteral("Pict2Form"));
    SimForm1->setObjectName(QStringLiteral("SimForm1"));
    SimForm2->setObjectName(QStringLiteral("SimForm2"));
    // Wiring happens only once every window exists, because each setter receives windows created
    // later than TestForm.
    TestForm->setDialogs(NameForm.get(), ProgressForm.get(), AboutForm.get());
    TestForm->setScoreDisplay(ScoreForm.get());
    TestForm->setOptionsForm(OptionsForm.get());
    TestForm->setExhibits(Pict1Form.get(), Pict2Form.get());
    TestForm->setSimulations(SimForm1.get(), SimForm2.get());
    TestForm->setGradingWindows(ReviewForm.get(), NoteForm.get(), ItemReport.get());
    SamplerForm->setAboutBox(AboutForm.get());
} catch (...) {
    current = nullptr;
    throw;
}

// Before the options and grading windows go, TestForm's pointers to them are set to null, since
// TestForm outlives them until near the end.
AppForms::~AppForms() {
    // Later windows may refer to earlier ones: destroyed in reverse order of creation.
    SimForm2.reset();
    SimForm1.reset();
    Pict2Form.reset();
    Pict1Form.reset();
    SamplerForm.reset();
    AboutForm.reset();
    DM.reset();
    TestForm->setOptionsForm(nullptr);
    OptionsForm.reset();
    TestForm->setGradingWindows(nullptr, nullptr, nullptr);
    ItemReport.reset();
    NoteForm.reset();
    ReviewForm.reset();
    NameForm.reset();
    ScoreForm.reset();
    ProgressForm.reset();
    TestForm.reset();
    MainForm.reset();
    // Cleared last, so instance() still works while the windows are being destroyed.
    current = nullptr;
}

// Only AppError is caught and turned into a message box with a null result; any other exception
// passes to the caller.
std::unique_ptr<AppForms> AppForms::create() {
    try {
        return std::make_unique<AppForms>();
    } catch (const AppError& error) {
        AppMessageBox::error(error.text());
    }
    return nullptr;
}

// Only the test and score windows take a clock; the call forwards the same one to both.
void AppForms::setClock(const Clock& clock) {
    TestForm->setClock(clock);
    ScoreForm->setClock(clock);
}

AppForms& AppForms::instance() {
    Q_ASSERT(current);
    return *current;
}
