// Damaged and foreign table files, opened through the table layer and through the program's
// start and exam start. Every copy must end in the "Error" box naming the file, or, when the
// damage lies where nothing is read, in exactly the data of the good file; never in a crash, a
// hang, other data or a window left stuck.
//
// TARNWICK_DAMAGE_CASES copies per table file (default 9, one of each kind) from the seed
// TARNWICK_DAMAGE_SEED (default 1): tests/stress/damaged_tables.sh runs thousands.

#include "core/Fields.h"
#include "core/PrepareUnit.h"
#include "core/Tables.h"
#include "exam/TestUnit.h"
#include "platform/os/AppError.h"
#include "platform/store/Table.h"
#include "stress/DamagedCopy.h"
#include "support/ExamWindow.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestBank.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace {

using Records = QList<QVector<QVariant>>;
// The order is part of each case's seed: damagedFolder feeds a file's index in this list to the
// generator, so reordering it changes which copies a given seed produces.
const QStringList TableFiles = {Tables::QuestionBankFile, Tables::CurrentExamFile,
                                Tables::UserSetFile};

// Any name other than the bank or the current exam gets the user set's definition.
TableDefinition definitionOf(const QString& file) {
    if (file == Tables::QuestionBankFile)
        return Tables::questionBank();
    return file == Tables::CurrentExamFile ? Tables::currentExam() : Tables::userSet();
}

// Every field of every record, in the table's order.
Records readAll(Table& table) {
    // Leaves the table's cursor at eof; each record's values follow the definition's field order,
    // so two Records compare field by field.
    Records records;
    for (table.first(); !table.eof(); table.next()) {
        QVector<QVariant> values;
        for (const FieldDefinition& field : table.definition().fields)
            values << table.value(field.name);
        records << values;
    }
    return records;
}

// The good files and what they hold.
struct Fixture {
    QString folder;
    QHash<QString, Records> records;             // by file name
    // Only the bank and the user set fill these; a repeated Q_ID keeps the last text read.
    QHash<qint64, QString> bankTexts, userTexts; // Q_TEXT by Q_ID
    // Used as the item count an All Questions exam must reach.
    int examItems = 0;                           // bank items with an exam number

    // Reads the three files with the program's session name and password: every record of each,
    // plus texts and the exam count from the bank and the user set.
    static Fixture load(const QString& folder) {
        Fixture f;
        f.folder = folder;
        Session session(Tables::SessionName);
        session.addPassword(Tables::Password);
        for (const QString& file : TableFiles) {
            Table table(session, definitionOf(file));
            table.setFilePath(QDir(folder).filePath(file));
            table.open();
            f.records.insert(file, readAll(table));
            // The current exam contributes only its records, not texts.
            if (file == Tables::CurrentExamFile)
                continue;
            auto& texts = file == Tables::QuestionBankFile ? f.bankTexts : f.userTexts;
            for (table.first(); !table.eof(); table.next()) {
                texts.insert(table.integer(Field::QId), table.text(Field::QText));
                if (file == Tables::QuestionBankFile && table.integer(Field::QExamN) != 0)
                    ++f.examItems;
            }
        }
        return f;
    }
};

// A small bank with a retired item, notes and one explanation long enough to need overflow
// pages; a prepared exam; a user set.
void writeFixture(const QString& folder) {
    // Index 6 is the seventh item, index 9 the tenth, matching "item 10" in the note's text.
    QVector<BankItem> items = TestBank::items(40, {1, 2, 0, 3, 4});
    items[6].explanation = QString(50000, u'x') + QStringLiteral(" long explanation");
    items[9].memo = QStringLiteral("A note the candidate kept on item 10");
    QDir().mkpath(folder);
    TestBank::writeTables(folder, items);
    Session session(Tables::SessionName);
    session.addPassword(Tables::Password);
    Table bank(session, Tables::questionBank());
    Table exam(session, Tables::currentExam());
    Table users(session, Tables::userSet());
    for (Table* t : {&bank, &exam, &users})
        t->setFilePath(QDir(folder).filePath(t->definition().fileName));
    // The filter limits PrepareExamSet to the bank's exam-2 items, so the prepared current exam
    // differs from an All Questions run.
    bank.setFilter(QStringLiteral("Q_EXAM_N=2"));
    bank.setFiltered(true);
    bank.open();
    PrepareExamSet(bank, exam, nullptr);
    exam.close();
    users.open();
    // Six items, each with two choices and key 1 set, so a User Exam over this set must show
    // exactly six items.
    for (int i = 1; i <= 6; ++i) {
        users.insert();
        users.setText(Field::QText, QStringLiteral("Own question %1 of the candidate").arg(i));
        users.setInteger(Field::QSect, i);
        users.setBoolean(Field::Key[1], true);
        users.setText(Field::Choice[0], QStringLiteral("one"));
        users.setText(Field::Choice[1], QStringLiteral("two"));
        users.post();
    }
}

// Only the three table files are copied; QFile::copy refuses an existing target, which is why
// damagedFolder empties the folder first. A failed copy throws rather than failing a QTest check.
void copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QString& file : TableFiles)
        if (!QFile::copy(QDir(from).filePath(file), QDir(to).filePath(file)))
            throw std::runtime_error("cannot copy the fixture");
}

// Error: the failure named the file and left things usable. Intact: the data equals the good
// file's. Failed: anything else, which fails the case.
enum class Outcome { Error, Intact, Failed };

struct Result {
    Outcome outcome = Outcome::Failed;
    QString detail;
};

Result failed(const QString& why) {
    return {Outcome::Failed, why};
}

// The form the error texts are expected to contain: absolute path, native separators.
QString shownPath(const QString& folder, const QString& file) {
    return QDir::toNativeSeparators(QDir(folder).absoluteFilePath(file));
}

// Opens and reads the file directly; `opened` tells a failed open from a failed read, since only
// the former must leave the table closed.
Result throughTableLayer(const Fixture& good, const QString& folder, const QString& file) {
    Session session(Tables::SessionName);
    session.addPassword(Tables::Password);
    Table table(session, definitionOf(file));
    table.setFilePath(QDir(folder).filePath(file));
    Records records;
    bool opened = false;
    try {
        table.open();
        opened = true;
        records = readAll(table);
        table.close();
    } catch (const AppError& error) {
        if (!error.text().contains(shownPath(folder, file)))
            return failed(QStringLiteral("the error does not name the file: ") + error.text());
        // A record that cannot be read leaves the table open, as any failed read does; a
        // failed open leaves nothing open.
        if (!opened && table.isOpen())
            return failed(QStringLiteral("the table stayed open after: ") + error.text());
        // A damaged file must not leave a ".new" file beside it.
        if (QFileInfo::exists(QDir(folder).filePath(file + QStringLiteral(".new"))))
            return failed(QStringLiteral("a .new file was left behind"));
        return {Outcome::Error, error.text()};
    }
    // Reading without an error passes only when every field of every record matches the good file.
    if (records != good.records.value(file))
        return failed(QStringLiteral("read without an error, but the records differ"));
    return {Outcome::Intact, QString()};
}

// The exam that reads the file: All Questions for the bank and the current exam, the User
// Exam for the user set.
QAction* commandFor(TTestForm* form, const QString& file) {
    // The file decides the command: the user set is read by the User Exam, the other two by All
    // Questions.
    return file == Tables::UserSetFile ? form->UserAct : form->AllQAct;
}

// Checks a started exam against the good files.
QString startedExamProblem(ExamWindow& window, const Fixture& good, const QString& file) {
    // Expected count: the six user items for the user set, otherwise the bank's exam items; both
    // the item count and the number of ItemState entries must match it.
    TTestForm* form = window.form();
    const bool user = file == Tables::UserSetFile;
    const auto& texts = user ? good.userTexts : good.bankTexts;
    const int expected = user ? int(good.userTexts.size()) : good.examItems;
    if (form->ExamMode != TTestForm::Testing)
        return QStringLiteral("no error box, yet no exam running");
    if (form->LastRecNo != expected || int(window.forms().ItemState.size()) != expected)
        return QStringLiteral("the exam has %1 items (%2 responses), not %3")
            .arg(form->LastRecNo)
            .arg(window.forms().ItemState.size())
            .arg(expected);
    Table& exam = *form->dtCurrentSet;
    QSet<qint64> seen;
    // Each exam item is looked up by its QOrNumber in the source texts; a repeat or a text that
    // differs fails. An unknown id looks up an empty text, so it fails unless its own text is
    // empty too.
    for (exam.first(); !exam.eof(); exam.next()) {
        const qint64 id = exam.integer(Field::QOrNumber);
        if (seen.contains(id) || exam.text(Field::QText) != texts.value(id))
            return QStringLiteral("exam item %1 differs from its source").arg(id);
        seen.insert(id);
    }
    return QString();
}

QString describe(const Result& result);

// Any box before the command fails at once. No box means the exam must match the good data;
// otherwise exactly one Error box naming the file, with the welcome panel back, and then the same
// exam must start once the good file is restored.
Result throughExamStart(const Fixture& good, const QString& folder, const QString& file) {
    MessageBoxRecorder boxes;
    ExamWindow window(folder);
    if (!boxes.records.isEmpty())
        return failed(QStringLiteral("a box at program start: ") + boxes.records[0].text);
    TTestForm* form = window.form();
    window.answerNameDialog(true);
    commandFor(form, file)->trigger();
    if (boxes.records.isEmpty()) {
        const QString problem = startedExamProblem(window, good, file);
        return problem.isEmpty() ? Result{Outcome::Intact, QString()} : failed(problem);
    }
    const AppMessageBox::Record box = boxes.records[0];
    if (boxes.records.size() != 1 || box.type != AppMessageBox::Type::Error)
        return failed(QStringLiteral("not one error box: ") + box.text);
    if (!box.text.contains(shownPath(folder, file)))
        return failed(QStringLiteral("the error box does not name the file: ") + box.text);
    if (form->ExamMode != TTestForm::NoExam || !form->Panel4->isVisible())
        return failed(QStringLiteral("the welcome panel did not stay after: ") + box.text);

    // Still usable: with the good file back, the same exam starts.
    const QString target = QDir(folder).filePath(file);
    // Permissions go first so an Unreadable copy can be removed; a Folder copy needs
    // removeRecursively; the plain remove clears the way, since QFile::copy will not overwrite.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    if (QFileInfo(target).isDir())
        QDir(target).removeRecursively();
    QFile::remove(target);
    QFile::copy(QDir(good.folder).filePath(file), target);
    window.answerNameDialog(true);
    commandFor(form, file)->trigger();
    // A second box means the restored file also failed; last() is that new box.
    if (boxes.records.size() != 1)
        return failed(QStringLiteral("with the good file back: ") + boxes.records.last().text);
    const QString problem = startedExamProblem(window, good, file);
    if (!problem.isEmpty())
        return failed(QStringLiteral("with the good file back: ") + problem);
    // The outcome carries the first box's text, not the retry's.
    return {Outcome::Error, box.text};
}

// The words match what parse reads back, so a child's printed result survives the trip to the
// parent.
QString describe(const Result& result) {
    switch (result.outcome) {
    case Outcome::Error:
        return QStringLiteral("error");
    case Outcome::Intact:
        return QStringLiteral("intact");
    case Outcome::Failed:
        return QStringLiteral("FAILED: ") + result.detail;
    }
    return QString();
}

// Any other line, including a "FAILED: ..." line, becomes Failed with the whole line as its
// detail.
Result parse(const QString& line) {
    if (line == u"error")
        return {Outcome::Error, QString()};
    if (line == u"intact")
        return {Outcome::Intact, QString()};
    return failed(line);
}

// Both checks as a user without root's rights, for whom the permissions count.
int runAsCandidate(const QString& pristine, const QString& folder, const QString& file) {
    const Fixture good = Fixture::load(pristine);
    std::cout << describe(throughTableLayer(good, folder, file)).toStdString() << '\n'
              << describe(throughExamStart(good, folder, file)).toStdString() << std::endl;
    return 0;
}

// A plain pointer into m_caseName, so the signal handler can print it with write without touching
// Qt.
const char* currentCase = "";

// SIGALRM handler: writes the message and the running case's tag (newline added in init) to
// standard error, then aborts so a hung case ends the run instead of stalling it.
void watchdog(int) {
    const char text[] = "hang: a damaged-table case ran over its time\n";
    [[maybe_unused]] auto written = ::write(2, text, sizeof text - 1);
    written = ::write(2, currentCase, std::strlen(currentCase));
    std::abort();
}

} // namespace

class DamagedTablesTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_root;
    Fixture m_good;
    quint64 m_seed = 1;
    // Outcomes by path ("table", "exam") and file.
    QMap<QString, QMap<QString, int>> m_tally;
    // Owns the bytes currentCase points at while a case runs.
    QByteArray m_caseName;

    QString pristine() const { return m_root.filePath(QStringLiteral("pristine")); }

    // Keyed by path and file, e.g. "exam " followed by the user set's file name, then counted as
    // error, intact or failed; cleanupTestCase prints the totals.
    void count(const QString& path, const QString& file, const Result& result) {
        ++m_tally[path + u' ' + file][result.outcome == Outcome::Error ? QStringLiteral("error")
                                      : result.outcome == Outcome::Intact
                                          ? QStringLiteral("intact")
                                          : QStringLiteral("failed")];
    }

    // A fresh folder of good files, one of them damaged the same way for the same case.
    QString damagedFolder(const QString& name, const QString& file, DamagedCopy::Kind kind,
                          int index, QString* done) {
        // Always the same folder name, wiped and refilled from the pristine copy. The seed
        // sequence splits the 64-bit seed into halves and adds the file's index and the case
        // index: seed 1, file index 2, case 4 gives {1, 0, 2, 4}. Equal inputs give equal damage.
        const QString folder = m_root.filePath(name);
        QDir(folder).removeRecursively();
        copyFolder(pristine(), folder);
        const int fileIndex = int(TableFiles.indexOf(file));
        std::seed_seq seeds{quint32(m_seed), quint32(m_seed >> 32), quint32(fileIndex),
                            quint32(index)};
        std::mt19937_64 random(seeds);
        *done = DamagedCopy::apply(kind, QDir(folder).filePath(file), random);
        return folder;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_root.isValid());
        // A value that does not parse as a number becomes 0.
        m_seed = qEnvironmentVariableIsSet("TARNWICK_DAMAGE_SEED")
                     ? qgetenv("TARNWICK_DAMAGE_SEED").toULongLong()
                     : 1;
        writeFixture(pristine());
        m_good = Fixture::load(pristine());
        // Without exam items or a prepared exam, the Intact checks would have nothing to compare.
        QVERIFY(m_good.examItems > 0 && !m_good.records[Tables::CurrentExamFile].isEmpty());
        std::signal(SIGALRM, watchdog);
    }

    void cleanupTestCase() {
        std::cout << "damaged tables, seed " << m_seed << ":\n";
        for (auto it = m_tally.cbegin(); it != m_tally.cend(); ++it) {
            std::cout << "  " << it.key().toStdString() << ':';
            for (auto o = it->cbegin(); o != it->cend(); ++o)
                std::cout << ' ' << o.key().toStdString() << ' ' << *o;
            std::cout << '\n';
        }
        std::cout << std::flush;
    }

    // The tag is copied with a newline so the watchdog can print it as one line; the alarm gives
    // each case 60 seconds.
    void init() {
        m_caseName = QByteArray(QTest::currentDataTag()) + '\n';
        currentCase = m_caseName.constData();
        // Any single case takes well under a second; a minute is a hang.
        alarm(60);
    }
    void cleanup() { alarm(0); }

    void damagedCopy_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        // kind is i modulo 9: with the default, each kind once per file; with 20 cases, kinds 0 to
        // 8 twice, then 0 and 1, told apart by their index and so by their seed.
        const int cases = qEnvironmentVariableIsSet("TARNWICK_DAMAGE_CASES")
                              ? qEnvironmentVariableIntValue("TARNWICK_DAMAGE_CASES")
                              : DamagedCopy::KindCount;
        for (const QString& file : TableFiles)
            for (int i = 0; i < cases; ++i) {
                const auto kind = DamagedCopy::Kind(i % DamagedCopy::KindCount);
                QTest::addRow("%s %d %s", qPrintable(file), i,
                              qPrintable(DamagedCopy::nameOf(kind)))
                    << file << int(kind) << i;
            }
    }
    void damagedCopy() {
        QFETCH(QString, file);
        QFETCH(int, kind);
        QFETCH(int, index);
        const auto damage = DamagedCopy::Kind(kind);
        QString done;
        QString folder = damagedFolder(QStringLiteral("case"), file, damage, index, &done);
        Result table, exam;
        // Where setpriv is missing the file is read as root reads it, and must come out intact.
        if (damage == DamagedCopy::Kind::Unreadable && geteuid() == 0 &&
            !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
            // Root reads any file: the checks run as nobody, in a child.
            // The good files keep a write-ahead log, which a reader must be able to take up.
            for (const QString& path : {m_root.path(), pristine()})
                QFile::setPermissions(path, QFile::Permissions(0x7777));
            // 0x7777 and 0x6666 are Qt permission flags: directories readable, writable and
            // enterable for everyone, the other files readable and writable for everyone; only the
            // damaged file keeps its lost read permission.
            for (const QString& good : TableFiles)
                QFile::setPermissions(QDir(pristine()).filePath(good), QFile::Permissions(0x6666));
            QFile::setPermissions(folder, QFile::Permissions(0x7777));
            for (const QString& other : TableFiles)
                if (other != file)
                    QFile::setPermissions(QDir(folder).filePath(other), QFile::Permissions(0x6666));
            QProcess child;
            child.start(QStringLiteral("setpriv"),
                        {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                         QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
                         QStringLiteral("--as-candidate"), pristine(), folder, file});
            // Output ending in a newline splits into at least three parts, so fewer than two lines
            // means the child did not report both checks.
            QVERIFY2(child.waitForFinished(60000), "the candidate's run did not end");
            const QStringList lines =
                QString::fromLocal8Bit(child.readAllStandardOutput()).split(u'\n');
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                         lines.size() >= 2,
                     child.readAllStandardError().constData());
            table = parse(lines[0]);
            exam = parse(lines[1]);
        } else {
            table = throughTableLayer(m_good, folder, file);
            // The folder is damaged afresh from the same seeds, so the exam start sees the same
            // damage but nothing the table-layer pass may have changed.
            folder = damagedFolder(QStringLiteral("case"), file, damage, index, &done);
            exam = throughExamStart(m_good, folder, file);
        }
        // Counted before the checks, since a failing QVERIFY returns from the case and the tally
        // would miss it.
        count(QStringLiteral("table"), file, table);
        count(QStringLiteral("exam"), file, exam);
        QVERIFY2(table.outcome != Outcome::Failed,
                 qPrintable(QStringLiteral("table layer, ") + done + QStringLiteral(": ") +
                            table.detail));
        QVERIFY2(exam.outcome != Outcome::Failed, qPrintable(QStringLiteral("exam start, ") + done +
                                                             QStringLiteral(": ") + exam.detail));
    }
};

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // With "--as-candidate" and three paths the binary acts as the child that damagedCopy starts;
    // otherwise it runs the test. The offscreen platform is set before QApplication exists.
    if (argc == 5 && qstrcmp(argv[1], "--as-candidate") == 0)
        return runAsCandidate(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                              QString::fromLocal8Bit(argv[4]));
    DamagedTablesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_damaged_tables.moc"
