// Times an exam start through the real exam window: from the click on OK in the name dialog
// to item 1 laid out, for Practice Exam A (50 items) of a 300-item bank. The first start of
// the process is shown on its own; the table gives the median of the starts after it.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_start [runs]     (default 15)

#include "app/Startup.h"
#include "bank/BankFile.h"
#include "core/OptionsStore.h"
#include "core/Tables.h"
#include "exam/NameUnit.h"
#include "exam/ProgressUnit.h"
#include "exam/TestUnit.h"
#include "platform/ui/OutlinedLabel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

QVector<BankItem> makeBank() {
    QVector<BankItem> items;
    for (int id = 1; id <= 300; ++id) {
        BankItem item;
        item.id = id;
        // 50 items in each of the six practice exams.
        item.examNumber = (id - 1) % 6 + 1;
        item.section = id % 6 + 1;
        item.text = QStringLiteral("Which subnet mask gives at least 12 subnets of 172.20.0.0/16 "
                                   "with the most hosts per subnet? Item %1.")
                        .arg(id);
        item.choices = {QStringLiteral("255.255.248.0"),
                        QStringLiteral("255.255.240.0"),
                        QStringLiteral("255.255.224.0"),
                        QStringLiteral("255.255.255.0"),
                        QString(),
                        QString()};
        item.key = QStringLiteral("B");
        item.explanation = QStringLiteral("Four subnet bits give 16 subnets. ").repeated(8);
        items.append(item);
    }
    return items;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Startup::substituteFonts();
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 15;
    QTemporaryDir dir;
    // The user's own options play no part in a measurement.
    OptionsStore::setPathForTesting(dir.filePath(QStringLiteral("Tarnwick.ini")));
    BankFile::write(makeBank(), dir.filePath(Tables::QuestionBankFile));
    BankFile::createEmptyTables(dir.path());
    QDir::setCurrent(dir.path());

    ItemStateArray state;
    TTestForm form(state);
    TNameForm name;
    TProgressForm progress;
    form.setDialogs(&name, &progress, nullptr);
    form.setWindowState(Qt::WindowNoState);
    form.resize(1024, 768);
    form.show();
    QApplication::processEvents();

    // "handler": OK clicked until the exam command returns (prepared, first item laid out);
    // "shown": also the events it left behind (layout requests, the paint of item 1).
    std::vector<double> handler, shown;
    double firstHandler = 0, firstShown = 0;
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer timer;
        QTimer::singleShot(0, &name, [&] {
            timer.start();
            name.BitBtn1->click();
        });
        form.Action1Execute();
        const double handled = double(timer.nsecsElapsed()) / 1e6;
        QApplication::processEvents();
        const double painted = double(timer.nsecsElapsed()) / 1e6;
        if (form.Label1->text() != u"Item 1 of 50") {
            std::fprintf(stderr, "the exam did not start: %s\n", qPrintable(form.Label1->text()));
            return 1;
        }
        if (run == 0) {
            firstHandler = handled;
            firstShown = painted;
        } else {
            handler.push_back(handled);
            shown.push_back(painted);
        }
        form.CloseCurrentExam();
        QApplication::processEvents();
    }
    std::printf("exam start, Practice Exam A (50 of 300 items), OK -> item 1\n");
    std::printf("%-22s %12s %12s\n", "", "handler ms", "shown ms");
    std::printf("%-22s %12.1f %12.1f\n", "first start", firstHandler, firstShown);
    std::printf("%-22s %12.1f %12.1f\n", qPrintable(QStringLiteral("median of %1").arg(runs)),
                median(handler), median(shown));
    return 0;
}
