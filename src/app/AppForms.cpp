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
#include "platform/store/StoreError.h"
#include "platform/ui/AppMessageBox.h"

#include <QtGlobal>

namespace {
AppForms* current = nullptr;
}

AppForms::AppForms() try {
    Q_ASSERT(!current);
    current = this;
    MainForm = std::make_unique<TMainForm>();
    TestForm = std::make_unique<TTestForm>(ItemState);
    ProgressForm = std::make_unique<TProgressForm>();
    ScoreForm = std::make_unique<TScoreForm>(TestForm.get());
    NameForm = std::make_unique<TNameForm>();
    AboutForm = std::make_unique<TAboutForm>();
    ReviewForm = std::make_unique<TReviewForm>(TestForm.get());
    NoteForm = std::make_unique<TNoteForm>(TestForm.get());
    ItemReport = std::make_unique<ItemPrintout>(TestForm.get());
    MainForm->setObjectName(QStringLiteral("MainForm"));
    TestForm->setObjectName(QStringLiteral("TestForm"));
    ProgressForm->setObjectName(QStringLiteral("ProgressForm"));
    ScoreForm->setObjectName(QStringLiteral("ScoreForm"));
    NameForm->setObjectName(QStringLiteral("NameForm"));
    AboutForm->setObjectName(QStringLiteral("AboutForm"));
    ReviewForm->setObjectName(QStringLiteral("ReviewForm"));
    NoteForm->setObjectName(QStringLiteral("NoteForm"));
    ItemReport->setObjectName(QStringLiteral("ItemReport"));
    TestForm->setDialogs(NameForm.get(), ProgressForm.get(), AboutForm.get());
    TestForm->setScoreDisplay(ScoreForm.get());
    TestForm->setGradingWindows(ReviewForm.get(), NoteForm.get(), ItemReport.get());
} catch (...) {
    current = nullptr;
    throw;
}

AppForms::~AppForms() {
    // Later windows may refer to earlier ones: destroyed in reverse order of creation.
    TestForm->setGradingWindows(nullptr, nullptr, nullptr);
    ItemReport.reset();
    NoteForm.reset();
    ReviewForm.reset();
    AboutForm.reset();
    NameForm.reset();
    ScoreForm.reset();
    ProgressForm.reset();
    TestForm.reset();
    MainForm.reset();
    current = nullptr;
}

std::unique_ptr<AppForms> AppForms::create() {
    try {
        return std::make_unique<AppForms>();
    } catch (const StoreError& error) {
        AppMessageBox::error(error.text());
    }
    return nullptr;
}

void AppForms::setClock(const Clock& clock) {
    TestForm->setClock(clock);
    ScoreForm->setClock(clock);
}

AppForms& AppForms::instance() {
    Q_ASSERT(current);
    return *current;
}
