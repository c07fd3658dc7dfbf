/*
 * Tests the printout of one exam item: the text ItemPrintout::ChoiceLines builds for the choices
 * and explanation, and the PDF page made when the item is printed from the exam window, through
 * ItemPrintout::printItem, or written directly with writePdf. The page helper builds an ItemPage
 * with a fixed title, number and text, and find looks up one word on a page read back from a PDF.
 * Print dialogs are answered by handlers armed with ActWhen before the print starts. Failures are
 * seen through the message boxes a MessageBoxRecorder collects. Each PDF is checked for its page
 * count, its words and their positions in millimetres.
 */
#include "app/Startup.h"
#include "exam/TestUnit.h"
#include "grading/ItemPrintout.h"
#include "support/ActWhen.h"
#include "support/ExamWindow.h"
#include "support/MessageBoxRecorder.h"
#include "support/PdfText.h"
#include "support/TestBank.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

namespace {

// Only the first choices.size() choice slots are filled, in order; the remaining slots keep
// ItemPage's defaults, so a list of two leaves c onward untouched.
ItemPage page(const QStringList& choices, const QString& explanation = QStringLiteral("Why")) {
    ItemPage p;
    p.examTitle = QStringLiteral("Practice Exam A");
    p.itemNumber = 3;
    p.itemText = QStringLiteral("Which one?");
    for (int n = 0; n < choices.size(); ++n)
        p.choices[std::size_t(n)] = choices[n];
    p.explanation = explanation;
    return p;
}

// Returns the first word whose whole text equals text, or nullptr when there is none; a word that
// only contains text does not match.
const PdfWord* find(const PdfPage& page, const QString& text) {
    for (const PdfWord& word : page.words)
        if (word.text == text)
            return &word;
    return nullptr;
}

} // namespace

// The printed page of one item: its lines, and the page read back from PDF.
class ItemPrintTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { Startup::substituteFonts(); }

    // Each choice line is followed by one blank line, so with six choices the explanation comes
    // after 5 × 2 + 3 = 13 line breaks, and with two after 2 + 7 = 9. These are the counts
    // printedFromTheExam expects between the a. line and the explanation. A CR LF in the
    // explanation comes out as one line break.
    void choiceLines_data() {
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("lines");
        QTest::newRow("six") << QStringList{"A1", "B2", "C3", "D4", "E5", "F6"}
                             << QStringLiteral("Why")
                             << "a.  A1\n\nb.  B2\n\nc.  C3\n\nd.  D4\n\ne.  E5\n\nf.  F6\n\n\nWhy";
        QTest::newRow("two") << QStringList{"A1", "B2"} << QStringLiteral("Why")
                             << "a.  A1\n\nb.  B2\n\n\n\n\n\n\nWhy";
        QTest::newRow("empty b, d missing")
            << QStringList{"A1", "", "C3", "", "E5"} << QStringLiteral("Why")
            << "a.  A1\n\nb.  \n\nc.  C3\n\n\ne.  E5\n\n\n\nWhy";
        QTest::newRow("explanation of two lines")
            << QStringList{"A1", "B2", "C3", "D4"} << QStringLiteral("One\r\nTwo")
            << "a.  A1\n\nb.  B2\n\nc.  C3\n\nd.  D4\n\n\n\n\nOne\nTwo";
    }
    void choiceLines() {
        QFETCH(QStringList, choices);
        QFETCH(QString, explanation);
        QFETCH(QString, lines);
        QCOMPARE(ItemPrintout::ChoiceLines(page(choices, explanation)), lines);
    }

    // Print this item from the exam window, through the print dialog into a PDF file: the
    // title, the item's number in the exam, the text, then the choices with their empty
    // lines and the explanation; Cancel prints nothing and a file that cannot be written
    // is reported.
    void printedFromTheExam_data() {
        QTest::addColumn<int>("choices");
        // The number of printed lines from the a. line down to the explanation's first word.
        QTest::addColumn<int>("linesToExplanation");
        QTest::newRow("six choices") << 6 << 13;
        QTest::newRow("two choices") << 2 << 9;
    }
    void printedFromTheExam() {
        QFETCH(int, choices);
        QFETCH(int, linesToExplanation);
        QTemporaryDir folder;
        QVector<BankItem> items = TestBank::items(9, {1});
        // Each item gets exactly `choices` filled choices, choice1 onward, and empty strings in
        // the other slots of the six.
        for (BankItem& item : items)
            for (int n = 0; n < 6; ++n)
                item.choices[n] = n < choices ? QStringLiteral("choice%1").arg(n + 1) : QString();
        TestBank::writeTables(folder.path(), items);
        ExamWindow window(folder.path());
        TTestForm& form = *window.form();
        window.startExam(&TTestForm::Action1Execute);
        // The seventh record of this exam; its bank number is read so the printed question line
        // can be matched against it.
        form.dtCurrentSet->setRecNo(7);
        const qint64 id = form.dtCurrentSet->integer(QStringLiteral("Q_OR_NUMBER"));

        MessageBoxRecorder boxes;
        const QString pdf = m_dir.filePath(QStringLiteral("item%1.pdf").arg(choices));
        const QString unwritable = m_dir.filePath(QStringLiteral("missing/item.pdf"));
        // Three passes in this order: an empty target cancels the dialog, pdf prints normally, and
        // unwritable names a file inside a folder that does not exist, so it cannot be created.
        for (const QString& target : {QString(), pdf, unwritable}) {
            auto printDialog = [] {
                return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            };
            bool shown = false;
            // The handler is armed before the trigger so it is in place when the dialog opens
            // during PrintItem's trigger; shown proves the dialog appeared in every pass, Cancel
            // included.
            ActWhen(
                &form, [&] { return printDialog() != nullptr; },
                [&] {
                    shown = true;
                    QPrintDialog* dialog = printDialog();
                    if (target.isEmpty()) {
                        dialog->reject();
                        return;
                    }
                    dialog->accept();
                    // The file name is set on the dialog's printer, which is the one the printout
                    // then uses.
                    dialog->printer()->setOutputFileName(target);
                });
            QVERIFY(form.PrintItem->isEnabled());
            form.PrintItem->trigger();
            QVERIFY(shown);
        }
        QVERIFY(!QFile::exists(unwritable));
        // One box over all three passes: the cancelled pass reports nothing, and only the
        // unwritable target reports an error.
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Error);
        QCOMPARE(pdfPageCount(pdf), 1);

        const PdfPage printed = readPdfPage(pdf);
        const QString text = printed.text();
        for (const QString& expected :
             {QStringLiteral("Mirelle"), QStringLiteral("Tarnwick, Practice Exam A"),
              QStringLiteral("Item Number: 7"),
              QStringLiteral("Question number %1 of exam 1").arg(id),
              QStringLiteral("Because bravo, item %1").arg(id)})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(": ") + text));
        // The title block first, then the choices.
        const PdfWord* number = find(printed, QStringLiteral("Number:"));
        const PdfWord* question = find(printed, QStringLiteral("Question"));
        const PdfWord* a = find(printed, QStringLiteral("a."));
        const PdfWord* b = find(printed, QStringLiteral("b."));
        const PdfWord* because = find(printed, QStringLiteral("Because"));
        QVERIFY(number && question && a && b && because);
        // Positions are in millimetres and grow down the page, so a smaller bottom than the next
        // word's top means the word lies above it.
        QVERIFY(number->mm.bottom() < question->mm.top());
        QVERIFY(question->mm.bottom() < a->mm.top());
        // The explanation's line, counted in lines from the "a." line.
        const qreal line = (b->mm.top() - a->mm.top()) / 2;
        // Choices sit two lines apart (the line and its blank), so half of the a-to-b distance is
        // one line; with six choices, Because must lie 13 such lines below a.
        QCOMPARE(qRound((because->mm.top() - a->mm.top()) / line), linesToExplanation);
        // Neither the key nor a verdict is printed.
        QVERIFY(!find(printed, QStringLiteral("Correct")));
        QVERIFY(!find(printed, QStringLiteral("Incorrect")));
    }

    // A file that cannot be written to the end is reported with its name and the reason, and
    // what stood at its place stays as it was: no half file.
    void failedWriteIsReported_data() {
        // An empty target selects the replacing case, where the test makes its own file and caps
        // the file size so the write fails; /dev/full opens but fails every write with no space
        // left.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a full device") << "/dev/full"
                                       << "No space left on device";
        QTest::newRow("a file too large for the disk") << ""
                                                       << "File too large";
    }
    void failedWriteIsReported() {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const bool replacing = target.isEmpty();
        if (replacing) {
            target = QDir(folder.path()).filePath(QStringLiteral("item.pdf"));
            QFile earlier(target);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            // A file already at the target, whose content must survive the failed print unchanged.
            earlier.write("the earlier printout");
        }
        // Files may grow to a kilobyte, far less than the page takes.
        rlimit limit{};
        // before keeps both limits so they can be restored exactly after the print.
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit before = limit;
        // SIGXFSZ is ignored because its default action ends the process once a write passes the
        // limit; while it is ignored, the write fails with "File too large" instead.
        const auto signal = std::signal(SIGXFSZ, SIG_IGN);
        QObject watch;
        ActWhen(
            &watch,
            [] {
                return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()) != nullptr;
            },
            [&] {
                auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
                dialog->accept();
                dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                dialog->printer()->setOutputFileName(target);
                // The cap is set inside the dialog handler, after the dialog is accepted, so it
                // applies only while the printout writes.
                limit.rlim_cur = 1024;
                setrlimit(RLIMIT_FSIZE, &limit);
            });
        MessageBoxRecorder boxes;
        ItemPrintout printout;
        printout.printItem(page({QStringLiteral("first"), QStringLiteral("second")}));
        // Restored right after printing, so the rest of the run can write files of any size again.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, signal);

        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Error);
        QCOMPARE(boxes.records[0].text,
                 QStringLiteral("The item could not be printed on the file \"%1\" (%2).\rCheck "
                                "the printer or the file name, and try again.")
                     .arg(target, reason));
        if (replacing) {
            // Hidden files are listed too, so any leftover partial file beside item.pdf would fail
            // the comparison.
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                     QStringList{QStringLiteral("item.pdf")});
            QFile kept(target);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("the earlier printout"));
        }
    }

    // The choices move down with a long item text; a text longer than the page ends above
    // the footer with a line that says the text continues.
    void longTexts_data() {
        QTest::addColumn<int>("textLines");
        QTest::addColumn<bool>("cut");
        QTest::newRow("eight lines") << 8 << false;
        // Two hundred lines cannot fit on one page and must be cut; eight lines fit.
        QTest::newRow("past the page") << 200 << true;
    }
    void longTexts() {
        QFETCH(int, textLines);
        QFETCH(bool, cut);
        ItemPrintout printout;
        ItemPage item = page({QStringLiteral("first"), QStringLiteral("second")});
        QStringList lines;
        for (int i = 1; i <= textLines; ++i)
            lines << QStringLiteral("Line%1").arg(i);
        // Joined with line breaks, so the item text spans exactly textLines lines.
        item.itemText = lines.join(u'\n');
        printout.fill(item);
        const QString pdf = m_dir.filePath(QStringLiteral("long%1.pdf").arg(textLines));
        // Written straight to PDF, with no print dialog involved.
        QVERIFY(printout.ItemReport.writePdf(pdf));
        QCOMPARE(pdfPageCount(pdf), 1);
        const PdfPage printed = readPdfPage(pdf);
        const QString text = printed.text();
        QCOMPARE(text.contains(QStringLiteral("continues beyond this page")), cut);
        // The lowest bottom among the LineN words; it stays 0 only if none is printed.
        qreal lowestLine = 0;
        for (const PdfWord& word : printed.words)
            if (word.text.startsWith(QStringLiteral("Line")))
                lowestLine = std::max(lowestLine, word.mm.bottom());
        const PdfWord* footer = find(printed, QStringLiteral("Tarnwick"));
        QVERIFY(footer);
        // In both rows the text must end at least 4 mm above the footer's top.
        QVERIFY(lowestLine < footer->mm.top() - 4);
        if (!cut) {
            QVERIFY(text.contains(QStringLiteral("Line%1").arg(textLines)));
            const PdfWord* a = find(printed, QStringLiteral("a."));
            QVERIFY(a);
            // The first choice lies below the last text line, so the choices moved down with the
            // text.
            QVERIFY(a->mm.top() > lowestLine);
        }
    }
};

QTEST_MAIN(ItemPrintTest)
#include "tst_itemprint.moc"
