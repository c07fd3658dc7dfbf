#pragma once

#include "core/Clock.h"
#include "core/ItemState.h"

#include <memory>

class TMainForm;
class TTestForm;
class TProgressForm;
class TScoreForm;
class TNameForm;
class TAboutForm;
class TReviewForm;
class TNoteForm;
class TDM;
class TSamplerForm;
class TOptionsForm;
class ItemPrintout;
class TPict1Form;
class TPict2Form;
class TSimForm1;
class TSimForm2;

// Creates every window of the program once, in start-up order, and keeps them until the
// end; the rest of the program reaches them here. Tests create a fresh set per test.
class AppForms {
public:
    AppForms();
    ~AppForms();
    AppForms(const AppForms&) = delete;
    AppForms& operator=(const AppForms&) = delete;

    // The windows, or nothing when the program cannot start; the error box then says why.
    static std::unique_ptr<AppForms> create();
    static AppForms& instance();

    // Every window reads the time and the date from this clock; tests replace it.
    void setClock(const Clock& clock);

    // The responses of the running exam; they outlive every exam.
    ItemStateArray ItemState;

    std::unique_ptr<TMainForm> MainForm;
    std::unique_ptr<TTestForm> TestForm;
    std::unique_ptr<TProgressForm> ProgressForm;
    std::unique_ptr<TScoreForm> ScoreForm;
    std::unique_ptr<TNameForm> NameForm;
    std::unique_ptr<TReviewForm> ReviewForm;
    std::unique_ptr<TNoteForm> NoteForm;
    // The page of Print this item.
    std::unique_ptr<ItemPrintout> ItemReport;
    std::unique_ptr<TOptionsForm> OptionsForm;
    // The sampler's data module: its own handle on the user set.
    std::unique_ptr<TDM> DM;
    std::unique_ptr<TAboutForm> AboutForm;
    std::unique_ptr<TSamplerForm> SamplerForm;
    std::unique_ptr<TPict1Form> Pict1Form;
    std::unique_ptr<TPict2Form> Pict2Form;
    std::unique_ptr<TSimForm1> SimForm1;
    std::unique_ptr<TSimForm2> SimForm2;
};
