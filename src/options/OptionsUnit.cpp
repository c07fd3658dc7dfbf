/*
 * Runs the options dialog, whose controls are built only on the first ask or show, guarded by
 * OKButton. ask presets the controls, runs the dialog modally and on OK returns m_pending; the
 * radio buttons write m_pending as they toggle, and OKButtonClick adds the time and path. The
 * three display-font widgets are held in m_fonts only while ask runs; the font list and "Change
 * Font" act on them directly, so font changes stay even when the dialog is cancelled.
 */
#include "options/OptionsUnit.h"

#include "platform/os/Programs.h"
#include "platform/ui/Colours.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/ObjectNames.h"
#include "platform/ui/SpinEdit.h"

#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int ClientWidth = 333;
constexpr int ClientHeight = 354;
constexpr int Border = 5;

// A choice group of two entries, the first meaning on; a change sets the pending value.
QGroupBox* choiceGroup(QWidget* page, const QString& title, const QString& on, const QString& off,
                       QRadioButton** onButton, QRadioButton** offButton, bool* pending) {
    // The group is the connection context, so both handlers go with it; pending points into
    // m_pending, which lives as long as the form.
    auto* group = new QGroupBox(title, page);
    auto* layout = new QVBoxLayout(group);
    *onButton = new QRadioButton(on, group);
    *offButton = new QRadioButton(off, group);
    layout->addWidget(*onButton);
    layout->addWidget(*offButton);
    // Preset from code counts like a click: the pending value follows either way.
    QObject::connect(*onButton, &QRadioButton::toggled, group, [pending](bool checked) {
        // Only the newly checked button writes, so the toggled(false) of the other one cannot undo
        // the value.
        if (checked)
            *pending = true;
    });
    QObject::connect(*offButton, &QRadioButton::toggled, group, [pending](bool checked) {
        if (checked)
            *pending = false;
    });
    return group;
}

} // namespace

TOptionsForm::TOptionsForm(QWidget* parent) : Form(parent) {
    setWindowTitle(tr("Options"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The chooser captures nothing, so it stays valid for any owner; an empty string means
    // cancelled or nothing chosen.
    chooseProgram = [](QWidget* owner) {
        QFileDialog dialog(owner);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(tr("Executable file (%1)").arg(Programs::ProgramNamePattern()));
        // Folders to move through, and only the files this system can run.
        dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
}

void TOptionsForm::build() {
    // OKButton is made last, so its existence means the whole dialog is built; a second call from
    // ask or the first show makes no duplicates.
    if (OKButton)
        return;
    FontsGroup = new QGroupBox(tr("Fonts"), this);
    FontsGroup->setGeometry(Border, Border, ClientWidth - 2 * Border, 121);
    FontList = new QListWidget(FontsGroup);
    FontList->addItems({tr("Question"), tr("Answers"), tr("Explanation")});
    FontList->setGeometry(10, 20, 130, 90);
    ExamplePanel = new QLabel(FontsGroup);
    ExamplePanel->setGeometry(155, 20, 157, 53);
    ExamplePanel->setAlignment(Qt::AlignCenter);
    ExamplePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ExamplePanel->setAutoFillBackground(true);
    SetBackground(ExamplePanel, Colour::White);
    ChangeFontButton = new QPushButton(tr("Change Font"), FontsGroup);
    ChangeFontButton->setGeometry(155, 82, 157, 25);

    PageControl1 = new QTabWidget(this);
    // The tabs start at 5 + 121 + 5 = 131 and are 354 - 131 - 25 - 10 = 188 high, leaving room for
    // the 25-high OK button at 324.
    const int tabsTop = Border + 121 + Border;
    PageControl1->setGeometry(Border, tabsTop, ClientWidth - 2 * Border,
                              ClientHeight - tabsTop - 25 - 2 * Border);
    PageControl1->addTab(buildLearnPage(), tr("'Lear Now' button"));
    PageControl1->addTab(buildCalculatorPage(), tr("Calculator"));
    PageControl1->addTab(buildTimerPage(), tr("Timer"));

    OKButton = new QPushButton(tr("OK"), this);
    OKButton->setGeometry(ClientWidth - Border - 75, ClientHeight - Border - 25, 75, 25);
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);

    connect(FontList, &QListWidget::currentRowChanged, this,
            ErrorGuard::guarded(this, &TOptionsForm::FontListClick));
    connect(ChangeFontButton, &QPushButton::clicked, this,
            ErrorGuard::guarded(this, &TOptionsForm::ChangeFontClick));
    // BrowseButton exists only after buildCalculatorPage has run above, so this connect must stay
    // after the tabs are added.
    connect(BrowseButton, &QToolButton::clicked, this,
            ErrorGuard::guarded(this, &TOptionsForm::BrowseClick));
    connect(OKButton, &QPushButton::clicked, this,
            ErrorGuard::guarded(this, &TOptionsForm::OKButtonClick));

    setObjectNames({{FontsGroup, "FontsGroup"},
                    {FontList, "FontList"},
                    {ExamplePanel, "ExamplePanel"},
                    {ChangeFontButton, "ChangeFontButton"},
                    {PageControl1, "PageControl1"},
                    {LearnGroup, "LearnGroup"},
                    {LearnShow, "LearnShow"},
                    {LearnHide, "LearnHide"},
                    {CalcGroup, "CalcGroup"},
                    {CalcShow, "CalcShow"},
                    {CalcHide, "CalcHide"},
                    {PathLabel, "PathLabel"},
                    {PathEdit, "PathEdit"},
                    {BrowseButton, "BrowseButton"},
                    {TimerGroup, "TimerGroup"},
                    {TimerOnButton, "TimerOnButton"},
                    {TimerOffButton, "TimerOffButton"},
                    {TimeLabel, "TimeLabel"},
                    {TimeEdit, "TimeEdit"},
                    {OKButton, "OKButton"}});
}

void TOptionsForm::beforeFirstShow() {
    build();
}

QWidget* TOptionsForm::buildLearnPage() {
    auto* page = new QWidget;
    LearnGroup = choiceGroup(
        page, tr("Learn Now Button"), tr("Show 'Learn Now' button (not recomended)"),
        tr("Do not show 'Learn Now' button"), &LearnShow, &LearnHide, &m_pending.ShowLearnBtn);
    LearnGroup->setGeometry(8, 8, 297, 73);
    return page;
}

QWidget* TOptionsForm::buildCalculatorPage() {
    auto* page = new QWidget;
    CalcGroup = choiceGroup(page, tr("Calculator Button"), tr("Show calculator button"),
                            tr("Do not show calculator button"), &CalcShow, &CalcHide,
                            &m_pending.ShowCalcBtn);
    CalcGroup->setGeometry(8, 8, 297, 73);
    PathLabel = new QLabel(tr("Calculator path:"), page);
    PathLabel->setGeometry(8, 90, 297, 16);
    PathEdit = new QLineEdit(page);
    PathEdit->setGeometry(8, 108, 271, 22);
    PathLabel->setBuddy(PathEdit);
    BrowseButton = new QToolButton(page);
    BrowseButton->setText(QStringLiteral("..."));
    BrowseButton->setAccessibleName(tr("Browse"));
    BrowseButton->setGeometry(282, 108, 23, 22);
    return page;
}

QWidget* TOptionsForm::buildTimerPage() {
    auto* page = new QWidget;
    TimerGroup = choiceGroup(page, tr("Timer"), tr("Timer On"), tr("Timer Off"), &TimerOnButton,
                             &TimerOffButton, &m_pending.TimerOn);
    TimerGroup->setGeometry(8, 8, 297, 73);
    TimeLabel = new QLabel(tr("Deafault Time (min):"), page);
    TimeLabel->setGeometry(8, 96, 130, 22);
    TimeEdit = new SpinEdit(page);
    TimeEdit->setRange(1, 9000);
    TimeEdit->setGeometry(140, 96, 70, 22);
    TimeLabel->setBuddy(TimeEdit);
    return page;
}

std::optional<OptionsChoice> TOptionsForm::ask(const OptionsChoice& preset,
                                               const std::array<QWidget*, 3>& displayFonts) {
    // The controls must exist before they are preset below.
    build();
    PageControl1->setCurrentIndex(0);
    // m_fonts gets the live widgets only for this run and is emptied after it, so no pointer to
    // them outlives the call.
    m_fonts = displayFonts;
    TimeEdit->setValue(preset.DefaultTime);
    PathEdit->setText(preset.CalcPath);
    (preset.ShowLearnBtn ? LearnShow : LearnHide)->setChecked(true);
    (preset.TimerOn ? TimerOnButton : TimerOffButton)->setChecked(true);
    (preset.ShowCalcBtn ? CalcShow : CalcHide)->setChecked(true);
    centreOnScreen();
    const int result = ShowModal();
    m_fonts = {};
    // On cancel the time and path typed are not stored, since only OKButtonClick puts them into
    // m_pending.
    if (result != mrOk)
        return std::nullopt;
    return m_pending;
}

void TOptionsForm::showEvent(QShowEvent* event) {
    Form::showEvent(event);
    FontList->setCurrentRow(Question);
    // setCurrentRow emits no change when the row is already Question, so the example is redrawn
    // here on every show.
    refreshExample();
}

void TOptionsForm::FontListClick() {
    refreshExample();
}

void TOptionsForm::refreshExample() {
    const int entry = FontList->currentRow();
    // Nothing is shown when no row is selected, or when the dialog is shown outside ask and
    // m_fonts holds null entries.
    if (entry < 0 || !m_fonts[std::size_t(entry)])
        return;
    const QWidget* source = m_fonts[std::size_t(entry)];
    // The example is the entry's own name drawn in that widget's font and colour.
    ExamplePanel->setText(FontList->item(entry)->text());
    ExamplePanel->setFont(source->font());
    SetColour(ExamplePanel, QPalette::WindowText, source->palette().color(QPalette::WindowText));
}

void TOptionsForm::ChangeFontClick() {
    const int entry = FontList->currentRow();
    if (entry >= 0 && m_fonts[std::size_t(entry)]) {
        // The dialog starts from the example panel, which mirrors the target widget's font and
        // colour.
        const std::optional<FontDialog::Choice> chosen = FontDialog::ask(
            this, ExamplePanel->font(), ExamplePanel->palette().color(QPalette::WindowText));
        if (chosen) {
            QWidget* target = m_fonts[std::size_t(entry)];
            target->setFont(chosen->font);
            SetColour(target, QPalette::WindowText, chosen->color);
            // entry is 0, 1 or 2, matching FontEntry.
            emit fontChanged(entry);
        }
    }
    refreshExample();
}

void TOptionsForm::BrowseClick() {
    const QString chosen = chooseProgram(this);
    // A cancelled choice leaves the path as it was; on Windows, for example, "C:/Tools/calc.exe"
    // is shown as "C:\Tools\calc.exe".
    if (!chosen.isEmpty())
        PathEdit->setText(QDir::toNativeSeparators(chosen));
}

void TOptionsForm::OKButtonClick() {
    // The time and path enter m_pending only here; the text in the time field is read first so a
    // value still being typed is not lost.
    TimeEdit->interpretText();
    m_pending.DefaultTime = TimeEdit->typedValue();
    m_pending.CalcPath = PathEdit->text();
    setModalResult(mrOk);
}
