// The exam window's options: reading them at creation, the options dialog and the
// calculator button.

#include "core/OptionsStore.h"
#include "exam/TestUnit.h"
#include "items/ItemArea.h"
#include "items/LPositionsUnit.h"
#include "options/DisplayFonts.h"
#include "options/OptionsUnit.h"
#include "platform/os/Programs.h"
#include "platform/store/Table.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/RunButton.h"

#include <QFileInfo>
#include <QPushButton>
#include <QScrollArea>

RunButton* TTestForm::CalcButton() const {
    return Item->CalcButton;
}

void TTestForm::setOptionsForm(TOptionsForm* optionsForm) {
    if (m_optionsForm)
        disconnect(m_optionsForm, nullptr, this, nullptr);
    m_optionsForm = optionsForm;
    if (m_optionsForm)
        connect(m_optionsForm, &TOptionsForm::fontChanged, this,
                [this] { ErrorGuard::run([this] { DisplayFontChanged(); }); });
}

void TTestForm::LoadOptions() {
    Options = OptionsStore::read(Programs::DefaultCalculatorPath());
    ApplyDisplayFont(Item->QText, Options.question);
    ApplyDisplayFont(ScrollBox1, Options.answers);
    ApplyDisplayFont(Item->ExpText, Options.explanation);
    // What the controls show is what a later OK stores: the design face where none was named.
    Options.question = DisplayFontOf(Item->QText);
    Options.answers = DisplayFontOf(ScrollBox1);
    Options.explanation = DisplayFontOf(Item->ExpText);
}

void TTestForm::SetUpCalculator() {
    if (!QFileInfo::exists(Options.CalcPath)) {
        // Off for this run; the next OK of the options dialog stores it so.
        CalcButton()->hide();
        Options.ShowCalcBtn = false;
        return;
    }
    CalcButton()->setCommandLine(Options.CalcPath);
    CalcButton()->setVisible(Options.ShowCalcBtn);
}

void TTestForm::DisplayFontChanged() {
    Options.question = DisplayFontOf(Item->QText);
    Options.answers = DisplayFontOf(ScrollBox1);
    Options.explanation = DisplayFontOf(Item->ExpText);
    // The texts wrap anew in the new font, as after a resize.
    if (dtCurrentSet->isOpen() && ExamMode != NoExam)
        LayoutItem(*Item, *dtCurrentSet, currentItemState(), MarkBox);
}

void TTestForm::Preferences1Click() {
    if (!m_optionsForm)
        return;
    const OptionsChoice preset{Options.ShowLearnBtn, Options.TimerOn, Options.ShowCalcBtn,
                               Options.DefaultTime, Options.CalcPath};
    const std::optional<OptionsChoice> chosen =
        m_optionsForm->ask(preset, {Item->QText, ScrollBox1, Item->ExpText});
    if (!chosen)
        return;
    if (chosen->ShowLearnBtn != Options.ShowLearnBtn) {
        Options.ShowLearnBtn = chosen->ShowLearnBtn;
        LearnButton->setVisible(Options.ShowLearnBtn);
    }
    if (chosen->TimerOn != Options.TimerOn) {
        Options.TimerOn = chosen->TimerOn;
        StartTimer();
    }
    if (chosen->ShowCalcBtn != Options.ShowCalcBtn) {
        Options.ShowCalcBtn = chosen->ShowCalcBtn;
        CalcButton()->setVisible(Options.ShowCalcBtn);
    }
    Options.DefaultTime = chosen->DefaultTime;
    if (chosen->CalcPath != Options.CalcPath) {
        Options.CalcPath = chosen->CalcPath;
        // A refused path is reported and still kept and stored; the button keeps its program.
        ErrorGuard::run([this] { CalcButton()->setCommandLine(Options.CalcPath); });
    }
    OptionsStore::write(Options);
}
