/*
 * Builds the score window and its printed one-page report side by side. The screen shows two
 * BarCharts; the report holds two BarChartData of its own, and both pairs are filled from the same
 * ScoreFigures. buildReport lays out the page once, in the constructor, and showFigures then fills
 * the bars and sets the named labels through ppReport1.label(), so the names used in add() must
 * match the constants above. The window refuses any close except through leave(), which View
 * Answers and a confirmed Exit Exam call after handing control back to the exam window.
 */
#include "grading/ScoreUnit.h"

#include "exam/TestUnit.h"
#include "platform/ui/AppMessageBox.h"
#include "platform/ui/Colours.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Mnemonics.h"
#include "platform/ui/ObjectNames.h"
#include "platform/ui/OutlinedLabel.h"

#include <QFrame>
#include <QLabel>
#include <QPageSize>
#include <QPushButton>

namespace {

// The report's labels whose texts are set for each exam.
const QString TitleLineLabel = QStringLiteral("ppLabel1"); // the candidate and the exam
const QString FooterLabel = QStringLiteral("ppLabel2");    // "Tarnwick"
const QString ScoreLineLabel = QStringLiteral("ppLabel4"); // the score and the grade

// A value axis from 0, its fonts and the share of each slot a bar fills.
void setScale(BarChartData& chart, double maximum, double step, const QFont& axisFont,
              const QFont& labelFont, int barWidthPercent) {
    // Each axis starts at 0, so a bar's length is in proportion to its value.
    chart.minimum = 0;
    chart.maximum = maximum;
    chart.step = step;
    chart.axisFont = axisFont;
    chart.labelFont = labelFont;
    chart.barWidthPercent = barWidthPercent;
}

// Green is the candidate's score, blue the required score, and red every section bar.
const QColor Green(0, 128, 0);
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);

} // namespace

// Every control has a fixed position on a fixed 582 by 422 client area; no layout moves them.
TScoreForm::TScoreForm(TTestForm* testForm, QWidget* parent) : Form(parent), m_testForm(testForm) {
    setWindowTitle(tr("Mirelle"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(582, 422);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    auto* header = new QFrame(this);
    header->setGeometry(0, 0, 582, 33);
    auto* headerLine = new QFrame(header);
    headerLine->setGeometry(0, 31, 582, 2);
    headerLine->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    fcLabel1 = new OutlinedLabel(tr("Examination Score Report"), header);
    fcLabel1->setGeometry(0, 0, 582, 32);
    fcLabel1->setFont(PixelFont("Verdana", 13, true));
    fcLabel1->setAlignment(Qt::AlignCenter);

    TotalChart = new BarChart(this);
    TotalChart->setGeometry(5, 38, 572, 142);
    BarChartData& total = TotalChart->data();
    // The total chart runs from 0 to 1000 in steps of 100, and the section chart from 0 to 100 in
    // steps of 10, as each section bar is a percentage.
    setScale(total, 1000, 100, PixelFont("MS Sans Serif", 13), PixelFont("MS Sans Serif", 13), 90);
    total.titleFont = PixelFont("MS Sans Serif", 13);
    total.titleColor = Colour::Navy;
    total.border = true;
    TotalChart->setAccessibleName(tr("Total score"));

    auto* scoreBarLine = new QFrame(this); // the bottom line of the score bar
    scoreBarLine->setGeometry(5, 210, 572, 2);
    scoreBarLine->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    TotalLabel = new QLabel(this);
    TotalLabel->setGeometry(9, 184, 564, 24);
    TotalLabel->setAlignment(Qt::AlignCenter);
    TotalLabel->setFont(PixelFont("MS Sans Serif", 13, true));

    Chart1 = new BarChart(this);
    Chart1->setGeometry(0, 217, 582, 165);
    BarChartData& sections = Chart1->data();
    setScale(sections, 100, 10, PixelFont("MS Sans Serif", 11), PixelFont("MS Sans Serif", 11), 80);
    sections.titleFont = PixelFont("Arial", 13, false, true);
    sections.titleColor = Blue;
    sections.title = QStringList{QStringLiteral(" Sections ")};
    sections.titleAlignment = Qt::AlignLeft;
    sections.titleBox = Colour::White;
    // The section chart takes the window's own background, while the total chart keeps its border.
    sections.background = palette().color(QPalette::Window);
    Chart1->setAccessibleName(tr("Sections"));

    auto* line = new QFrame(this);
    line->setGeometry(0, 382, 582, 2);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    BitBtn1 = new QPushButton(tr("&View Answers"), this);
    BitBtn1->setGeometry(3, 389, 105, 30);
    // View Answers is the default button.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(tr("&Print Report"), this);
    BitBtn2->setGeometry(111, 389, 104, 30);
    BitBtn3 = new QPushButton(tr("E&xit Exam"), this);
    BitBtn3->setGeometry(474, 389, 104, 30);
    for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn3})
        button->setAccessibleName(WithoutMnemonic(button->text()));
    connect(BitBtn1, &QPushButton::clicked, this,
            ErrorGuard::guarded(this, &TScoreForm::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this,
            ErrorGuard::guarded(this, &TScoreForm::BitBtn2Click));
    connect(BitBtn3, &QPushButton::clicked, this,
            ErrorGuard::guarded(this, &TScoreForm::BitBtn3Click));
    setObjectNames({{fcLabel1, "fcLabel1"},
                    {TotalChart, "TotalChart"},
                    {TotalLabel, "TotalLabel"},
                    {Chart1, "Chart1"},
                    {BitBtn1, "BitBtn1"},
                    {BitBtn2, "BitBtn2"},
                    {BitBtn3, "BitBtn3"}});
    // The report is laid out once; later showFigures calls change only its bars and the texts of
    // the named labels.
    buildReport();
}

// Report positions are in millimetres. `at` adds 6.35 to every left edge and places each top
// within a band: ppShape2 at left 14.552 and top 7.144 lands at x 20.902, and 7.144 below the
// header band's top.
void TScoreForm::buildReport() {
    ppReport1.documentName = QStringLiteral("Score Report");
    setScale(ppTeeChart1, 1000, 100, PixelFont("Arial", 13, true), PixelFont("Arial", 15, true),
             90);
    setScale(ppTeeChart2, 100, 10, PixelFont("Arial", 12), PixelFont("Arial", 12), 80);

    // The header band starts at the page margin; the footer band starts 25.665 above the bottom
    // margin.
    const qreal header = ppReport1.marginMm;
    const qreal footer = ppReport1.pageMm.height() - ppReport1.marginMm - 25.665;
    auto at = [](qreal band, qreal left, qreal top, qreal width, qreal height) {
        return QRectF(left + 6.35, band + top, width, height);
    };
    using R = PageReport;
    ppReport1.add(QStringLiteral("ppShape2"), R::Frame{at(header, 14.552, 7.144, 29.104, 9.79)});
    ppReport1.add(QStringLiteral("ppLine1"),
                  R::Rule{QPointF(27.252 + 6.35, header + 13.229), 155.046, 0.75});
    ppReport1.add(QStringLiteral("ppLabel7"),
                  R::Label{at(header, 15.346, 8.996, 27.517, 6.35), QStringLiteral(" Mirelle "),
                           PointFont("Arial", 16, true, true), Qt::AlignLeft | Qt::AlignVCenter,
                           Colour::Navy, Colour::White});
    // The title line ends at the right of its 68 mm box and grows to the left as far as the
    // brand box, where a longer line is shortened.
    const qreal titleRight = 114.3 + 67.998;
    // The title box runs from 45.656 to 182.298, so it is 136.642 wide. Its left edge sits 2 past
    // the right edge of the ppShape2 box, which ends at 43.656.
    const qreal titleLeft = 14.552 + 29.104 + 2;
    ppReport1.add(TitleLineLabel,
                  R::Label{at(header, titleLeft, 7.673, titleRight - titleLeft, 4.763), QString(),
                           PointFont("Arial", 11, true), Qt::AlignRight | Qt::AlignVCenter,
                           Colour::Black, QColor(), Qt::ElideMiddle});
    ppReport1.add(QStringLiteral("ppSystemVariable1"),
                  R::DateField{at(header, 163.195, 13.97, 19.473, 4.022), PointFont("Arial", 10)});
    ppReport1.add(QStringLiteral("ppLabel5"),
                  R::Label{at(header, 76.465, 22.225, 48.948, 4.763),
                           QStringLiteral("Examination Score Report"), PointFont("Arial", 11, true),
                           Qt::AlignCenter, Colour::Black, Colour::White});
    ppReport1.add(QStringLiteral("ppShape1"),
                  R::Frame{at(header, 15.081, 33.338, 167.482, 34.131)});
    ppReport1.add(QStringLiteral("ppTeeChart1"),
                  R::Chart{at(header, 16.404, 34.925, 165.365, 31.221), &ppTeeChart1});
    // The score line starts empty; ComputeTotalScore sets its text, together with the title and
    // the footer.
    ppReport1.add(ScoreLineLabel, R::Label{at(header, 51.329, 68.527, 96.309, 4.763), QString(),
                                           PointFont("Arial", 11, true), Qt::AlignCenter});
    ppReport1.add(QStringLiteral("ppLine2"),
                  R::Rule{QPointF(15.081 + 6.35, header + 90.223), 167.482, 0.75});
    ppReport1.add(QStringLiteral("ppLabel3"),
                  R::Label{at(header, 16.933, 88.106, 16.404, 4.233), QStringLiteral(" Sections "),
                           PointFont("Arial", 10, true), Qt::AlignRight | Qt::AlignVCenter,
                           Colour::Black, Colour::White});
    ppReport1.add(QStringLiteral("ppTeeChart2"),
                  R::Chart{at(header, 10.054, 92.604, 177.8, 45.508), &ppTeeChart2});
    // This rule is placed in the footer band, like the footer label below it.
    ppReport1.add(QStringLiteral("ppLine3"),
                  R::Rule{QPointF(10.054 + 6.35, footer + 1.852), 172.509, 0.75});
    ppReport1.add(FooterLabel, R::Label{at(footer, 10.054, 2.381, 14.288, 3.969), QString(),
                                        PointFont("Arial", 9)});
}

// Total first, then sections; each part clears its charts first, so a later call replaces the bars
// instead of adding to them.
void TScoreForm::showFigures(const ScoreFigures& figures, const QString& titleLine) {
    ComputeTotalScore(figures, titleLine);
    ComputeSectionScores(figures);
}

void TScoreForm::ComputeTotalScore(const ScoreFigures& figures, const QString& titleLine) {
    // The screen chart and the report chart get the same two bars in the same order.
    for (BarChartData* chart : {&TotalChart->data(), &ppTeeChart1}) {
        chart->clear();
        chart->addBar(figures.rawScore(), tr("Your score"), Green);
        chart->addBar(Grading::PassingScore, tr("Required score"), Blue);
    }
    TotalChart->data().title = QStringList{titleLine};
    // The chart may show the line shortened; the tooltip and a screen reader have it whole.
    TotalChart->setToolTip(titleLine);
    TotalChart->setAccessibleDescription(titleLine);
    ppReport1.label(TitleLineLabel).text = titleLine;
    // The footer's text is set again on every call, together with the other report labels.
    ppReport1.label(FooterLabel).text = QStringLiteral("Tarnwick");
    TotalLabel->setText(figures.scoreLine());
    TotalLabel->setAccessibleName(TotalLabel->text());
    ppReport1.label(ScoreLineLabel).text = figures.scoreLine();
    // The charts are repainted by hand after their data has changed.
    TotalChart->update();
}

void TScoreForm::ComputeSectionScores(const ScoreFigures& figures) {
    Chart1->data().clear();
    ppTeeChart2.clear();
    // Sections use indices 1 to 6 and are added in reverse, 6 down to 1, while the spoken
    // description below lists them 1 to 6 from the top.
    for (int s = 6; s >= 1; --s) {
        const SectionResult& section = figures.sections[std::size_t(s)];
        // A section's percent is its bar value on the 0 to 100 axis.
        Chart1->data().addBar(section.percent(), section.label(s), Red);
        ppTeeChart2.addBar(section.percent(), section.label(s), Red);
    }
    // The bars' lengths in words, top to bottom, for a screen reader.
    QStringList bars;
    for (int s = 1; s <= 6; ++s) {
        const SectionResult& section = figures.sections[std::size_t(s)];
        bars.append(tr("Section %1, %2: %3 %")
                        .arg(s)
                        .arg(section.label(s).trimmed())
                        .arg(section.percent()));
    }
    Chart1->setAccessibleDescription(bars.join(u'\n'));
    Chart1->update();
}

// m_leaving is true only during this close, so FormCloseQuery lets it through and refuses any
// other close request. It is reset afterwards so that later requests are refused again.
void TScoreForm::leave() {
    m_leaving = true;
    close();
    m_leaving = false;
}

void TScoreForm::BitBtn1Click() {
    // The review starts before the window closes.
    m_testForm->BeginReview();
    leave();
}

void TScoreForm::BitBtn2Click() {
    // The report is printed on a 210 by 296 mm page; the message passed here is the one used if
    // printing fails.
    ppReport1.printWithDialog(QPageSize(QSizeF(210, 296), QPageSize::Millimeter),
                              tr("The score report could not be printed on %1.\rCheck the "
                                 "printer or the file name, and try again."),
                              this);
}

void TScoreForm::BitBtn3Click() {
    // Any answer but Yes, including closing the box, returns and leaves the window open.
    if (AppMessageBox::show(AppMessageBox::Type::Confirmation,
                            tr("Are you sure you wish to end this exam?"),
                            AppMessageBox::Yes | AppMessageBox::No, this) != AppMessageBox::Yes)
        return;
    // The exam is closed before the window is left.
    m_testForm->CloseCurrentExam();
    leave();
}
