// Times one move in a running exam (data change -> layout -> status) at two window sizes,
// for a typical item and for one with six long choices and a long explanation.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_move

#include "app/Startup.h"
#include "bank/BankFile.h"
#include "core/OptionsStore.h"
#include "exam/NameUnit.h"
#include "exam/ProgressUnit.h"
#include "exam/TestUnit.h"
#include "platform/store/Table.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

// Builds a two-item bank entry with key B, exam 1 and section 1. The typical form has four choices
// plus two empty ones, filling six slots. The long form repeats short phrases: 17 × 40 = 680
// characters of text, six choices of 31 × 10 = 310 characters, and an explanation of 31 × 60 =
// 1860 characters, so every field wraps.
BankItem makeItem(qint64 id, bool longTexts) {
    BankItem item;
    item.id = id;
    item.examNumber = 1;
    item.section = 1;
    item.origin = QStringLiteral("bench");
    item.key = QStringLiteral("B");
    if (!longTexts) {
        item.text =
            QStringLiteral("Which subnet mask gives at least 12 subnets of 172.20.0.0/16 with "
                           "the most hosts per subnet?");
        item.choices = {QStringLiteral("255.255.248.0"),
                        QStringLiteral("255.255.240.0"),
                        QStringLiteral("255.255.224.0"),
                        QStringLiteral("255.255.255.0"),
                        QString(),
                        QString()};
        item.explanation = QStringLiteral("Four subnet bits give 16 subnets.");
    } else {
        item.text = QStringLiteral("A long scenario. ").repeated(40);
        for (int n = 0; n < 6; ++n)
            item.choices.append(QStringLiteral("A long choice text that wraps. ").repeated(10));
        item.explanation = QStringLiteral("A long explanation that wraps. ").repeated(60);
    }
    return item;
}

} // namespace

// For each item form it writes a fresh two-item bank. For each window size it starts an exam
// through the name dialog and times 400 moves between the two items.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Startup::substituteFonts();
    // The temporary folder holds the options file, the bank and the tables, and is removed when
    // main returns.
    QTemporaryDir dir;
    // The user's own options play no part in a measurement.
    OptionsStore::setPathForTesting(dir.filePath(QStringLiteral("Tarnwick.ini")));
    for (const bool longTexts : {false, true}) {
        QVector<BankItem> items;
        for (int id = 1; id <= 2; ++id)
            items.append(makeItem(id, longTexts));
        // The second pass reuses the same file name, so the first pass's bank is removed before
        // the new one is written.
        QFile::remove(dir.filePath(QStringLiteral("halvard.DAT")));
        BankFile::write(items, dir.filePath(QStringLiteral("halvard.DAT")));
        BankFile::createEmptyTables(dir.path());
        // The exam window opens its tables relative to the current folder, so that folder must be
        // the one just filled.
        QDir::setCurrent(dir.path());
        for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
            ItemStateArray state;
            // state is declared before form, so it outlives the window that refers to it.
            TTestForm form(state);
            TNameForm name;
            TProgressForm progress;
            form.setDialogs(&name, &progress, nullptr);
            // Taken out of any maximized state, so the size set next is the one that gets laid
            // out.
            form.setWindowState(Qt::WindowNoState);
            form.resize(size);
            form.show();
            // Action1Execute waits on the name dialog. This zero-delay timer fires inside that
            // wait and clicks OK, so the exam starts without a user.
            QTimer::singleShot(0, &name, [&] { name.BitBtn1->click(); });
            form.Action1Execute();
            // Flushes the layout and paint left over from the start, so they do not fall into the
            // first timed move.
            QApplication::processEvents();
            std::vector<double> times;
            for (int i = 0; i < 400; ++i) {
                QElapsedTimer timer;
                timer.start();
                // With two items, a move from record 1 goes forward and any other goes back, so
                // each of the 400 moves changes the item. Only the synchronous work of next() or
                // prior() is timed, because no events are processed inside the loop.
                if (form.dtCurrentSet->recNo() == 1)
                    form.dtCurrentSet->next();
                else
                    form.dtCurrentSet->prior();
                times.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
            // With 400 sorted samples, the median is times[200] and p90 is times[360].
            std::sort(times.begin(), times.end());
            std::printf("%-8s %4dx%-4d median %.3f ms  p90 %.3f ms\n",
                        longTexts ? "long" : "typical", size.width(), size.height(),
                        times[times.size() / 2], times[times.size() * 9 / 10]);
            // The exam is closed before the window goes out of scope, so the next size starts from
            // no exam.
            form.CloseCurrentExam();
        }
    }
    return 0;
}
