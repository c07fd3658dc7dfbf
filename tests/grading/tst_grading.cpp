/*
 * Tests the grading path from per-item correctness to what the candidate sees. The helper in the
 * anonymous namespace builds item state arrays for score figures, which the score window turns
 * into charts, a score line and a printable report. Later tests write a temporary item bank, start
 * an exam through the exam window and follow grading into review. ActWhen runs a callback once a
 * dialog or window appears, since clicks that open modal windows block until they close.
 * MessageBoxRecorder records and answers message boxes, and PDF output is read back to check the
 * text and where it sits on the page.
 */
#include "app/Startup.h"
#include "core/Fields.h"
#include "core/ScoreFigures.h"
#include "exam/NameUnit.h"
#include "exam/TestUnit.h"
#include "grading/ScoreUnit.h"
#include "items/ItemArea.h"
#include "support/ActWhen.h"
#include "support/ExamWindow.h"
#include "support/MessageBoxRecorder.h"
#include "support/PdfText.h"
#include "support/TestBank.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// `correct` of `count` items, all in one section.
ItemStateArray exam(int correct, int count, int section = 1) {
    // Items start default-constructed, and the first `correct` of them are marked right. For
    // example, exam(3, 8) gives items 0 to 2 right and 3 to 7 wrong, all in section 1.
    ItemStateArray items(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        items[std::size_t(i)].Section = section;
        items[std::size_t(i)].Correct = i < correct;
    }
    return items;
}

} // namespace

class GradingTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test, so the fonts it sets up apply to every chart and PDF measured
    // below.
    void initTestCase() { Startup::substituteFonts(); }

    // The shown score is out of 1000 and rounds half to even. 51/60 gives exactly 850 and passes.
    // 130/153 is 849.67, shown as 850, yet fails, so the grade follows the unrounded ratio and not
    // the shown score. 1/16 is 62.5, giving 62, while 3/16 is 187.5, giving 188. The 1/8 percent
    // of 12.5 gives 12. With no items, everything is 0 rather than a division fault.
    void figures_data() {
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<int>("percent");
        QTest::newRow("51/60 passes at 850") << 51 << 60 << 850 << "Pass" << 85;
        QTest::newRow("130/153 rounds up but fails") << 130 << 153 << 850 << "Fail" << 85;
        QTest::newRow("1/16 half to even") << 1 << 16 << 62 << "Fail" << 6;
        QTest::newRow("3/16 half to even") << 3 << 16 << 188 << "Fail" << 19;
        QTest::newRow("all correct") << 20 << 20 << 1000 << "Pass" << 100;
        QTest::newRow("none correct") << 0 << 5 << 0 << "Fail" << 0;
        QTest::newRow("1/8") << 1 << 8 << 125 << "Fail" << 12;
        QTest::newRow("3/8") << 3 << 8 << 375 << "Fail" << 38;
        QTest::newRow("2/3") << 2 << 3 << 667 << "Fail" << 67;
        QTest::newRow("no items") << 0 << 0 << 0 << "Fail" << 0;
    }
    void figures() {
        QFETCH(int, correct);
        QFETCH(int, count);
        QFETCH(int, shown);
        QFETCH(QString, grade);
        QFETCH(int, percent);
        // Putting the items in section 4 leaves section 1 empty. That checks an empty section is
        // labelled (0/0) with 0 percent, and that labels end with a blank.
        const ScoreFigures f = ComputeScoreFigures(exam(correct, count, 4));
        QCOMPARE(f.displayedScore(), shown);
        QCOMPARE(f.grade(), grade);
        QCOMPARE(f.sections[4].percent(), percent);
        QCOMPARE(f.sections[4].label(4),
                 QStringLiteral("Connectivity (%1/%2) ").arg(correct).arg(count));
        QCOMPARE(f.sections[1].label(1), QStringLiteral("Planning (0/0) "));
        QCOMPARE(f.sections[1].percent(), 0);
        QCOMPARE(f.scoreLine(), QStringLiteral("Passing Score: 850   Your Score: %1   Grade: %2")
                                    .arg(shown)
                                    .arg(grade));
    }

    void windowAndReport() {
        ItemStateArray state = exam(12, 20, 4);
        TTestForm testForm(state);
        TScoreForm score(&testForm);
        // Fixes the clock's date so the report's date can be matched below in the locale's short
        // format.
        score.setClock(Clock{{}, [] { return QDate(2031, 5, 17); }});
        score.showFigures(
            ComputeScoreFigures(state),
            ReportTitleLine(QStringLiteral("Ann Lee"), QStringLiteral("Practice Exam A")));
        // The title line joins the name, a fixed middle part and the exam name, each separated by
        // a comma and two blanks.
        QCOMPARE(ReportTitleLine(QStringLiteral("Ann Lee"), QStringLiteral("Practice Exam A")),
                 QStringLiteral("Ann Lee,  Tarnwick,  Practice Exam A"));
        // Total: "Your score" first (drawn at the bottom), then "Required score".
        const BarChartData& total = score.TotalChart->data();
        QCOMPARE(total.bars.size(), 2);
        QCOMPARE(total.bars[0].label, QStringLiteral("Your score"));
        // The total bar carries the shown score: 12 of 20 is 600.
        QCOMPARE(total.bars[0].value, 600.0);
        QCOMPARE(total.bars[0].color, QColor(0, 128, 0));
        QCOMPARE(total.bars[1].value, 850.0);
        QCOMPARE(total.bars[1].color, QColor(0, 0, 255));
        // Sections 6 down to 1, so section 1 reads at the top; the report has the same.
        const BarChartData& sections = score.Chart1->data();
        QCOMPARE(sections.bars.size(), 6);
        QCOMPARE(sections.bars[2].label, QStringLiteral("Connectivity (12/20) "));
        // Section bars carry percent, here 12/20 = 60. Index 2 is section 4, because the bars run
        // from section 6 at index 0 down to section 1 at index 5.
        QCOMPARE(sections.bars[2].value, 60.0);
        QCOMPARE(sections.bars[5].label, QStringLiteral("Planning (0/0) "));
        // The report's chart must list the sections in the same order as the screen chart.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(score.ppTeeChart2.bars[i].label, sections.bars[i].label);
        // A second grading replaces, never adds.
        score.showFigures(ComputeScoreFigures(state), QStringLiteral("x"));
        QCOMPARE(score.TotalChart->data().bars.size(), 2);
        QCOMPARE(score.Chart1->data().bars.size(), 6);

        // The printed page, read back from PDF.
        score.showFigures(
            ComputeScoreFigures(state),
            ReportTitleLine(QStringLiteral("Ann Lee"), QStringLiteral("Practice Exam A")));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        QVERIFY(score.ppReport1.writePdf(pdf));
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Fails if the text extractor cannot be run or takes longer than 30 seconds.
        QVERIFY(text.waitForFinished(30000));
        // pdftotext gives runs of blanks as one; compare with blanks simplified.
        const QString page = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        for (const QString& expected :
             {QStringLiteral("Mirelle"), QStringLiteral("Ann Lee,  Tarnwick,  Practice Exam A"),
              QStringLiteral("Examination Score Report"),
              QStringLiteral("Passing Score: 850   Your Score: 600   Grade: Fail"),
              QLocale().toString(QDate(2031, 5, 17), QLocale::ShortFormat),
              QStringLiteral("Tarnwick")})
            QVERIFY2(page.contains(expected.simplified()),
                     qPrintable(expected + QStringLiteral(" not in:\n") + page));
        // Each section label must appear later in the page than the one before, so section 1 comes
        // first. A missing label gives -1, which is never greater than `last`, so it fails too.
        int last = -1;
        for (int s = 1; s <= 6; ++s) {
            const int at = page.indexOf(
                ComputeScoreFigures(state).sections[std::size_t(s)].label(s).trimmed());
            QVERIFY2(at > last, qPrintable(QStringLiteral("section %1 out of order").arg(s)));
            last = at;
        }
    }

    // Print Report goes through the print dialog: Cancel prints nothing; Print writes the one
    // page to the printer chosen there (here a PDF file), and says so when it cannot.
    void printDialog() {
        QTemporaryDir dir;
        ItemStateArray state = exam(3, 8);
        TTestForm testForm(state);
        TScoreForm score(&testForm);
        score.showFigures(ComputeScoreFigures(state), QStringLiteral("Ann Lee"));
        score.show();
        MessageBoxRecorder boxes;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        const QString unwritable = dir.filePath(QStringLiteral("missing/report.pdf"));
        // The three passes are an empty target to cancel, a writable PDF path, and a path inside a
        // folder that does not exist, where printing must fail and report it.
        for (const QString& target : {QString(), pdf, unwritable}) {
            QString docName;
            auto printDialog = [] {
                return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            };
            // The Print Report click blocks inside the dialog, so the handling is armed
            // beforehand. The document name is read before deciding so that every pass checks it,
            // cancelled ones included.
            ActWhen(
                &score, [&] { return printDialog() != nullptr; },
                [&] {
                    QPrintDialog* dialog = printDialog();
                    docName = dialog->printer()->docName();
                    if (target.isEmpty()) {
                        dialog->reject();
                        return;
                    }
                    dialog->accept(); // takes the dialog's settings; then the file we choose
                    dialog->printer()->setOutputFileName(target);
                });
            score.BitBtn2->click();
            QCOMPARE(docName, QStringLiteral("Score Report"));
            // The score window stays open after printing, cancelling or failing.
            QVERIFY(score.isVisible());
        }
        // Only the second pass leaves a file: cancel writes nothing and the unwritable path
        // creates nothing.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("report.pdf")});
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(30000));
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        // The report must fit on exactly one page.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
                 qPrintable(text));
        QCOMPARE(boxes.records.size(), 1); // only the unwritable file
        QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Error);
        QVERIFY2(boxes.records[0].text.contains(unwritable), qPrintable(boxes.records[0].text));
    }

    // Grading through the exam window into the real score window, over items of several
    // sections, then on into review.
    void gradesThroughTheExamWindow() {
        QTemporaryDir folder;
        // Exam 1: sections 1, 2, 2, 4, 4, 4; items 1, 2 and 4 will be answered right.
        const QList<qint64> sections = {1, 2, 2, 4, 4, 4};
        QVector<BankItem> items;
        for (int i = 0; i < sections.size(); ++i)
            items.append(TestBank::item(i + 1, 1, sections[i]));
        // Belongs to exam 2, so section 3 must still show (0/0) in the labels below.
        items.append(TestBank::item(7, 2, 3));
        TestBank::writeTables(folder.path(), items);
        ExamWindow window(folder.path());
        TTestForm& form = *window.form();
        window.startExam(&TTestForm::Action1Execute,
                         [](TNameForm& d) { d.NameEdit->setText(QStringLiteral("Ann Lee")); });
        Table& exam = *form.dtCurrentSet;
        for (exam.first(); !exam.eof(); exam.next()) {
            const qint64 id = exam.integer(Field::QOrNumber);
            // Clicks choice 1 for items 1, 2 and 4 and choice 0 for the rest; the expected figures
            // take those three as the right answers.
            form.Item->RadioButton[id == 1 || id == 2 || id == 4 ? 1 : 0]->click();
        }

        MessageBoxRecorder boxes;
        // Answers Ok to the confirmation box so grading goes ahead.
        boxes.answer(AppMessageBox::Ok);
        TScoreForm& score = *window.score();
        QString scoreLine, title, sectionLabels;
        // The score window blocks the grade click, so its figures are read while it is visible.
        // Clicking View Answers then leaves it and moves on into review.
        ActWhen(
            &score, [&score] { return score.isVisible(); },
            [&] {
                scoreLine = score.TotalLabel->text();
                title = score.ppReport1.label(QStringLiteral("ppLabel1")).text;
                for (const BarChartData::Bar& bar : score.Chart1->data().bars)
                    sectionLabels += bar.label + QString::number(bar.value) + u'|';
                score.BitBtn1->click();
            });
        // Returns only after the score window has closed, so the values captured above are set by
        // now.
        form.GradeButton->click();
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(
            boxes.records[0].text,
            QStringLiteral("This will end your practice exam.\rAre you sure to end this exam?"));
        QCOMPARE(scoreLine, QStringLiteral("Passing Score: 850   Your Score: 500   Grade: Fail"));
        QCOMPARE(title, QStringLiteral("Ann Lee,  Tarnwick,  Practice Exam A"));
        // The total chart's title holds just the one title line.
        QCOMPARE(score.TotalChart->data().title, QStringList{title});
        // Sections 6 down to 1.
        QCOMPARE(sectionLabels,
                 QStringLiteral("Troubleshooting (0/0) 0|Monitoring and Optimization (0/0) 0|"
                                "Connectivity (1/3) 33|Managing Resources (0/0) 0|"
                                "Installation and Configuration (1/2) 50|Planning (1/1) 100|"));

        // View Answers: item 1 in review, the item area shown again.
        QCOMPARE(form.ExamMode, TTestForm::Reviewing);
        // Review starts on the first record of the current set.
        QCOMPARE(exam.recNo(), 1);
        QVERIFY(form.ScrollBox1->isVisible());
        QVERIFY(!form.Item->ExpText->isHidden());
        QVERIFY(form.Item->QText->isVisible());
        // Once reviewing, the grade button opens the score report instead of grading again.
        QCOMPARE(form.GradeButton->text(), QStringLiteral("Score Report"));
    }

    // A long name is cut short in the name dialog, and the title line it makes stays within
    // its place, shortened in the middle: over the chart on screen (whole in the tooltip) and
    // on paper between the brand box and the right end of the title's box.
    void longNameStaysInItsPlace() {
        QTemporaryDir folder;
        TestBank::writeTables(folder.path(), TestBank::items(2, {1}));
        ExamWindow window(folder.path());
        TTestForm& form = *window.form();
        // Types 200 characters, of which the name dialog keeps the first 60.
        const QString typed = QStringLiteral("MAXIMILIAN WOLFGANG ").repeated(10);
        window.startExam(&TTestForm::Action1Execute,
                         [&](TNameForm& d) { d.NameEdit->setText(typed); });
        QCOMPARE(form.CandidateName, typed.left(60));

        MessageBoxRecorder boxes;
        boxes.answer(AppMessageBox::Ok);
        TScoreForm& score = *window.score();
        ActWhen(
            &score, [&score] { return score.isVisible(); }, [&score] { score.BitBtn1->click(); });
        form.GradeButton->click();
        const QString title =
            ReportTitleLine(form.CandidateName, QStringLiteral("Practice Exam A"));
        // The tooltip holds the whole title even though the chart must shorten it.
        QCOMPARE(score.TotalChart->toolTip(), title);

        // On screen: the chart as its widget paints it, into a PDF page with room all around,
        // so that text clipped at the chart's edges would still be read back beyond them. The
        // words of the title row keep within the chart's 5-pixel margins.
        QTemporaryDir dir;
        const QString screenPdf = dir.filePath(QStringLiteral("chart.pdf"));
        const QSize chart = score.TotalChart->size();
        const QFontMetrics titleMetrics(score.TotalChart->data().titleFont);
        // The title is wider than the chart, so the shortening is actually exercised.
        QVERIFY(titleMetrics.horizontalAdvance(title) > chart.width());
        const int around = 100;
        // At 96 dots per inch a pixel is 25.4/96 mm, about 0.265 mm. The page is therefore the
        // chart plus 100 pixels on every side.
        const qreal mmPerPixel = 25.4 / 96;
        {
            QPdfWriter writer(screenPdf);
            writer.setResolution(96);
            writer.setPageLayout(
                QPageLayout(QPageSize(QSizeF(chart + 2 * QSize(around, around)) * mmPerPixel,
                                      QPageSize::Millimeter),
                            QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
            // The painter and writer end at the closing brace, which finishes the PDF before it is
            // read back.
            QPainter painter(&writer);
            score.TotalChart->render(&painter, QPoint(around, around));
        }
        int titleWords = 0;
        for (const PdfWord& word : readPdfPage(screenPdf).words) {
            // Turns each word's box from millimetres on the page back into chart pixels by undoing
            // the scale and the 100-pixel offset.
            const QRectF px(word.mm.topLeft() / mmPerPixel - QPointF(around, around),
                            word.mm.size() / mmPerPixel);
            // Words centred below the 5-pixel margin plus one title line are outside the title row
            // and are skipped.
            if (px.center().y() > 5 + titleMetrics.height())
                continue;
            ++titleWords;
            // Allows one pixel of slack inside the 5-pixel margins on both sides.
            QVERIFY2(px.left() >= 4 && px.right() <= chart.width() - 4,
                     qPrintable(QStringLiteral("\"%1\" at %2..%3 of %4 pixels")
                                    .arg(word.text)
                                    .arg(px.left())
                                    .arg(px.right())
                                    .arg(chart.width())));
        }
        // Requiring at least three words ensures the title row was actually found, not skipped
        // entirely.
        QVERIFY(titleWords >= 3);

        // On paper: the title line (header band at 6.35 mm, 4.763 mm high from 7.673) stays
        // right of the brand box (ending at 6.35 + 14.552 + 29.104) and ends where its box
        // does (6.35 + 114.3 + 67.998), with both of its ends readable.
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        QVERIFY(score.ppReport1.writePdf(pdf));
        const PdfPage page = readPdfPage(pdf);
        // This band runs from 14.023 to 18.786 mm down the page; the brand box ends at 49.906 mm
        // and the title's box at 188.648 mm.
        const qreal top = 6.35 + 7.673, bottom = top + 4.763;
        const qreal brandRight = 6.35 + 14.552 + 29.104, titleRight = 6.35 + 114.3 + 67.998;
        const qreal slack = 0.3;
        int paperWords = 0;
        for (const PdfWord& word : page.words) {
            // Skips words outside the title band, and the brand word, which shares the band inside
            // its own box.
            if (word.mm.center().y() < top || word.mm.center().y() > bottom ||
                word.text == QStringLiteral("Mirelle"))
                continue;
            ++paperWords;
            QVERIFY2(word.mm.left() > brandRight && word.mm.right() <= titleRight + slack,
                     qPrintable(QStringLiteral("\"%1\" at %2..%3 mm")
                                    .arg(word.text)
                                    .arg(word.mm.left())
                                    .arg(word.mm.right())));
        }
        QVERIFY(paperWords >= 3);
        const QString text = page.text();
        // The name's start and the exam name at the end must both survive, so any shortening falls
        // in the middle.
        for (const char* expected : {"Mirelle", "MAXIMILIAN", "Practice Exam A"})
            QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(text));
    }

    void exitExamAsks() {
        QTemporaryDir folder;
        TestBank::writeTables(folder.path(), TestBank::items(4, {1}));
        ExamWindow window(folder.path());
        window.startExam(&TTestForm::Action1Execute);
        TScoreForm& score = *window.score();
        MessageBoxRecorder boxes;
        // The first answer refuses, so the exam must go on and the window must stay shown.
        boxes.answer(AppMessageBox::No);
        score.show();
        // Calls the Exit Exam handler directly rather than through a click.
        score.BitBtn3Click();
        QVERIFY(score.isVisible());
        QCOMPARE(window.form()->ExamMode, TTestForm::Testing);
        QCOMPARE(boxes.records[0].text, QStringLiteral("Are you sure you wish to end this exam?"));
        QVERIFY(!score.close()); // no other way out
        // Agreeing ends the exam, hides the score window and leaves no exam running.
        boxes.answer(AppMessageBox::Yes);
        score.BitBtn3Click();
        QVERIFY(!score.isVisible());
        QCOMPARE(window.form()->ExamMode, TTestForm::NoExam);
    }
};

// Needs a widget application, since the tests show windows, dialogs and message boxes.
QTEST_MAIN(GradingTest)
#include "tst_grading.moc"
