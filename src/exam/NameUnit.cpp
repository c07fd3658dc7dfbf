/*
 * Builds a fixed-size dialog with absolute geometry once, then reuses it for each exam start.
 * ask() writes the preset caption, date, question-count range and optional minutes, runs the
 * dialog modally and returns what BitBtn1Click stored on OK. Fields are not reset between calls,
 * so the name carries over, and so do the minutes unless the preset gives them. The question count
 * starts disabled and is turned on only by a preset that asks for it.
 */
#include "exam/NameUnit.h"

#include "core/Options.h"
#include "platform/ui/Colours.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/ObjectNames.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

TNameForm::TNameForm(QWidget* parent) : Form(parent) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Every child is placed at absolute coordinates inside this 305 by 204 area, so changing the
    // size means moving the widgets by hand.
    setFixedSize(305, 204);
    QFont font(QStringLiteral("MS Sans Serif"));
    // A pixel size rather than a point size keeps the text matched to the fixed pixel geometry.
    font.setPixelSize(13);
    setFont(font);

    Label1 = new QLabel(this);
    Label1->setGeometry(105, 8, 192, 18);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Label3 = new QLabel(tr("Your Name: "), this);
    Label3->setGeometry(12, 42, 130, 22);
    NameEdit = new QLineEdit(tr("Your Name"), this);
    NameEdit->setGeometry(150, 40, 145, 24);
    // The name heads the score report's title line, which has room for about this much.
    NameEdit->setMaxLength(60);
    Label3->setBuddy(NameEdit);

    Label2 = new QLabel(tr("Time (min):"), this);
    Label2->setGeometry(12, 76, 130, 22);
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setGeometry(150, 74, 80, 24);
    // Allows 1 to 600 minutes; QSpinBox clamps any value outside that range, including preset
    // minutes above 600.
    SpinEdit1->setRange(1, 600);
    SpinEdit1->setValue(DefaultExamMinutes);
    Label2->setBuddy(SpinEdit1);

    Label4 = new QLabel(tr("Number of questions:"), this);
    Label4->setGeometry(12, 110, 136, 22);
    SpinEdit2 = new QSpinBox(this);
    SpinEdit2->setGeometry(150, 108, 80, 24);
    // Only the minimum is set here; ask() sets the maximum from each preset.
    SpinEdit2->setMinimum(1);
    Label4->setBuddy(SpinEdit2);

    auto* line = new QFrame(this);
    line->setGeometry(8, 150, 289, 2);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    BitBtn1 = new QPushButton(tr("OK"), this);
    BitBtn1->setGeometry(136, 164, 75, 28);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(tr("Cancel"), this);
    BitBtn2->setGeometry(220, 164, 75, 28);
    connect(BitBtn1, &QPushButton::clicked, this,
            ErrorGuard::guarded(this, &TNameForm::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });

    // Each field takes its label's trimmed text as its accessible name, so "Your Name: " gives
    // "Your Name". The chained conditional picks Label3, Label2 or Label4 for the name, minutes
    // and count fields.
    for (QWidget* w : std::initializer_list<QWidget*>{NameEdit, SpinEdit1, SpinEdit2})
        w->setAccessibleName(qobject_cast<QLabel*>(w == NameEdit    ? Label3
                                                   : w == SpinEdit1 ? Label2
                                                                    : Label4)
                                 ->text()
                                 .trimmed());
    for (QLabel* label : {Label2, Label3, Label4})
        label->setAccessibleName(label->text().trimmed());
    BitBtn1->setAccessibleName(BitBtn1->text());
    BitBtn2->setAccessibleName(BitBtn2->text());
    setObjectNames({{Label1, "Label1"},
                    {Label2, "Label2"},
                    {Label3, "Label3"},
                    {Label4, "Label4"},
                    {NameEdit, "NameEdit"},
                    {SpinEdit1, "SpinEdit1"},
                    {SpinEdit2, "SpinEdit2"},
                    {BitBtn1, "BitBtn1"},
                    {BitBtn2, "BitBtn2"}});
    // Starts disabled; only a preset with questionCountEnabled turns it on.
    setQuestionCountEnabled(false);
}

void TNameForm::showEvent(QShowEvent* event) {
    // The whole name is selected each time the dialog opens, so a new candidate can type over the
    // last name at once.
    NameEdit->setFocus();
    NameEdit->selectAll();
    Form::showEvent(event);
}

void TNameForm::setQuestionCountEnabled(bool enabled) {
    Label4->setEnabled(enabled);
    SpinEdit2->setEnabled(enabled);
    // When enabling, the form's own palette is applied. Because the spin box's palette is replaced
    // on every call, this undoes the silver and gray of an earlier disable.
    QPalette colors = palette();
    if (!enabled) {
        colors.setColor(QPalette::Base, Colour::Silver);
        colors.setColor(QPalette::Text, Colour::Gray);
        // Both the active and the disabled colour groups are set, so the field shows the same grey
        // whichever group the style draws with.
        colors.setColor(QPalette::Disabled, QPalette::Base, Colour::Silver);
        colors.setColor(QPalette::Disabled, QPalette::Text, Colour::Gray);
    }
    SpinEdit2->setPalette(colors);
}

std::optional<NameDialogAnswer> TNameForm::ask(const NameDialogPreset& preset) {
    setWindowTitle(preset.caption);
    Label1->setText(tr("Date: ") + QLocale().toString(preset.today, QLocale::ShortFormat));
    Label1->setAccessibleName(Label1->text());
    // setMaximum(0) alone would pull the minimum down to 0 for every later exam.
    SpinEdit2->setRange(1, std::max(1, preset.bankExamItems));
    SpinEdit2->setValue(preset.bankExamItems);
    setQuestionCountEnabled(preset.questionCountEnabled);
    // Without preset minutes, the value from the last ask stays, or DefaultExamMinutes on the
    // first ask.
    if (preset.minutes)
        SpinEdit1->setValue(*preset.minutes);
    // Cancel, the close button and any result other than mrOk all give nullopt, even when m_answer
    // still holds an earlier OK.
    if (ShowModal() != mrOk)
        return std::nullopt;
    return m_answer;
}

void TNameForm::BitBtn1Click() {
    m_answer.candidateName = NameEdit->text();
    // Minutes are widened to qint64 before the multiplication; 600 minutes gives 36000 seconds.
    m_answer.timeLimitSeconds = qint64(SpinEdit1->value()) * 60;
    m_answer.questionCount = SpinEdit2->value();
    setModalResult(mrOk);
}
