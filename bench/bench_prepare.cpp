// Times the preparation of All Questions against a raw SQL copy of the same rows, and the
// rejection-sampling draw that a naive implementation would use, at several bank sizes.
// First it compares file formats: the cost of deriving the key per open, and the raw copy
// at several page sizes. Every figure is the median of several runs.
//
//   build/bench/bench_prepare [--no-format] [sizes...]     (default 0 300 10000 100000)

#include "bank/BankFile.h"
#include "core/ExamDraw.h"
#include "core/PrepareUnit.h"
#include "core/Tables.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"
#include "platform/store/TableKey.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

QVector<BankItem> makeBank(int count) {
    QVector<BankItem> items;
    items.reserve(count);
    for (int id = 1; id <= count; ++id) {
        BankItem item;
        item.id = id;
        item.examNumber = id % 7; // one in seven retired
        item.section = id % 6 + 1;
        item.text = QStringLiteral("A typical question of about this length, number %1, about "
                                   "the addressing of a routed network with several segments?")
                        .arg(id);
        item.choices = {QStringLiteral("255.255.255.0"),
                        QStringLiteral("255.255.254.0"),
                        QStringLiteral("255.255.252.0"),
                        QStringLiteral("255.255.248.0"),
                        QString(),
                        QString()};
        item.key = QStringLiteral("C");
        item.explanation = QString(400, u'x');
        items.append(item);
    }
    return items;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The drawing as first designed: pick at random, reject what is already drawn, scanning
// the whole draw list each time.
std::vector<qint64> rejectionDraw(const std::vector<qint64>& candidates, int picks,
                                  std::mt19937_64& random) {
    std::vector<qint64> drawn(std::size_t(picks), 0);
    std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
    for (int k = 0; k < picks; ++k) {
        for (;;) {
            const qint64 c = candidates[pick(random)];
            if (std::find(drawn.begin(), drawn.end(), c) == drawn.end()) {
                drawn[std::size_t(k)] = c;
                break;
            }
        }
    }
    return drawn;
}

// Wall-clock and process CPU time of one run. The CPU time leaves out the waits for the
// disk, which vary the most on a shared machine.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

class Stopwatch {
public:
    Stopwatch() { m_wall.start(); }
    Timing elapsed() const {
        return {double(m_wall.nsecsElapsed()) / 1e6,
                double(std::clock() - m_cpu) * 1000.0 / CLOCKS_PER_SEC};
    }

private:
    QElapsedTimer m_wall;
    std::clock_t m_cpu = std::clock();
};

Timing timePrepare(const QString& folder) {
    Session session(Tables::SessionName);
    session.addPassword(Tables::Password);
    Table bank(session, Tables::questionBank());
    Table exam(session, Tables::currentExam());
    bank.setFilePath(QDir(folder).filePath(Tables::QuestionBankFile));
    exam.setFilePath(QDir(folder).filePath(Tables::CurrentExamFile));
    const Stopwatch stopwatch;
    bank.setFilter(QStringLiteral("Q_EXAM_N<>0"));
    bank.setFiltered(true);
    bank.open();
    PrepareExamSet(bank, exam, nullptr);
    return stopwatch.elapsed();
}

void run(SqliteConnection& db, const QByteArray& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db.handle(), sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.left(60).constData(), error);
        sqlite3_free(error);
    }
}

// Opens a table file the program's way: the raw key, and a page size.
void openKeyed(SqliteConnection& db, const QString& path, int pageSize) {
    db.open(path, false);
    const QByteArray key = TableKey::rawKey(Tables::Password);
    sqlite3_key(db.handle(), key.constData(), int(key.size()));
    run(db, "PRAGMA cipher_page_size=" + QByteArray::number(pageSize));
}

// The same rows copied by SQLite alone, in random order, into the emptied current exam: the
// limit of what a preparation can reach with this file format. The exam file is written with
// the settings the program uses for it (held alone, write-ahead log, sync, no zeroing of
// freed pages).
Timing timeRawCopy(const QString& folder, int pageSize = TableKey::PageSize) {
    const Stopwatch stopwatch;
    SqliteConnection db;
    openKeyed(db, QDir(folder).filePath(Tables::QuestionBankFile), pageSize);
    const char* fields = "Q_EXAM_N, Q_SECT, Q_TEXT, Q_EXPL, Q_TYPE, Q1, Q2, Q3, Q4, Q5, Q6, "
                         "Q_SIM, A1, A2, A3, A4, A5, A6, PICT1, PICT2";
    const QByteArray script[] = {
        // Held by this connection alone, as the program holds it.
        "PRAGMA locking_mode=EXCLUSIVE",
        // ATTACH reads the file at once, before a pragma could name its page size.
        "PRAGMA cipher_default_page_size=" + QByteArray::number(pageSize),
        "ATTACH DATABASE '" + QDir(folder).filePath(Tables::CurrentExamFile).toUtf8() +
            "' AS ces KEY \"" + TableKey::rawKey(Tables::Password) + '"',
        "PRAGMA cipher_default_page_size=1024",
        "PRAGMA ces.journal_mode=WAL",
        "PRAGMA ces.synchronous=FULL",
        "PRAGMA ces.secure_delete=OFF",
        "BEGIN",
        "DELETE FROM ces.records",
        QByteArray("INSERT INTO ces.records(") + fields + ", Q_OR_NUMBER, U_MEMO) SELECT " +
            fields + ", Q_ID, U_MEMO FROM main.records WHERE Q_EXAM_N<>0 ORDER BY random()",
        "COMMIT",
    };
    for (const QByteArray& sql : script)
        run(db, sql);
    return stopwatch.elapsed();
}

// A copy of the bank and the exam file of `from` in `to`, with another page size.
void copyWithPageSize(const QString& from, const QString& to, int pageSize) {
    for (const QString& name : {Tables::QuestionBankFile, Tables::CurrentExamFile}) {
        QFile(QDir(to).filePath(name)).open(QIODevice::WriteOnly); // ATTACH creates no file
        SqliteConnection db;
        openKeyed(db, QDir(from).filePath(name), TableKey::PageSize);
        run(db, "ATTACH DATABASE '" + QDir(to).filePath(name).toUtf8() + "' AS copy KEY \"" +
                    TableKey::rawKey(Tables::Password) + '"');
        run(db, "PRAGMA copy.cipher_page_size=" + QByteArray::number(pageSize));
        run(db, "SELECT sqlcipher_export('copy')");
        run(db, "DETACH DATABASE copy");
    }
}

// Opening a file and reading its first page, with the key derived from the password as
// SQLite would on every open, or with the raw key derived once.
double timeOpen(const QString& path, bool rawKey) {
    QElapsedTimer timer;
    timer.start();
    SqliteConnection db;
    if (rawKey) {
        openKeyed(db, path, TableKey::PageSize);
    } else {
        db.open(path, false);
        db.keyWithPassword(Tables::Password);
        run(db, "PRAGMA cipher_page_size=" + QByteArray::number(TableKey::PageSize));
    }
    run(db, "SELECT count(*) FROM sqlite_master");
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QList<int> sizes = {0, 300, 10000, 100000};
    bool formats = true;
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i) {
            if (qstrcmp(argv[i], "--no-format") == 0)
                formats = false;
            else
                sizes << QString::fromLocal8Bit(argv[i]).toInt();
        }
        if (sizes.isEmpty())
            sizes = {0, 300, 10000, 100000};
    }
    if (formats) {
        // The file format: what the key derivation costs per open, and how fast SQLite alone
        // copies a large exam at each page size.
        const int formatItems = 100000;
        QTemporaryDir dir;
        BankFile::write(makeBank(formatItems), dir.filePath(Tables::QuestionBankFile));
        BankFile::createEmptyTables(dir.path());
        std::vector<double> derived, raw;
        for (int r = 0; r < 7; ++r) {
            derived.push_back(timeOpen(dir.filePath(Tables::CurrentExamFile), false));
            raw.push_back(timeOpen(dir.filePath(Tables::CurrentExamFile), true));
        }
        std::printf("open + first read:  key from password %.1f ms, raw key %.2f ms\n\n",
                    median(derived), median(raw));
        std::printf("raw copy of %d items by page size:\n%-8s %14s\n", formatItems, "page",
                    "raw copy ms");
        for (int pageSize : {1024, 2048, 4096, 8192, 16384, 32768}) {
            QTemporaryDir copy;
            copyWithPageSize(dir.path(), copy.path(), pageSize);
            std::vector<double> times;
            for (int r = 0; r < 3; ++r)
                times.push_back(timeRawCopy(copy.path(), pageSize).wall);
            std::printf("%-8d %14.1f\n", pageSize, median(times));
        }
        std::printf("\n");
    }

    std::printf("All Questions: prepared, and copied by SQLite alone (medians)\n");
    std::printf("%-8s %12s %12s %7s %12s %12s %7s\n", "items", "prepare ms", "raw copy ms", "ratio",
                "prepare cpu", "raw cpu", "ratio");
    for (int size : sizes) {
        QTemporaryDir dir;
        BankFile::write(makeBank(size), dir.filePath(Tables::QuestionBankFile));
        BankFile::createEmptyTables(dir.path());
        const int runs = size >= 100000 ? 5 : 9;
        std::vector<double> ours, raw, oursCpu, rawCpu;
        for (int r = 0; r < runs; ++r) {
            const Timing prepared = timePrepare(dir.path());
            const Timing copied = timeRawCopy(dir.path());
            ours.push_back(prepared.wall);
            oursCpu.push_back(prepared.cpu);
            raw.push_back(copied.wall);
            rawCpu.push_back(copied.cpu);
        }
        std::printf("%-8d %12.1f %12.1f %7.2f %12.1f %12.1f %7.2f\n", size, median(ours),
                    median(raw), median(ours) / median(raw), median(oursCpu), median(rawCpu),
                    median(oursCpu) / median(rawCpu));
    }
    {
        // An empty bank while the exam file still holds the previous exam, which must then be
        // removed and the removal committed; above, the exam file is already empty.
        QTemporaryDir previous;
        BankFile::write(makeBank(300), previous.filePath(Tables::QuestionBankFile));
        BankFile::createEmptyTables(previous.path());
        timePrepare(previous.path());
        QTemporaryDir dir;
        BankFile::write({}, dir.filePath(Tables::QuestionBankFile));
        std::vector<double> wall, cpu;
        for (int r = 0; r < 9; ++r) {
            QFile::remove(dir.filePath(Tables::CurrentExamFile));
            QFile::copy(previous.filePath(Tables::CurrentExamFile),
                        dir.filePath(Tables::CurrentExamFile));
            const Timing prepared = timePrepare(dir.path());
            wall.push_back(prepared.wall);
            cpu.push_back(prepared.cpu);
        }
        std::printf("0, the exam file holding 257 items: prepare %.1f ms, cpu %.1f ms\n",
                    median(wall), median(cpu));
    }

    std::printf("\ndrawing only, all of N candidates:\n%-8s %16s %16s\n", "items", "rejection ms",
                "Fisher-Yates ms");
    for (int size : {300, 3000}) {
        std::vector<qint64> candidates(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i)
            candidates[std::size_t(i)] = i + 1;
        std::mt19937_64 random(7);
        std::vector<double> rejection, shuffle;
        for (int r = 0; r < 5; ++r) {
            QElapsedTimer timer;
            timer.start();
            rejectionDraw(candidates, size, random);
            rejection.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            DrawItems(candidates, size, random);
            shuffle.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("%-8d %16.2f %16.3f\n", size, median(rejection), median(shuffle));
    }
    return 0;
}
