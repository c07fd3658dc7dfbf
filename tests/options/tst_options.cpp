/*
 * Qt Test suite for the options dialog of the exam window: fonts, the Learn Now and calculator
 * buttons, the timer and the calculator path, both in the window and in the INI store. Each test
 * gets a fresh INI path from init and builds an ExamWindow over the question bank that
 * initTestCase writes into a temporary folder. runOptions opens the dialog through the menu
 * action. Its callback runs once the dialog is visible and then presses OK or closes it. The
 * checks then read the window's controls and the raw INI values through stored. Nested modal
 * dialogs (font, file) are answered by further ActWhen callbacks armed before the click that opens
 * them.
 */
#include "app/Startup.h"
#include "core/OptionsStore.h"
#include "exam/NameUnit.h"
#include "exam/TestUnit.h"
#include "items/ItemArea.h"
#include "options/OptionsUnit.h"
#include "platform/ui/OutlinedLabel.h"
#include "platform/ui/RunButton.h"
#include "platform/ui/SpinEdit.h"
#include "support/ActWhen.h"
#include "support/ExamWindow.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestBank.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Creates or truncates the file, writes the content and returns the path. If the open fails it
// returns an empty string, so later comparisons against a real path fail instead of using a file
// that was never written.
QString writeScript(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(content);
    // Owner read, write and execute only. The execute bit is what separates these scripts, which
    // are accepted as calculators, from the empty text files that the refusal tests expect to be
    // reported.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The WindowText role is the colour these tests treat as a control's text colour throughout.
QColor textColor(const QWidget* widget) {
    return widget->palette().color(QPalette::WindowText);
}

} // namespace

// One test object for the whole run. The temporary folders live as long as it does, while the
// window and its dialog pointers are rebuilt per test.
class OptionsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    QTemporaryDir m_settingsDir;
    // Current INI path. It is renamed by each init and pointed at a folder by unwritableStore.
    QString m_settings;
    // Counter that makes each settings file name unique within the run.
    int m_files = 0;
    // The PATH the run started with, restored by cleanupTestCase.
    QByteArray m_path;
    // Owns the exam window. Resetting it destroys the form and the options dialog that m_form and
    // m_dialog point into.
    std::unique_ptr<ExamWindow> m_window;
    // Raw pointer into m_window, valid only until the next openWindow or cleanup.
    TTestForm* m_form = nullptr;
    TOptionsForm* m_dialog = nullptr;

    // The previous window is destroyed before the next is built, so only one exists at a time and
    // the cached pointers always come from the current one.
    void openWindow() {
        m_window.reset();
        m_window = std::make_unique<ExamWindow>(m_folder.path(), m_settings);
        m_form = m_window->form();
        m_dialog = m_window->forms().OptionsForm.get();
    }

    // Writes the group header followed by the given lines, each of which must end in a newline. A
    // failed open is recorded by QVERIFY, which returns from this helper only.
    void writeSettings(const QByteArray& lines) {
        QFile file(m_settings);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Options]\n" + lines);
    }

    // A new QSettings reader on every call, so it sees what OK has just written. A missing key
    // reads as an empty string.
    QString stored(const char* name) {
        QSettings raw(m_settings, QSettings::IniFormat);
        return raw.value(QStringLiteral("Options/") + QLatin1String(name)).toString();
    }

    // Runs the options dialog of the menu; `act` works it, then OK or the close box.
    void runOptions(std::function<void(TOptionsForm&)> act, bool ok) {
        // Copied so the lambda does not capture this.
        TOptionsForm* dialog = m_dialog;
        // Armed before the trigger because trigger() returns only after the dialog is gone, as the
        // check after it expects.
        ActWhen(
            dialog, [dialog] { return dialog->isVisible(); },
            [dialog, ok, act = std::move(act)] {
                // An empty act, as passed by tests that only want the defaults stored, just
                // presses OK or closes.
                if (act)
                    act(*dialog);
                if (ok)
                    dialog->OKButton->click();
                else
                    dialog->close();
            });
        m_form->OptionsItem->trigger();
        // Holds whether OK or the close box was used; either way the dialog must be hidden again.
        QVERIFY(!m_dialog->isVisible());
    }

    // Presses "Change Font" and answers the font dialog with `font` and the colour `color`.
    static void changeFont(TOptionsForm& dialog, int entry, const QFont& font,
                           const QString& color) {
        // The row picks which of the fonts the font dialog edits and stores.
        dialog.FontList->setCurrentRow(entry);
        // Same pattern as runOptions: the font dialog is modal, so the answer must be waiting
        // before ChangeFontButton is clicked.
        ActWhen(
            &dialog,
            [] { return qobject_cast<QFontDialog*>(QApplication::activeModalWidget()) != nullptr; },
            [font, color] {
                auto* fonts = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
                fonts->setCurrentFont(font);
                // The colour comes from a combo box named ColorBox among the font dialog's
                // children, chosen by its text, such as "Red" or "Navy".
                auto* colors = fonts->findChild<QComboBox*>(QStringLiteral("ColorBox"));
                colors->setCurrentIndex(colors->findText(color));
                fonts->accept();
            });
        dialog.ChangeFontButton->click();
    }

private slots:
    // Runs once before all tests. The bank written here is what every window in openWindow loads.
    void initTestCase() {
        Startup::substituteFonts();
        // No desktop calculator on this PATH: the first-run path names no file.
        m_path = qgetenv("PATH");
        qputenv("PATH", m_folder.path().toUtf8());
        QVector<BankItem> items = TestBank::items(4, {1});
        items[0].picture1 = QStringLiteral("one.bmp");
        // Written into m_folder, the folder each ExamWindow is opened on.
        TestBank::writeTables(m_folder.path(), items);
    }
    // Restores the PATH saved in initTestCase.
    void cleanupTestCase() { qputenv("PATH", m_path); }
    void init() {
        // A new name each time: QSettings keeps what it read of a file and may not notice a
        // rewrite of the same size within the same moment.
        m_settings = m_settingsDir.filePath(QStringLiteral("Tarnwick-%1.ini").arg(++m_files));
    }
    // Destroys the window after each test, before the next init changes m_settings.
    void cleanup() { m_window.reset(); }

    // No settings file exists, so every value comes from the built-in defaults.
    void firstRun() {
        openWindow();
        ItemArea& item = *m_form->Item;
        for (QWidget* control :
             {static_cast<QWidget*>(item.QText), static_cast<QWidget*>(m_form->ScrollBox1),
              static_cast<QWidget*>(item.ExpText)}) {
            QCOMPARE(control->font().family(), QStringLiteral("MS Sans Serif"));
            QCOMPARE(control->font().pointSize(), 10);
            QVERIFY(!control->font().bold() && !control->font().italic());
        }
        // Question and answer text default to black; the explanation defaults to (0, 0, 128).
        QCOMPARE(textColor(item.QText), QColor(Qt::black));
        QCOMPARE(textColor(item.ALabel[0]), QColor(Qt::black));
        QCOMPARE(textColor(item.ExpText), QColor(0, 0, 128));
        QVERIFY(m_form->LearnButton->isHidden());
        // Stays hidden because ShowCalcBtn defaults to off.
        QVERIFY(item.CalcButton->isHidden());
        QVERIFY(!m_form->Options.ShowCalcBtn);
        QVERIFY(m_form->Options.TimerOn);
        QCOMPARE(m_form->Options.DefaultTime, 90);
        QCOMPARE(m_form->Options.CalcPath, QString()); // no calculator on the PATH
        // Opening the window reads the store but does not create it.
        QVERIFY(!QFile::exists(m_settings));

        // OK writes all twenty, the calculator off as this run found it.
        runOptions({}, true);
        QSettings raw(m_settings, QSettings::IniFormat);
        raw.beginGroup(QStringLiteral("Options"));
        // Every option is written, not just those that differ from the defaults.
        QCOMPARE(raw.childKeys().size(), 20);
        QCOMPARE(stored("ShowCalcBtn"), QStringLiteral("0"));
        QCOMPARE(stored("QFontName"), QStringLiteral("MS Sans Serif"));
        QCOMPARE(stored("AFontSize"), QStringLiteral("10"));
        // The explanation colour (0, 0, 128) as the store keeps it. boldAndUnderlineStoredAsBold
        // reads the same integer back as that colour.
        QCOMPARE(stored("EXPFontColor"), QStringLiteral("8388608"));
        QCOMPARE(stored("TimerOn"), QStringLiteral("1"));
        QCOMPARE(stored("DefaultTime"), QStringLiteral("90"));
        QCOMPARE(stored("CalcPath"), QString());
    }

    void storedOptionsAtStartUp() {
        // Mixes valid and invalid values. AFontItalic=3 and TimerOn=2 count as on, EXPFontSize=abc
        // falls back to 10, and keys that are absent keep their defaults.
        writeSettings("QFontName=DejaVu Serif\nQFontSize=14\nQFontColor=255\nQFontBold=1\n"
                      "AFontName=DejaVu Sans\nAFontSize=16\nAFontItalic=3\nAFontColor=32768\n"
                      "EXPFontSize=abc\nEXPFontBold=1\nShowLearnBtn=1\nTimerOn=2\n"
                      "DefaultTime=9000\n");
        openWindow();
        ItemArea& item = *m_form->Item;
        QCOMPARE(item.QText->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(item.QText->font().pointSize(), 14);
        QVERIFY(item.QText->font().bold());
        // The stored integer 255 is read as red (255, 0, 0); 32768 below becomes (0, 128, 0).
        QCOMPARE(textColor(item.QText), QColor(255, 0, 0));
        // The answer font reaches every control of the area without a font of its own.
        for (QWidget* control :
             {static_cast<QWidget*>(item.ALabel[0]), static_cast<QWidget*>(item.RadioButton[0]),
              static_cast<QWidget*>(item.CheckBox[5]), static_cast<QWidget*>(item.ExhBtnA),
              static_cast<QWidget*>(item.SPButton)}) {
            QCOMPARE(control->font().family(), QStringLiteral("DejaVu Sans"));
            QCOMPARE(control->font().pointSize(), 16);
            QVERIFY(control->font().italic());
        }
        QCOMPARE(textColor(item.ALabel[2]), QColor(0, 128, 0));
        // The unreadable size gives 10 while EXPFontBold still applies.
        QCOMPARE(item.ExpText->font().pointSize(), 10);
        QVERIFY(item.ExpText->font().bold());
        QCOMPARE(item.ExpText->font().family(), QStringLiteral("MS Sans Serif"));
        QVERIFY(m_form->Options.TimerOn);

        // 9000 minutes preset the name dialog, which goes to 600 only.
        int shown = 0;
        m_window->startExam(&TTestForm::Action1Execute,
                            [&](TNameForm& dialog) { shown = dialog.SpinEdit1->value(); });
        // The stored 9000 is kept in Options, but the name dialog's spin edit stops at 600.
        QCOMPARE(shown, 600);
        QVERIFY(m_form->LearnButton->isVisible());
        QVERIFY(m_form->TimeLabel->isVisible());
        // 600 minutes shown as hours, minutes and seconds.
        QCOMPARE(m_form->TimeLabel->text(), QStringLiteral("10:00:00"));
        // The large answer font is what the choices were measured in.
        QVERIFY(item.ALabel[0]->height() >= QFontMetrics(item.ALabel[0]->font()).height());
    }

    // Values are gathered inside the callback and compared after runOptions. A failing QCOMPARE
    // inside the lambda would return from it before the dialog was closed.
    void theDialog() {
        openWindow();
        QString title, tabs, texts, example, answersExample;
        QSize size;
        bool ok = false;
        runOptions(
            [&](TOptionsForm& d) {
                title = d.windowTitle();
                size = d.size();
                for (int i = 0; i < d.PageControl1->count(); ++i)
                    tabs += d.PageControl1->tabText(i) + u'|';
                for (QWidget* w : std::initializer_list<QWidget*>{
                         d.FontsGroup, d.LearnGroup, d.LearnShow, d.LearnHide, d.CalcGroup,
                         d.CalcShow, d.CalcHide, d.PathLabel, d.TimerGroup, d.TimerOnButton,
                         d.TimerOffButton, d.TimeLabel, d.ChangeFontButton, d.OKButton}) {
                    // Group boxes show a title, labels show text, and the rest of the listed
                    // widgets are buttons.
                    if (auto* g = qobject_cast<QGroupBox*>(w))
                        texts += g->title() + u'|';
                    else if (auto* l = qobject_cast<QLabel*>(w))
                        texts += l->text() + u'|';
                    else
                        texts += qobject_cast<QAbstractButton*>(w)->text() + u'|';
                }
                example = d.ExamplePanel->text() + u'/' + d.ExamplePanel->font().family();
                // Selecting the Answers row switches the example text from "Question" to
                // "Answers".
                d.FontList->setCurrentRow(TOptionsForm::Answers);
                answersExample = d.ExamplePanel->text();
                // All the initial states are folded into one flag, so a single check after the
                // dialog closes covers them.
                ok = d.PageControl1->currentIndex() == 0 && d.LearnHide->isChecked() &&
                     d.TimerOnButton->isChecked() && d.CalcHide->isChecked() &&
                     d.TimeEdit->value() == 90 && d.TimeEdit->minimum() == 1 &&
                     d.TimeEdit->maximum() == 9000 && d.PathEdit->text().isEmpty() &&
                     d.OKButton->isDefault();
                // Leaves the dialog on the third tab so the second opening below can show whether
                // the tab is reset.
                d.PageControl1->setCurrentIndex(2);
            },
            false);
        QCOMPARE(title, QStringLiteral("Options"));
        QCOMPARE(size, QSize(333, 354));
        QCOMPARE(tabs, QStringLiteral("'Lear Now' button|Calculator|Timer|"));
        QCOMPARE(texts, QStringLiteral("Fonts|Learn Now Button|Show 'Learn Now' button (not "
                                       "recomended)|Do not show 'Learn Now' button|Calculator "
                                       "Button|Show calculator button|Do not show calculator "
                                       "button|Calculator path:|Timer|Timer On|Timer Off|Deafault "
                                       "Time (min):|Change Font|OK|"));
        QCOMPARE(example, QStringLiteral("Question/MS Sans Serif"));
        QCOMPARE(answersExample, QStringLiteral("Answers"));
        QVERIFY(ok);
        // Closed without OK: nothing written, and the next opening is on the first tab.
        QVERIFY(!QFile::exists(m_settings));
        // Starts at -1 so a callback that never runs cannot pass as tab 0.
        int tab = -1;
        runOptions([&](TOptionsForm& d) { tab = d.PageControl1->currentIndex(); }, false);
        QCOMPARE(tab, 0);
    }

    // Typed text must end within 1..9000. Non-numbers and empty text give 1, and overlong digit
    // strings clamp by their sign.
    void numberField_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("minutes");
        QTest::newRow("9000 accepted") << "9000" << 9000;
        QTest::newRow("above to 9000") << "9500" << 9000;
        QTest::newRow("0 to 1") << "0" << 1;
        QTest::newRow("negative to 1") << "-3" << 1;
        QTest::newRow("not a number is 1") << "abc" << 1;
        QTest::newRow("empty is 1") << "" << 1;
        QTest::newRow("in range") << "45" << 45;
        QTest::newRow("too many digits to 9000") << "99999999999999999999999" << 9000;
        QTest::newRow("too many digits, negative, to 1") << "-99999999999999999999999" << 1;
    }
    void numberField() {
        QFETCH(QString, typed);
        QFETCH(int, minutes);
        openWindow();
        runOptions(
            [&](TOptionsForm& d) {
                d.PageControl1->setCurrentIndex(2);
                // Typing goes into the spin edit's own line edit, as a user's keystrokes would.
                auto* edit = d.TimeEdit->findChild<QLineEdit*>();
                // Selected first so the typed text replaces the preset 90 instead of joining it.
                edit->selectAll();
                QTest::keyClicks(edit, typed);
                // keyClicks with an empty string types nothing, so the preset text has to be
                // cleared explicitly.
                if (typed.isEmpty())
                    edit->clear();
            },
            true);
        QCOMPARE(m_form->Options.DefaultTime, minutes);
        // The clamped value is both applied and written to the store.
        QCOMPARE(stored("DefaultTime"), QString::number(minutes));
    }

    // OK applies each changed setting to the exam window and stores it.
    void okDuringAnExam() {
        // Executable script in m_folder, which is accepted as a calculator path.
        const QString calculator =
            writeScript(m_folder.filePath(QStringLiteral("mycalc")), "#!/bin/sh\nexit 0\n");
        openWindow();
        m_window->startExam(&TTestForm::Action1Execute);
        QVERIFY(m_form->TimeLabel->isVisible());
        // now is the window's clock in milliseconds; ten minutes pass.
        m_window->now += 10 * 60 * 1000;
        // The timer slot is called directly instead of waiting for a real tick.
        m_form->Timer1Timer();
        // The 90-minute default less 10 minutes.
        QCOMPARE(m_form->TimeLabel->text(), QStringLiteral("1:20:00"));

        runOptions(
            [&](TOptionsForm& d) {
                d.LearnShow->click();
                d.CalcShow->click();
                d.TimerOffButton->click();
                d.TimeEdit->setValue(120);
                d.PathEdit->setText(calculator);
            },
            true);
        QVERIFY(m_form->LearnButton->isVisible());
        // Timer Off both hides the label and stops Timer1.
        QVERIFY(!m_form->TimeLabel->isVisible() && !m_form->Timer1->enabled());
        RunButton* calc = m_form->Item->CalcButton;
        QVERIFY(calc->isVisible());
        QCOMPARE(calc->CommandLine(), calculator);
        QCOMPARE(m_form->Options.DefaultTime, 120);
        QCOMPARE(stored("ShowLearnBtn"), QStringLiteral("1"));
        QCOMPARE(stored("ShowCalcBtn"), QStringLiteral("1"));
        QCOMPARE(stored("TimerOn"), QStringLiteral("0"));
        QCOMPARE(stored("DefaultTime"), QStringLiteral("120"));
        QCOMPARE(stored("CalcPath"), calculator);
        // The calculator sits at the right end of the button row.
        QCOMPARE(calc->size(), QSize(37, 29));
        QCOMPARE(calc->y(), m_form->Item->ExhBtnA->y());
        // The button is 37 wide, so 37 + 1 puts its right edge one pixel short of the content
        // width.
        QCOMPARE(calc->x() + 38, m_form->Item->Content->width());

        // The timer on again: a fresh count from the full limit. The minutes of this exam
        // stay; the new default is for later exams.
        m_window->now += 5 * 60 * 1000;
        // 15 minutes have passed, yet the label shows the exam's full 90 minutes, not the new
        // default of 120.
        runOptions([](TOptionsForm& d) { d.TimerOnButton->click(); }, true);
        QVERIFY(m_form->TimeLabel->isVisible() && m_form->Timer1->enabled());
        QCOMPARE(m_form->TimeLabel->text(), QStringLiteral("1:30:00"));
        m_window->now += 1000;
        m_form->Timer1Timer();
        // One second after the restart.
        QCOMPARE(m_form->TimeLabel->text(), QStringLiteral("1:29:59"));
        // OK without a change of the timer leaves the clock alone.
        m_window->now += 1000;
        // A further second passes before OK; the clock keeps running and is not restarted.
        runOptions({}, true);
        m_form->Timer1Timer();
        QCOMPARE(m_form->TimeLabel->text(), QStringLiteral("1:29:58"));
    }

    // A font change takes effect even when the dialog is closed without OK, but it is not stored.
    void changeFontWithoutOk() {
        openWindow();
        m_window->startExam(&TTestForm::Action1Execute);
        ItemArea& item = *m_form->Item;
        const int labelHeight = item.ALabel[0]->height();
        QString example;
        runOptions(
            [&](TOptionsForm& d) {
                QFont big(QStringLiteral("DejaVu Serif"), 28);
                // DejaVu Serif at 28 points in red for the answers entry.
                changeFont(d, TOptionsForm::Answers, big, QStringLiteral("Red"));
                example = d.ExamplePanel->font().family();
            },
            false);
        // At once on the exam window, laid out anew, for the rest of the run.
        QCOMPARE(example, QStringLiteral("DejaVu Serif"));
        QCOMPARE(item.ALabel[0]->font().pointSize(), 28);
        QCOMPARE(item.ExhBtnA->font().pointSize(), 28);
        QCOMPARE(textColor(item.ALabel[0]), QColor(Qt::red));
        // The labels are laid out again for the larger font.
        QVERIFY(item.ALabel[0]->height() > labelHeight);
        // Nothing was written because OK was never pressed.
        QVERIFY(!QFile::exists(m_settings));
        // The next start shows the stored font again.
        openWindow();
        QCOMPARE(m_form->Item->ALabel[0]->font().pointSize(), 10);
        QCOMPARE(textColor(m_form->Item->ALabel[0]), QColor(Qt::black));
    }

    // Confirming the font dialog without a change leaves the face that is drawn, also when
    // the design face is only a substitute's name.
    void changeFontConfirmedUnchanged() {
        openWindow();
        QWidget* question = m_form->Item->QText;
        // QFontInfo gives the family actually drawn, which can differ from the requested family
        // when a substitute is used.
        const QString drawn = QFontInfo(question->font()).family();
        runOptions(
            [](TOptionsForm& d) {
                ActWhen(
                    &d,
                    [] {
                        return qobject_cast<QFontDialog*>(QApplication::activeModalWidget()) !=
                               nullptr;
                    },
                    [] {
                        // Accepted with whatever font the dialog opened on.
                        qobject_cast<QFontDialog*>(QApplication::activeModalWidget())->accept();
                    });
                d.ChangeFontButton->click();
            },
            false);
        // Compared as drawn, so a substitute's family still matches.
        QCOMPARE(QFontInfo(question->font()).family(), drawn);
        QCOMPARE(question->font().pointSize(), 10);
    }

    // Underline is applied for the session, but only bold is stored, so a restart loses the
    // underline.
    void boldAndUnderlineStoredAsBold() {
        openWindow();
        runOptions(
            [&](TOptionsForm& d) {
                QFont chosen(QStringLiteral("DejaVu Sans"), 12);
                chosen.setBold(true);
                chosen.setUnderline(true);
                changeFont(d, TOptionsForm::Question, chosen, QStringLiteral("Navy"));
            },
            true);
        QVERIFY(m_form->Item->QText->font().underline());
        QCOMPARE(stored("QFontBold"), QStringLiteral("1"));
        QCOMPARE(stored("QFontName"), QStringLiteral("DejaVu Sans"));
        QCOMPARE(stored("QFontSize"), QStringLiteral("12"));
        // "Navy" from the colour box stored as the same integer as the default explanation colour.
        QCOMPARE(stored("QFontColor"), QStringLiteral("8388608"));
        openWindow();
        const QFont restarted = m_form->Item->QText->font();
        QVERIFY(restarted.bold());
        QVERIFY(!restarted.underline());
        // The stored integer reads back as (0, 0, 128).
        QCOMPARE(textColor(m_form->Item->QText), QColor(0, 0, 128));
    }

    // A refused path is reported, kept and stored; the button keeps its program.
    void refusedCalculatorPath() {
        const QString calculator =
            writeScript(m_folder.filePath(QStringLiteral("calc2")), "#!/bin/sh\nexit 0\n");
        const QString notes = m_folder.filePath(QStringLiteral("notes.txt"));
        // An existing but empty, non-executable file.
        QFile(notes).open(QIODevice::WriteOnly);
        // encodeName turns the path into the bytes the INI file holds.
        writeSettings("CalcPath=" + QFile::encodeName(calculator) + "\n");
        openWindow();
        // The executable path from the store is loaded into the button at start-up.
        QCOMPARE(m_form->Item->CalcButton->CommandLine(), calculator);
        QVERIFY(!m_form->Item->CalcButton->isHidden());
        MessageBoxRecorder boxes;
        // OK with the text file as the path.
        runOptions([&](TOptionsForm& d) { d.PathEdit->setText(notes); }, true);
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Error);
        QCOMPARE(boxes.records[0].text, notes + QStringLiteral(" is not an executable file."));
        QCOMPARE(m_form->Options.CalcPath, notes);
        // The refused path is still stored and kept in Options, while the button keeps its earlier
        // command line.
        QCOMPARE(stored("CalcPath"), notes);
        QCOMPARE(m_form->Item->CalcButton->CommandLine(), calculator);
    }

    // An existing file that is no program: reported at start-up, and the steps after the
    // refusal are not taken, so the button keeps its first visibility and has no program.
    void refusedAtStartUp() {
        const QString notes = m_folder.filePath(QStringLiteral("readme.txt"));
        QFile(notes).open(QIODevice::WriteOnly);
        // A non-executable path with the button set to hidden.
        writeSettings("CalcPath=" + QFile::encodeName(notes) + "\nShowCalcBtn=0\n");
        MessageBoxRecorder boxes;
        openWindow();
        // The refusal is reported once, during window construction.
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].text, notes + QStringLiteral(" is not an executable file."));
        // Not hidden despite ShowCalcBtn=0, and with no program, because the steps after the
        // refusal were skipped.
        QVERIFY(!m_form->Item->CalcButton->isHidden());
        QVERIFY(m_form->Item->CalcButton->CommandLine().isEmpty());
        QVERIFY(!m_form->Options.ShowCalcBtn);
    }

    // Missing at start-up, then shown without a new path: a click reports the error.
    void calculatorMissingThenShown() {
        openWindow();
        m_window->startExam(&TTestForm::Action1Execute);
        RunButton* calc = m_form->Item->CalcButton;
        // The first run found no calculator on PATH, so the button starts hidden.
        QVERIFY(!calc->isVisible());
        runOptions([](TOptionsForm& d) { d.CalcShow->click(); }, true);
        QVERIFY(calc->isVisible());
        // Showing the button does not give it a program.
        QVERIFY(calc->CommandLine().isEmpty());
        MessageBoxRecorder boxes;
        calc->click();
        QCOMPARE(boxes.records.size(), 1);
        // The text comes from the failed launch with an empty command line.
        QCOMPARE(boxes.records[0].text, QStringLiteral("Error executing program. Error Code:; 2"));
        // The exam stays in Testing mode after the error.
        QCOMPARE(m_form->ExamMode, TTestForm::Testing);
    }

    void browse() {
        openWindow();
        // The hook replaces the file dialog, and its result goes into PathEdit as returned,
        // without a check that it exists.
        m_dialog->chooseProgram = [](QWidget*) { return QStringLiteral("/opt/tools/calc.exe"); };
        QString path;
        runOptions(
            [&](TOptionsForm& d) {
                d.PageControl1->setCurrentIndex(1);
                d.BrowseButton->click();
                path = d.PathEdit->text();
            },
            false);
        QCOMPARE(path, QStringLiteral("/opt/tools/calc.exe"));
        // Closed without OK, the stored path is still empty; an empty choice leaves the field
        // empty.
        m_dialog->chooseProgram = [](QWidget*) { return QString(); };
        runOptions(
            [&](TOptionsForm& d) {
                d.BrowseButton->click();
                path = d.PathEdit->text();
            },
            false);
        QCOMPARE(path, QString());
    }

    // The file dialog of Browse offers the programs of this system, whatever their names.
    void browseOffersEveryProgram() {
        openWindow();
        const QString program =
            writeScript(m_folder.filePath(QStringLiteral("runme")), "#!/bin/sh\nexit 0\n");
        QStringList filters;
        QDir::Filters shown;
        auto files = [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); };
        // Armed on m_dialog before runOptions arms its own action, ready for the file dialog that
        // BrowseButton opens.
        ActWhen(
            m_dialog, [&] { return files() != nullptr; },
            [&] {
                filters = files()->nameFilters();
                shown = files()->filter();
                // The test folder is set explicitly, then the script is selected by its full path.
                files()->setDirectory(m_folder.path());
                files()->selectFile(program);
                static_cast<QDialog*>(files())->accept();
            });
        QString path;
        runOptions(
            [&](TOptionsForm& d) {
                d.PageControl1->setCurrentIndex(1);
                d.BrowseButton->click();
                path = d.PathEdit->text();
            },
            false);
        // A single "*" filter lets any file name match, whatever its extension.
        QCOMPARE(filters, QStringList{QStringLiteral("Executable file (*)")});
        // Executable limits the files shown, while AllDirs keeps folders listed so the user can
        // still move between them.
        QVERIFY(shown.testFlag(QDir::Executable) && shown.testFlag(QDir::AllDirs));
        QCOMPARE(path, program);
    }

    // A store that cannot be written: the reason in the error box, the settings in effect.
    void unwritableStore() {
        // Removed at the end of this test, along with the folder made inside it.
        QTemporaryDir taken;
        m_settings = taken.filePath(QStringLiteral("Tarnwick.ini"));
        QVERIFY(QDir().mkpath(m_settings)); // a folder where the file would go
        openWindow();
        MessageBoxRecorder boxes;
        runOptions([](TOptionsForm& d) { d.LearnShow->click(); }, true);
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Error);
        // The error names the settings path and the reason for the failure.
        QVERIFY2(boxes.records[0].text.contains(m_settings), qPrintable(boxes.records[0].text));
        QVERIFY2(boxes.records[0].text.contains(QStringLiteral("directory")),
                 qPrintable(boxes.records[0].text));
        // The setting still applies in the window even though it could not be written.
        QVERIFY(m_form->Options.ShowLearnBtn);
        QVERIFY(!m_form->LearnButton->isHidden());
    }
};

// QTEST_MAIN creates the QApplication that the widgets and modal dialogs need, then runs each
// private slot.
QTEST_MAIN(OptionsTest)
#include "tst_options.moc"
