/*
 * Builds the program's forms over a test folder and answers their dialogs for tests. The
 * constructor points the program folder, current directory and options store at test paths before
 * making the forms, which get a clock reading this object's now and today on each call. Exams
 * start by arming a name-dialog handler and then running a form command.
 */
#include "support/ExamWindow.h"

#include "core/Fields.h"
#include "core/OptionsStore.h"
#include "exam/NameUnit.h"
#include "exam/TestUnit.h"
#include "grading/ScoreUnit.h"
#include "platform/os/ProgramFolder.h"
#include "platform/store/Table.h"
#include "support/ActWhen.h"

#include <QDir>
#include <QPushButton>

// m_settings is declared before m_settingsFile, so its temporary folder exists when the default
// path is taken from it.
ExamWindow::ExamWindow(const QString& folder, const QString& settings)
    : m_settingsFile(settings.isEmpty() ? m_settings.filePath(QStringLiteral("Tarnwick.ini"))
                                        : settings) {
    // The launcher makes the program's folder current: the test folder stands in for it.
    ProgramFolder::setPathForTesting(folder);
    QDir::setCurrent(folder);
    // Set before the forms are made, so they read this file.
    OptionsStore::setPathForTesting(m_settingsFile);
    m_forms = std::make_unique<AppForms>();
    m_forms->setClock(Clock{[this] { return now; }, [this] { return today; }});
    form()->show();
}

ExamWindow::~ExamWindow() {
    form()->CloseCurrentExam();
}

QString ExamWindow::settingsFile() const {
    return m_settingsFile;
}

TTestForm* ExamWindow::form() const {
    return m_forms->TestForm.get();
}

TNameForm* ExamWindow::name() const {
    return m_forms->NameForm.get();
}

TScoreForm* ExamWindow::score() const {
    return m_forms->ScoreForm.get();
}

void ExamWindow::answerNameDialog(bool ok, std::function<void(TNameForm&)> adjust) {
    TNameForm* dialog = name();
    ActWhen(
        dialog, [dialog] { return dialog->isVisible(); },
        [dialog, ok, adjust = std::move(adjust)] {
            if (adjust)
                adjust(*dialog);
            (ok ? dialog->BitBtn1 : dialog->BitBtn2)->click();
        });
}

bool ExamWindow::goToItem(qint64 id) {
    Table& exam = *form()->dtCurrentSet;
    // On a match the cursor stays on that record; otherwise it ends at eof.
    for (exam.first(); !exam.eof(); exam.next())
        if (exam.integer(Field::QOrNumber) == id)
            return true;
    return false;
}

void ExamWindow::startExam(void (TTestForm::*command)(), std::function<void(TNameForm&)> adjust) {
    // Armed first, because the command itself shows the dialog.
    answerNameDialog(true, std::move(adjust));
    (form()->*command)();
}
