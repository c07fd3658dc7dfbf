// Kills the program (SIGKILL) at random moments while it saves, then checks that every table
// file opens and passes the integrity check, and that every save the candidate had been shown
// as done is in the files. The saving is done by tarnwick-save-driver, through the windows.
//
// TARNWICK_KILL_TRIALS trials per kind of save (default 3) from TARNWICK_KILL_SEED;
// tests/stress/kill_during_save.sh runs hundreds.

#include "core/Fields.h"
#include "core/Tables.h"
#include "platform/os/AppError.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"
#include "support/TestBank.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <iostream>
#include <random>

namespace {

const QStringList TableFiles = {Tables::QuestionBankFile, Tables::CurrentExamFile,
                                Tables::UserSetFile};

TableDefinition definitionOf(const QString& file) {
    if (file == Tables::QuestionBankFile)
        return Tables::questionBank();
    return file == Tables::CurrentExamFile ? Tables::currentExam() : Tables::userSet();
}

// What the integrity checks say of the file; empty when it is sound. The file is opened as
// the program opens it (a log left by the kill is taken up), then checked page by page.
QString integrityProblem(const QString& folder, const QString& file) {
    Session session(Tables::SessionName);
    session.addPassword(Tables::Password);
    Table table(session, definitionOf(file));
    table.setFilePath(QDir(folder).filePath(file));
    table.setExclusive(file == Tables::CurrentExamFile);
    try {
        table.open();
        table.close();
    } catch (const AppError& error) {
        return error.text();
    }
    SqliteConnection db;
    if (db.open(QDir(folder).filePath(file), false) != SQLITE_OK ||
        db.keyTable(Tables::Password) != SQLITE_OK)
        return QStringLiteral("cannot be opened");
    QStringList problems;
    for (const char* check : {"PRAGMA integrity_check", "PRAGMA cipher_integrity_check"}) {
        SqliteStatement statement(db, check, {});
        int rc;
        while ((rc = statement.step()) == SQLITE_ROW)
            if (statement.columnText(0) != u"ok")
                problems << statement.columnText(0);
        if (rc != SQLITE_DONE)
            problems << QStringLiteral("%1: %2").arg(QLatin1String(check), db.lastMessage());
    }
    return problems.join(u"; ");
}

// Values of one field by an integer field, over the whole table.
QHash<qint64, QString> textsBy(const QString& folder, const QString& file, const QString& key,
                               const QString& field, QList<qint64>* order = nullptr) {
    Session session(Tables::SessionName);
    session.addPassword(Tables::Password);
    Table table(session, definitionOf(file));
    table.setFilePath(QDir(folder).filePath(file));
    table.open();
    QHash<qint64, QString> texts;
    for (table.first(); !table.eof(); table.next()) {
        texts.insert(table.integer(key), table.text(field));
        if (order)
            order->append(table.integer(key));
    }
    return texts;
}

struct Lines {
    QStringList all;
    // The lines after the last one that starts with `prefix`, and that line's words.
    QStringList wordsOfLast(const QString& prefix, QStringList* after = nullptr) const {
        for (qsizetype i = all.size() - 1; i >= 0; --i)
            if (all[i].startsWith(prefix)) {
                if (after)
                    *after = all.mid(i + 1);
                return all[i].split(u' ');
            }
        if (after)
            *after = all;
        return {};
    }
};

} // namespace

class KillDuringSaveTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_root;
    quint64 m_seed = 1;
    int m_trials = 3;
    QHash<int, QSet<qint64>> m_examItems; // by exam command: 0 All Questions, 1..6 A..F
    struct Tally {
        int trials = 0, acknowledged = 0, duringSave = 0, damagedFiles = 0, lostSaves = 0;
    };
    QMap<QString, Tally> m_tally;

    QString pristine() const { return m_root.filePath(QStringLiteral("pristine")); }

    // Runs the driver, kills it at a random moment once it is saving, returns its lines.
    Lines runAndKill(const QString& kind, const QString& folder, std::mt19937_64& random) {
        QProcess driver;
        driver.setProcessChannelMode(QProcess::SeparateChannels);
        driver.start(QStringLiteral(TARNWICK_SAVE_DRIVER),
                     {kind, folder, QString::number(random() % 1000000)});
        driver.waitForStarted(10000);
        QByteArray out;
        QElapsedTimer waited;
        waited.start();
        while (!out.contains("ready\n") && waited.elapsed() < 60000 &&
               driver.state() == QProcess::Running) {
            driver.waitForReadyRead(100);
            out += driver.readAllStandardOutput();
        }
        // Anywhere in the next few saves, however long each one takes.
        QThread::msleep(std::uniform_int_distribution<int>(0, 400)(random));
        ::kill(pid_t(driver.processId()), SIGKILL);
        driver.waitForFinished(10000);
        out += driver.readAllStandardOutput();
        Lines lines;
        lines.all = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
        if (!lines.all.contains(QStringLiteral("ready")))
            qWarning("driver: %s", driver.readAllStandardError().constData());
        return lines;
    }

    // Every note acknowledged last for an item is in the bank and in the exam record, unless
    // a later save of that item, in flight at the kill, replaced it.
    int lostNotes(const Lines& lines, const QString& folder, int* acknowledged) {
        QHash<qint64, QString> acked;     // item -> text
        QHash<qint64, QStringList> tried; // item -> texts tried after its last ack
        for (const QString& line : lines.all) {
            const QStringList w = line.split(u' ');
            if (w.size() == 4 && w[1] == u"note") {
                const qint64 id = w[2].toLongLong();
                if (w[0] == u"ack") {
                    acked[id] = w[3];
                    tried[id].clear();
                    ++*acknowledged;
                } else if (w[0] == u"try") {
                    tried[id] << w[3];
                }
            }
        }
        const auto bank = textsBy(folder, Tables::QuestionBankFile, Field::QId, Field::UMemo);
        const auto exam = textsBy(folder, Tables::CurrentExamFile, Field::QOrNumber, Field::UMemo);
        int lost = 0;
        for (auto it = acked.cbegin(); it != acked.cend(); ++it)
            for (const auto* stored : {&bank, &exam}) {
                const QString held = stored->value(it.key());
                if (held != *it && !tried.value(it.key()).contains(held)) {
                    qWarning("item %lld holds \"%s\", acknowledged \"%s\"", it.key(),
                             qPrintable(held), qPrintable(*it));
                    ++lost;
                }
            }
        return lost;
    }

    // The exam acknowledged last is in the file as it was shown, unless a later start was
    // under way; a later start leaves either nothing or a whole exam of its own.
    int lostExams(const Lines& lines, const QString& folder, int* acknowledged) {
        QStringList after;
        const QStringList last = lines.wordsOfLast(QStringLiteral("ack exam"), &after);
        for (const QString& line : lines.all)
            *acknowledged += line.startsWith(u"ack exam") ? 1 : 0;
        QList<qint64> held;
        textsBy(folder, Tables::CurrentExamFile, Field::QOrNumber, Field::QText, &held);
        QList<qint64> shown;
        if (last.size() == 4)
            for (const QString& id : last[3].split(u','))
                shown << id.toLongLong();
        if (held == shown && !shown.isEmpty())
            return 0;
        const QSet<qint64> heldSet(held.cbegin(), held.cend());
        bool laterStart = false;
        for (const QString& line : after) {
            const QStringList w = line.split(u' ');
            if (w.size() == 3 && w[0] == u"try" && w[1] == u"exam") {
                laterStart = true;
                if (!held.isEmpty() && heldSet == m_examItems.value(w[2].toInt()) &&
                    heldSet.size() == held.size())
                    return 0;
            }
        }
        if (held.isEmpty() && (laterStart || last.isEmpty()))
            return 0;
        // Before any exam was shown, the file holds the fixture's exam or a whole new one.
        if (last.isEmpty() && heldSet.size() == held.size())
            for (const QSet<qint64>& items : m_examItems)
                if (heldSet == items)
                    return 0;
        qWarning("the exam file holds %lld items, %lld were shown", qint64(held.size()),
                 qint64(shown.size()));
        return 1;
    }

    // Every item acknowledged since the last acknowledged emptying is in the user set, and
    // nothing else is but items tried since then; an emptying in flight at the kill may have
    // emptied the set or left it whole.
    int lostOwnItems(const Lines& lines, const QString& folder, int* acknowledged) {
        QSet<QString> acked, tried;
        bool emptying = false; // tried, not acknowledged
        for (const QString& line : lines.all) {
            const QStringList w = line.split(u' ');
            if (w.size() == 3 && w[1] == u"item") {
                (w[0] == u"ack" ? acked : tried).insert(w[2]);
                *acknowledged += w[0] == u"ack" ? 1 : 0;
            } else if (line == u"try empty") {
                emptying = true;
            } else if (line == u"ack empty") {
                ++*acknowledged;
                emptying = false;
                acked.clear();
                tried.clear();
            }
        }
        const QList<QString> held =
            textsBy(folder, Tables::UserSetFile, Field::QId, Field::QText).values();
        const QSet<QString> heldSet(held.cbegin(), held.cend());
        int lost = 0;
        if (heldSet.size() != held.size()) {
            qWarning("the user set holds an item twice");
            ++lost;
        }
        for (const QString& text : held)
            if (!acked.contains(text) && !tried.contains(text)) {
                qWarning("the user set holds \"%s\", emptied or never saved", qPrintable(text));
                ++lost;
            }
        if (emptying && held.isEmpty())
            return lost;
        for (const QString& text : acked)
            if (!heldSet.contains(text)) {
                qWarning("the acknowledged item \"%s\" is lost", qPrintable(text));
                ++lost;
            }
        return lost;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_root.isValid());
        if (qEnvironmentVariableIsSet("TARNWICK_KILL_SEED"))
            m_seed = qgetenv("TARNWICK_KILL_SEED").toULongLong();
        if (qEnvironmentVariableIsSet("TARNWICK_KILL_TRIALS"))
            m_trials = qEnvironmentVariableIntValue("TARNWICK_KILL_TRIALS");
        const QVector<BankItem> items = TestBank::items(300, {1, 2, 3, 4, 5, 6, 0});
        for (const BankItem& item : items)
            if (item.examNumber != 0) {
                m_examItems[0].insert(item.id);
                m_examItems[int(item.examNumber)].insert(item.id);
            }
        QDir().mkpath(pristine());
        TestBank::writeTables(pristine(), items);
    }
    void cleanupTestCase() {
        std::cout << "kill during save, seed " << m_seed << ":\n";
        for (auto it = m_tally.cbegin(); it != m_tally.cend(); ++it)
            std::cout << "  " << it.key().toStdString() << ": " << it->trials << " trials, "
                      << it->acknowledged << " acknowledged saves, " << it->duringSave
                      << " kills during a save, " << it->damagedFiles << " damaged files, "
                      << it->lostSaves << " lost acknowledged saves\n";
        std::cout << std::flush;
    }

    void killed_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"note", "prepare", "sampler", "empty"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void killed() {
        QFETCH(QString, kind);
        Tally& tally = m_tally[kind];
        std::seed_seq seeds{quint32(m_seed), quint32(qHash(kind))};
        std::mt19937_64 random(seeds);
        for (int trial = 0; trial < m_trials; ++trial) {
            const QString folder = m_root.filePath(QStringLiteral("trial"));
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            for (const QString& file : TableFiles)
                QVERIFY(QFile::copy(QDir(pristine()).filePath(file), QDir(folder).filePath(file)));
            const Lines lines = runAndKill(kind, folder, random);
            QVERIFY2(lines.all.contains(QStringLiteral("ready")), "the driver did not start");
            for (const QString& line : lines.all)
                QVERIFY2(!line.startsWith(u"box "), qPrintable(line));
            ++tally.trials;
            // Killed between the announcement of a save and its acknowledgement.
            tally.duringSave += lines.all.last().startsWith(u"try ") ? 1 : 0;
            for (const QString& file : TableFiles) {
                const QString problem = integrityProblem(folder, file);
                if (!problem.isEmpty()) {
                    ++tally.damagedFiles;
                    qWarning("trial %d: %s: %s", trial, qPrintable(file), qPrintable(problem));
                }
            }
            QCOMPARE(tally.damagedFiles, 0);
            if (kind == u"note")
                tally.lostSaves += lostNotes(lines, folder, &tally.acknowledged);
            else if (kind == u"prepare")
                tally.lostSaves += lostExams(lines, folder, &tally.acknowledged);
            else
                tally.lostSaves += lostOwnItems(lines, folder, &tally.acknowledged);
            QCOMPARE(tally.lostSaves, 0);
        }
    }
};

QTEST_MAIN(KillDuringSaveTest)
#include "tst_kill_during_save.moc"
