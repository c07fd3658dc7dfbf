// Runs the program's windows over a folder and saves, over and over, one kind of data through
// the candidate's own controls, until it is killed. Before each save it prints what it is
// about to write ("try ..."), and once the window has told the candidate the save is done it
// prints "ack ...", flushed: whatever was acknowledged must survive a kill at any moment.
//
//   tarnwick-save-driver note|prepare|sampler|empty|once|sampleronce|emptyonce|held FOLDER SEED
//
// "once" starts one exam and ends, "sampleronce" saves one item in the sampler and ends,
// "emptyonce" empties the user set once and ends: a second copy of the program beside a first
// one. "held" keeps the sampler open and saves or empties only when told on standard input.
//
// A new kind of save is one more entry in `drivers` and one more checker in
// tst_kill_during_save.

#include "core/Fields.h"
#include "exam/TestUnit.h"
#include "grading/NoteUnit.h"
#include "platform/store/Table.h"
#include "platform/ui/AppMessageBox.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/OutlinedLabel.h"
#include "sampler/Rep1Unit.h"
#include "sampler/SamplerUnit.h"
#include "support/ActWhen.h"
#include "support/ExamWindow.h"
#include "support/OwnItemTyping.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <iostream>
#include <map>
#include <random>

namespace {

void say(const QString& line) {
    std::cout << line.toStdString() << std::endl; // endl flushes: the line is out before more
}

// The one message box a driver expects, answered OK without being reported.
QString& expectedBox() {
    static QString text;
    return text;
}

// Saves notes on random items of a running exam through the note window's Save Note.
void saveNotes(ExamWindow& window, std::mt19937& random) {
    TTestForm* form = window.form();
    window.startExam(&TTestForm::AllQActExecute);
    if (form->ExamMode != TTestForm::Testing)
        return;
    TNoteForm& note = *window.forms().NoteForm;
    say(QStringLiteral("ready"));
    for (int n = 1;; ++n) {
        form->GoToItem(std::uniform_int_distribution<int>(1, form->LastRecNo)(random));
        const qint64 id = form->dtCurrentSet->integer(Field::QOrNumber);
        const QString text = QStringLiteral("note-%1-on-%2").arg(n).arg(id);
        say(QStringLiteral("try note %1 %2").arg(id).arg(text));
        bool saved = false;
        ActWhen(
            &note, [&note] { return note.isVisible(); },
            [&] {
                note.DBMemo1->setPlainText(text);
                note.SaveButton->click();
                // The candidate sees the save done: Save Note is disabled again.
                saved = !note.SaveButton->isEnabled();
                note.close();
            });
        form->NoteButton->click();
        if (saved)
            say(QStringLiteral("ack note %1 %2").arg(id).arg(text));
    }
}

// Starts exams, one after the other, through the exam commands and their name dialog.
void prepareExams(ExamWindow& window, std::mt19937& random) {
    TTestForm* form = window.form();
    say(QStringLiteral("ready"));
    for (;;) {
        const int exam = std::uniform_int_distribution<int>(0, 6)(random); // 0: All Questions
        say(QStringLiteral("try exam %1").arg(exam));
        window.answerNameDialog(true);
        (exam == 0 ? form->AllQAct : form->Action[exam - 1])->trigger();
        if (form->ExamMode != TTestForm::Testing)
            continue;
        // Started: the candidate sees item 1 of the exam.
        QStringList ids;
        Table& items = *form->dtCurrentSet;
        for (items.first(); !items.eof(); items.next())
            ids << QString::number(items.integer(Field::QOrNumber));
        items.first();
        say(QStringLiteral("ack exam %1 %2").arg(exam).arg(ids.join(u',')));
        form->CloseCurrentExam();
    }
}

// The sampler opened as the launcher opens it, on the exam window's session.
TSamplerForm* openSampler(ExamWindow& window) {
    window.form()->hide();
    TSamplerForm* sampler = window.forms().SamplerForm.get();
    sampler->OpenSet();
    sampler->show();
    return sampler;
}

// One new item through Add, the typed text and Save; acknowledged once the window shows it
// stored: " Saved" in the status bar and the item commands back.
void saveSamplerItem(TSamplerForm* sampler, int n, const QString& prefix = QStringLiteral("own")) {
    const QString text = QStringLiteral("%1-item-%2").arg(prefix).arg(n);
    say(QStringLiteral("try item ") + text);
    sampler->AddBtn->click();
    typeAnswerableItem(sampler, text);
    sampler->SaveBtn->click();
    if (sampler->StatusPanel[3]->text() == QStringLiteral(" Saved") &&
        sampler->AddAct->isEnabled() && !sampler->SaveBtn->isEnabled())
        say(QStringLiteral("ack item ") + text);
}

// Saves items of the candidate's own, one after the other.
void saveSamplerItems(ExamWindow& window, std::mt19937&) {
    TSamplerForm* sampler = openSampler(window);
    say(QStringLiteral("ready"));
    for (int n = 1;; ++n)
        saveSamplerItem(sampler, n);
}

const QString emptyConfirmation =
    QStringLiteral("This action will erase all items in this question set!\rAre you sure?");

// "Empty question set", confirmed; true once the window shows the empty set.
bool emptySet(ExamWindow& window, TSamplerForm* sampler) {
    say(QStringLiteral("try empty"));
    sampler->EmptyAct->trigger();
    const Table& set = *window.forms().DM->dtUserSet;
    return set.isOpen() && set.isEmpty() &&
           sampler->HeadLabel->text() == QStringLiteral("The question set is empty");
}

// Saves a few items, then empties the set through "Empty question set", confirmed; over and
// over. The emptying is acknowledged once the window shows the empty set.
void emptySampler(ExamWindow& window, std::mt19937& random) {
    TSamplerForm* sampler = openSampler(window);
    expectedBox() = emptyConfirmation;
    say(QStringLiteral("ready"));
    for (int n = 1;;) {
        for (int count = std::uniform_int_distribution<int>(0, 4)(random); count > 0; --count)
            saveSamplerItem(sampler, n++);
        if (emptySet(window, sampler))
            say(QStringLiteral("ack empty"));
    }
}

// One item saved in the sampler, as a second copy started beside a running one would try.
void saveSamplerOnce(ExamWindow& window, std::mt19937&) {
    // As the launcher opens it: a set that cannot be opened gives the error box.
    TSamplerForm* sampler = nullptr;
    ErrorGuard::run([&] { sampler = openSampler(window); });
    if (sampler)
        saveSamplerItem(sampler, 1, QStringLiteral("second"));
    say(QStringLiteral("done"));
}

// "Empty question set" confirmed once, as a second copy started beside a running one would try.
void emptySamplerOnce(ExamWindow& window, std::mt19937&) {
    TSamplerForm* sampler = nullptr;
    ErrorGuard::run([&] { sampler = openSampler(window); });
    if (sampler) {
        expectedBox() = emptyConfirmation;
        if (emptySet(window, sampler))
            say(QStringLiteral("ack empty"));
    }
    say(QStringLiteral("done"));
}

// The sampler kept open at a candidate's pace: it saves one item, or empties the set, only
// when told so on standard input ("save", "empty"), and ends when the input ends.
void holdSampler(ExamWindow& window, std::mt19937&) {
    TSamplerForm* sampler = openSampler(window);
    expectedBox() = emptyConfirmation;
    say(QStringLiteral("ready"));
    std::string line;
    for (int n = 1; std::getline(std::cin, line);) {
        if (line == "save")
            saveSamplerItem(sampler, n++);
        else if (line == "empty" && emptySet(window, sampler))
            say(QStringLiteral("ack empty"));
        say(QStringLiteral("idle"));
    }
}

// One exam start, as a second copy of the program started beside a running one would try.
void startOnce(ExamWindow& window, std::mt19937&) {
    TTestForm* form = window.form();
    window.answerNameDialog(true);
    form->AllQAct->trigger();
    if (form->ExamMode == TTestForm::Testing)
        say(QStringLiteral("ack exam 0 %1").arg(form->LastRecNo));
    say(QStringLiteral("done"));
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::map<std::string, std::function<void(ExamWindow&, std::mt19937&)>> drivers = {
        {"note", saveNotes},
        {"prepare", prepareExams},
        {"sampler", saveSamplerItems},
        {"empty", emptySampler},
        {"once", startOnce},
        {"sampleronce", saveSamplerOnce},
        {"emptyonce", emptySamplerOnce},
        {"held", holdSampler},
    };
    if (argc != 4 || !drivers.count(argv[1])) {
        std::cerr << "usage: tarnwick-save-driver "
                     "note|prepare|sampler|empty|once|sampleronce|emptyonce|held FOLDER SEED\n";
        return 2;
    }
    // An error box is answered and reported; the saves go on.
    AppMessageBox::setTestHook([](const AppMessageBox::Record& record) {
        if (record.text == expectedBox())
            return AppMessageBox::Ok;
        say(QStringLiteral("box ") + QString(record.text).replace(u'\r', u' '));
        return AppMessageBox::defaultButton(record.buttons);
    });
    ExamWindow window(QString::fromLocal8Bit(argv[2]));
    std::mt19937 random(std::uint32_t(QByteArray(argv[3]).toULong()));
    drivers.at(argv[1])(window, random);
    // Only a failed exam start ends a saving driver.
    const std::string kind = argv[1];
    return kind == "once" || kind == "sampleronce" || kind == "emptyonce" || kind == "held" ? 0 : 1;
}
