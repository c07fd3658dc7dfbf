/*
 * Tests printing of the score report. Printed on the paper size and orientation set on a QPrinter,
 * the page must hold the same words as the A4 design and fit that paper. A print job handed to the
 * print system must either arrive or, if refused, be reported. On Unix other than Darwin, a
 * FakePrintServer becomes the CUPS server through CUPS_SERVER in initTestCase, so printers and
 * jobs come from it; elsewhere the refusal test is skipped. exam() builds the graded item states
 * both tests pass to the score form.
 */
#include "app/Startup.h"
#include "core/ScoreFigures.h"
#include "exam/TestUnit.h"
#include "grading/ScoreUnit.h"
#include "support/ActWhen.h"
#include "support/MessageBoxRecorder.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QFile>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#define CUPS_PRINTING
#include "support/FakePrintServer.h"
#endif

namespace {

// Twenty items, item i in section i % 6 + 1, and every third item wrong starting with the first:
// indices 0, 3, …, 18, that is 7 wrong and 13 correct.
ItemStateArray exam() {
    ItemStateArray items(20);
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].Section = int(i % 6) + 1;
        items[i].Correct = i % 3 != 0;
    }
    return items;
}

} // namespace

// The score report on the printer: the paper chosen in the print dialog, and the answer of
// the print system.
class PrintingTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
#ifdef CUPS_PRINTING
    // The only print server this process sees, before anything asks CUPS for printers.
    FakePrintServer m_server;
#endif

private slots:
    void initTestCase() {
        Startup::substituteFonts();
#ifdef CUPS_PRINTING
        QVERIFY(!m_server.address().isEmpty());
        // The CUPS client library takes its server from the CUPS_SERVER variable, which here
        // points it at the fake server.
        qputenv("CUPS_SERVER", m_server.address().toLatin1());
#endif
    }

    // The page is designed for A4 portrait; on any other paper it is fitted whole, every text
    // of the A4 page on the one page, clear of its edges.
    void paperChosenInTheDialog_data() {
        QTest::addColumn<QPageSize::PageSizeId>("paper");
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::newRow("A4") << QPageSize::A4 << QPageLayout::Portrait;
        QTest::newRow("Letter") << QPageSize::Letter << QPageLayout::Portrait;
        QTest::newRow("A5") << QPageSize::A5 << QPageLayout::Portrait;
        QTest::newRow("A4 landscape") << QPageSize::A4 << QPageLayout::Landscape;
        QTest::newRow("Letter landscape") << QPageSize::Letter << QPageLayout::Landscape;
    }
    void paperChosenInTheDialog() {
        QFETCH(QPageSize::PageSizeId, paper);
        QFETCH(QPageLayout::Orientation, orientation);
        ItemStateArray state = exam();
        TTestForm testForm(state);
        TScoreForm score(&testForm);
        score.showFigures(
            ComputeScoreFigures(state),
            ReportTitleLine(QStringLiteral("Ann Lee"), QStringLiteral("Practice Exam A")));

        const QString designed = m_dir.filePath(QStringLiteral("designed.pdf"));
        // The report written straight to PDF is the reference: its words are the ones the printed
        // page must contain.
        QVERIFY(score.ppReport1.writePdf(designed));
        const QString printed = m_dir.filePath(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        printer.setPageSize(QPageSize(paper));
        printer.setPageOrientation(orientation);
        QVERIFY(score.ppReport1.print(printer));

        QCOMPARE(pdfPageCount(printed), 1);
        const PdfPage page = readPdfPage(printed);
        // QPageSize gives portrait dimensions, e.g. A4 as 210 × 297 mm, so landscape swaps them to
        // 297 × 210.
        QSizeF paperMm = QPageSize(paper).size(QPageSize::Millimeter);
        if (orientation == QPageLayout::Landscape)
            paperMm.transpose();
        QVERIFY2(
            qAbs(page.mm.width() - paperMm.width()) < 0.5 &&
                qAbs(page.mm.height() - paperMm.height()) < 0.5,
            qPrintable(
                QStringLiteral("page of %1 x %2 mm").arg(page.mm.width()).arg(page.mm.height())));
        QStringList expected, found;
        for (const PdfWord& word : readPdfPage(designed).words)
            expected.append(word.text);
        // The paper minus 4 mm on each side: for A4 portrait the rectangle from (4, 4) to (206,
        // 293) mm. Every word's box must lie inside it.
        const QRectF clear = QRectF(QPointF(0, 0), paperMm).adjusted(4, 4, -4, -4);
        for (const PdfWord& word : page.words) {
            found.append(word.text);
            QVERIFY2(clear.contains(word.mm), qPrintable(QStringLiteral("\"%1\" at %2, %3 mm")
                                                             .arg(word.text)
                                                             .arg(word.mm.left())
                                                             .arg(word.mm.top())));
        }
        // Sorting compares the words as collections, ignoring order and position: fitting may move
        // words but must not drop or add any.
        expected.sort();
        found.sort();
        QCOMPARE(found, expected);
    }

    // A print system may refuse a job (a stopped queue, a full spool): the candidate is told,
    // as when the printer cannot be opened. A job taken after a refusal is not reported.
    void refusedJobIsReported_data() {
        QTest::addColumn<bool>("accepts");
        QTest::newRow("refused") << false;
        QTest::newRow("taken after a refusal") << true;
    }
    void refusedJobIsReported() {
#ifndef CUPS_PRINTING
        QSKIP("Print jobs are handed to CUPS only on Linux and the other Unix systems");
#else
        QFETCH(bool, accepts);
        // Rows run in order on the same member server, so the accepting row follows the refused
        // one and shows that a refusal does not carry over.
        m_server.setAcceptsJobs(accepts);
        ItemStateArray state = exam();
        TTestForm testForm(state);
        TScoreForm score(&testForm);
        score.showFigures(ComputeScoreFigures(state), QStringLiteral("Ann Lee"));
        score.show();
        MessageBoxRecorder boxes;
        QString chosen;
        auto printDialog = [] {
            return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        };
        ActWhen(
            &score, [&] { return printDialog() != nullptr; },
            [&] {
                // Records the printer the dialog proposes, which must be the fake server's, then
                // accepts it.
                chosen = printDialog()->printer()->printerName();
                printDialog()->accept();
            });
        // Jobs are counted before and after the click because the server keeps the jobs of earlier
        // rows.
        const QList<QByteArray> before = m_server.documents();
        score.BitBtn2->click();
        QCOMPARE(chosen, FakePrintServer::printerName());
        const QList<QByteArray> after = m_server.documents();
        if (accepts) {
            QVERIFY(boxes.records.isEmpty());
            QCOMPARE(after.size(), before.size() + 1);
            // The received job is saved to a file so pdfPageCount can read it; it must be one
            // page.
            QFile job(m_dir.filePath(QStringLiteral("job.pdf")));
            QVERIFY(job.open(QIODevice::WriteOnly));
            job.write(after.last());
            job.close();
            QCOMPARE(pdfPageCount(job.fileName()), 1);
        } else {
            QCOMPARE(after.size(), before.size());
            QCOMPARE(boxes.records.size(), 1);
            QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Error);
            QVERIFY2(boxes.records[0].text.contains(FakePrintServer::printerName()),
                     qPrintable(boxes.records[0].text));
        }
        // In both cases the score window stays open after printing.
        QVERIFY(score.isVisible());
#endif
    }
};

QTEST_MAIN(PrintingTest)
#include "tst_printing.moc"
