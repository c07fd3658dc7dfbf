/*
 * Tests the bank tool: building question banks from JSON sources, reading and writing bank tables,
 * carrying candidates' notes over, and the cue figures that `check` reports. Some tests call
 * BankSource, BankFile, BankNotes and BankCues directly, and others start the tool executable
 * through runTool and judge its exit code, its output and the files it leaves. The fixture's m_dir
 * lives as long as the test object, so files written in it, such as the empty exhibits and the
 * bank, carry over from one test to the next. Tests that must see an unchanged folder use their
 * own QTemporaryDir. The helpers build choice items from short specs so that each cue rule can be
 * tested with small banks.
 */
#include "bank/BankCues.h"
#include "bank/BankFile.h"
#include "bank/BankSource.h"
#include "core/BankNotes.h"
#include "core/Fields.h"
#include "core/Tables.h"
#include "platform/os/AppError.h"
#include "platform/store/Table.h"
#include "support/TestBank.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

// One finished run of the tool: the exit code (-1 for a crash or a timeout) and everything it
// wrote to stdout and stderr.
struct Run {
    int exitCode;
    QByteArray out;
    QByteArray err;
};

// Runs the tool; -1 as the exit code when it crashed or did not finish.
Run runTool(const QStringList& args, const std::function<void()>& inChild = {}) {
    QProcess tool;
    // In the sanitizer build every run of the tool is also checked for leaks: a leak ends it
    // with another exit code than the one each test expects.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Any options already set in the environment are kept, and the leak check is appended after
    // them; SkipEmptyParts stops an unset variable from adding an empty entry.
    QStringList asan =
        environment.value(QStringLiteral("ASAN_OPTIONS")).split(u':', Qt::SkipEmptyParts);
    asan.append(QStringLiteral("detect_leaks=1"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), asan.join(u':'));
    tool.setProcessEnvironment(environment);
    // The modifier runs in the child after the fork and before the tool starts, so the limits and
    // signal settings it makes apply only to the tool and never to the test process.
    if (inChild)
        tool.setChildProcessModifier(inChild);
    tool.start(QStringLiteral(TARNWICK_BANK_EXE), args);
    // A run that takes longer than one minute counts as not finished.
    const bool finished = tool.waitForFinished(60000);
    // After a crash, exitCode() has no meaning, so -1 keeps it apart from the tool's own refusal
    // code 1.
    const int exitCode =
        finished && tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    // The output is read after the wait, so a run that timed out returns only what it had written
    // so far.
    return {exitCode, tool.readAllStandardOutput(), tool.readAllStandardError()};
}

// Writes bytes to a file, replacing what was there; empty bytes create an empty file, as used for
// exhibit files that only need to exist.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    // A failed QVERIFY returns only from this helper: the test is marked failed, but the caller
    // goes on running.
    QVERIFY(out.open(QIODevice::WriteOnly));
    // Comparing the count of bytes written with the size makes a short write fail the test.
    QCOMPARE(out.write(bytes), bytes.size());
}

// A missing or unreadable file gives an empty array, so these comparisons treat it the same as an
// empty file.
QByteArray bytesOf(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Every file and folder below `folder`, with the bytes of each file.
QMap<QString, QByteArray> contentsOf(const QString& folder) {
    // The QMap keeps the keys sorted, so two snapshots compare equal only if they hold the same
    // names and the same bytes, whatever order the iterator used.
    QMap<QString, QByteArray> contents;
    // Hidden entries are included and each folder gets a marker value, so a leftover hidden file
    // or an empty folder still changes the snapshot.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        contents.insert(QDir(folder).relativeFilePath(path),
                        it.fileInfo().isDir() ? QByteArray("<folder>") : bytesOf(path));
    }
    return contents;
}

// Saves a note on a bank item the way the note window does.
void saveNote(const QString& bank, qint64 id, const QString& note) {
    // The session needs the store's password before any table of the bank can be opened.
    Session session(Tables::SessionName);
    session.addPassword(Tables::Password);
    Table table(session, Tables::questionBank());
    table.setFilePath(bank);
    table.open();
    // The Q_ID is used as the record number: versionComesFromTheSourceFolder saves on record 2 and
    // then reads the note back from the item at index 1.
    table.setRecNo(int(id));
    table.edit();
    table.setText(Field::UMemo, note);
    // post() writes the edited memo to the file; the table and session close when they go out of
    // scope.
    table.post();
}

// Stands for a translation of the store's messages, which must not change what dump reads.
class RewordingTranslator : public QTranslator {
public:
    // The context, disambiguation and count are ignored, and texts without the phrase come back
    // unchanged.
    QString translate(const char*, const char* source, const char*, int) const override {
        return QString::fromUtf8(source).replace(QStringLiteral("lacks the field"),
                                                 QStringLiteral("fehlt das Feld"));
    }
    // No translation file is loaded, so isEmpty is overridden to report the translator as holding
    // translations.
    bool isEmpty() const override { return false; }
};

// An item with the given choices (a leading "*" marks a keyed one), the rest hidden.
BankItem choiceItem(qint64 id, const QStringList& choices, bool multiple = false) {
    BankItem item = TestBank::item(id, 1, 1);
    item.multiple = multiple;
    item.choices = QStringList(6, QString());
    item.key.clear();
    for (int c = 0; c < choices.size(); ++c) {
        item.choices[c] = choices[c].startsWith(u'*') ? choices[c].mid(1) : choices[c];
        if (choices[c].startsWith(u'*'))
            item.key += QChar(u'A' + c);
    }
    return item;
}

// Items from "KEYS/N" (keyed letters, number of choices) with an "m" for multiple response.
QVector<BankItem> keyedItems(const QStringList& specs) {
    QVector<BankItem> items;
    for (const QString& spec : specs) {
        const QStringList parts = spec.split(u'/');
        QStringList choices;
        for (int c = 0; c < parts[1].left(1).toInt(); ++c)
            choices << (parts[0].contains(QChar(u'A' + c)) ? QStringLiteral("*choice ")
                                                           : QStringLiteral("choice ")) +
                           QString::number(c);
        items.append(choiceItem(items.size() + 1, choices, parts[1].endsWith(u'm')));
    }
    return items;
}

// Asks the predicate about each of the six positions and joins the letters it flags, so breaches
// at 0 and 5 give "AF".
QString positions(const BankCues::Figures& figures,
                  bool (*limitBroken)(const BankCues::Figures&, int)) {
    QString letters;
    for (int p = 0; p < 6; ++p)
        if (limitBroken(figures, p))
            letters += QChar(u'A' + p);
    return letters;
}

} // namespace

// Each test works either in m_dir, which is shared across test functions, or in a folder of its
// own when leftover files would spoil its checks.
class BankToolTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // change picks one edit in refusals, and expected is a fragment of the single problem that the
    // edit must cause.
    void refusals_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("expected");
        // Removing the item at index 3 removes Q_ID 4, so the gap is reported on the next item,
        // Q_ID 5, as 4..4.
        QTest::newRow("gap") << 0 << "Q_ID 5: the Q_IDs 4..4 are missing";
        QTest::newRow("duplicate") << 1 << "Q_ID 2: the Q_ID is used twice";
        QTest::newRow("section 0") << 2 << "Q_ID 2: section 0 is outside 1..6";
        QTest::newRow("section 7") << 3 << "Q_ID 2: section 7 is outside 1..6";
        QTest::newRow("single with two keys")
            << 4 << "Q_ID 2: a single-response item must have exactly one keyed choice";
        QTest::newRow("single with no key")
            << 5 << "Q_ID 2: a single-response item must have exactly one keyed choice";
        QTest::newRow("key on empty choice") << 6 << "Q_ID 2: choice E is keyed but empty";
        QTest::newRow("simulation key")
            << 7 << "Q_ID 2: a simulation item must have the key F alone";
        QTest::newRow("missing exhibit")
            << 8 << "Q_ID 2: the exhibit file nowhere.bmp does not exist";
        QTest::newRow("exhibit without text")
            << 9 << "Q_ID 2: the exhibit a.bmp (PICT1) has no text alternative (PICT1_TEXT)";
        QTest::newRow("exhibit with a blank text")
            << 10 << "Q_ID 2: the exhibit b.ico (PICT2) has no text alternative (PICT2_TEXT)";
        QTest::newRow("text without exhibit")
            << 11 << "Q_ID 2: PICT2_TEXT is given but PICT2 is empty";
        QTest::newRow("one picture, two texts")
            << 12 << "Q_ID 2: the exhibit a.bmp has another text alternative in an earlier item";
    }
    void refusals() {
        QFETCH(int, change);
        QFETCH(QString, expected);
        // The edits go to the item at index 1, whose problems the rows expect under Q_ID 2.
        QVector<BankItem> items = TestBank::items(5, {1});
        // Case 1 appends, which can move the vector's elements, so that case does not touch two.
        BankItem& two = items[1];
        switch (change) {
        case 0:
            items.remove(3);
            break;
        case 1:
            // The appended item comes after Q_ID 5 and repeats Q_ID 2, which is the id the message
            // names.
            items.append(TestBank::item(2, 1, 3));
            break;
        case 2:
            two.section = 0;
            break;
        case 3:
            two.section = 7;
            break;
        case 4:
            two.key = QStringLiteral("AB");
            break;
        case 5:
            two.key.clear();
            break;
        case 6:
            // Multiple response allows two keys, so the only problem left is that choice E is
            // empty.
            two.multiple = true, two.key = QStringLiteral("AE");
            break;
        case 7:
            // A simulation item is refused unless its key is F alone, so D fails.
            two.simulation = QStringLiteral("SIM2"), two.key = QStringLiteral("D");
            break;
        case 8:
            two.picture2 = QStringLiteral("nowhere.bmp");
            two.picture2Text = QStringLiteral("A table.");
            break;
        case 9:
            two.picture1 = QStringLiteral("a.bmp");
            break;
        case 10:
            two.picture2 = QStringLiteral("b.ico");
            // A text of only spaces and line breaks counts as no text alternative at all.
            two.picture2Text = QStringLiteral(" \n");
            break;
        case 11:
            two.picture2Text = QStringLiteral("A table.");
            break;
        case 12:
            // One file shown in two items with different texts is reported on the later item,
            // while roundTripIsExact accepts the same file with the same text.
            items[0].picture1 = two.picture1 = QStringLiteral("a.bmp");
            items[0].picture1Text = QStringLiteral("A diagram.");
            two.picture1Text = QStringLiteral("Another diagram.");
            break;
        }
        // Both exhibits exist, empty, so that only the missing nowhere.bmp row fails the check
        // that the file exists; the content is never read.
        for (const char* name : {"a.bmp", "b.ico"})
            writeFile(path(QString::fromLatin1(name)), QByteArray());
        // Exactly one problem per row shows that each edit causes this refusal and nothing else;
        // m_dir is the folder where exhibits are looked for.
        const QStringList problems = BankSource::problems(items, m_dir.path());
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems[0].startsWith(QStringLiteral("test: ")), qPrintable(problems[0]));
        QVERIFY2(problems[0].contains(expected), qPrintable(problems[0]));

        // The tool refuses such a source as a whole and writes nothing.
        const QString source = path(QStringLiteral("bad.json"));
        QFile out(source);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The writer serialises the items without checking them, so a refused bank can still be
        // handed to the tool.
        out.write(BankSource::write(items));
        out.close();
        const Run run = runTool({QStringLiteral("build"), source, path(QStringLiteral("bad.DAT"))});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("bad.json: Q_ID"), run.err.constData());
        // The refusal happens before anything is written, so no bank file exists at all.
        QVERIFY(!QFile::exists(path(QStringLiteral("bad.DAT"))));
    }

    // Parse errors carry the file name, the item's position and its Q_ID. Here an unknown Q_TYPE
    // is refused on the first item, and a source cut short after 40 bytes is refused as well.
    void malformedSourceNamesFileAndItem() {
        const QByteArray good = BankSource::write(TestBank::items(2, {1}));
        QByteArray bad = good;
        bad.replace("\"Q_TYPE\": \"single\"", "\"Q_TYPE\": \"several\"");
        QVERIFY_THROWS_EXCEPTION(AppError, BankSource::parse(bad, QStringLiteral("x.json")));
        // The first check only proves that parse throws; this second call catches the error so its
        // text can be read.
        try {
            BankSource::parse(bad, QStringLiteral("x.json"));
        } catch (const AppError& error) {
            QVERIFY2(error.text().startsWith(QStringLiteral("x.json: item 1: Q_ID 1")),
                     qPrintable(error.text()));
        }
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 BankSource::parse(good.left(40), QStringLiteral("x.json")));
    }

    // What the source parser refuses before any check: the message names the file, the item's
    // position and its Q_ID. Each row sets one field of item 2 to a JSON value.
    void sourceRefusals_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected"); // empty: accepted
        // All range messages end with the value as the parser formats it, so 1e30 appears as
        // 1e+30.
        const QString range =
            QStringLiteral("must be a whole number from -2147483648 to 2147483647");
        QTest::newRow("Q_ID far too large") << QByteArray("Q_ID") << QByteArray("1e30")
                                            << "x.json: item 2: \"Q_ID\" " + range + ", not 1e+30";
        QTest::newRow("Q_ID beyond 32 bits")
            << QByteArray("Q_ID") << QByteArray("99999999999")
            << "x.json: item 2: \"Q_ID\" " + range + ", not 99999999999";
        QTest::newRow("Q_ID one too large")
            << QByteArray("Q_ID") << QByteArray("2147483648")
            << "x.json: item 2: \"Q_ID\" " + range + ", not 2147483648";
        QTest::newRow("Q_ID not whole") << QByteArray("Q_ID") << QByteArray("2.5")
                                        << "x.json: item 2: \"Q_ID\" " + range + ", not 2.5";
        // A string where a number belongs has no value to show, so the message stops at the range.
        QTest::newRow("Q_ID a text")
            << QByteArray("Q_ID") << QByteArray("\"2\"") << "x.json: item 2: \"Q_ID\" " + range;
        // Once Q_ID can be read, errors in later fields also name Q_ID 2.
        QTest::newRow("Q_EXAM_N beyond 32 bits")
            << QByteArray("Q_EXAM_N") << QByteArray("1e10")
            << "x.json: item 2: Q_ID 2: \"Q_EXAM_N\" " + range + ", not 1e+10";
        QTest::newRow("Q_SECT far too small")
            << QByteArray("Q_SECT") << QByteArray("-1e300")
            << "x.json: item 2: Q_ID 2: \"Q_SECT\" " + range + ", not -1e+300";
        QTest::newRow("Q_SECT one too small")
            << QByteArray("Q_SECT") << QByteArray("-2147483649")
            << "x.json: item 2: Q_ID 2: \"Q_SECT\" " + range + ", not -2147483649";
        // The field's limits themselves are numbers; the checks judge them afterwards.
        QTest::newRow("largest") << QByteArray("Q_SECT") << QByteArray("2147483647") << QString();
        QTest::newRow("smallest") << QByteArray("Q_EXAM_N") << QByteArray("-2147483648")
                                  << QString();
        // 4.0 is whole and so accepted as a number, as the row shows.
        QTest::newRow("whole as a decimal")
            << QByteArray("Q_SECT") << QByteArray("4.0") << QString();
        // A lone high or low surrogate cannot become valid text, so it is refused, in a choice as
        // well as in the text; a complete pair is accepted.
        QTest::newRow("half a surrogate pair")
            << QByteArray("Q_TEXT") << QByteArray("\"\\ud83d\"")
            << "x.json: item 2: Q_ID 2: \"Q_TEXT\" holds half of a surrogate pair";
        QTest::newRow("half a surrogate pair in a choice")
            << QByteArray("choices") << QByteArray("[\"a\", \"b\\udc00\"]")
            << "x.json: item 2: Q_ID 2: \"choices\" holds half of a surrogate pair";
        QTest::newRow("a whole pair")
            << QByteArray("Q_TEXT") << QByteArray("\"\\ud83d\\ude00\"") << QString();
    }
    void sourceRefusals() {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        // Items 1 to 3, so that item 2 has fields both before and after it.
        QByteArray source = BankSource::write(TestBank::items(3, {1, 2, 3}));
        const QByteArray name = '"' + field + "\": ";
        // The search starts at item 2's Q_ID line and takes the field's first occurrence from
        // there, so the edit lands in item 2 whenever the writer puts the field after Q_ID.
        const qsizetype at = source.indexOf(name, source.indexOf("\"Q_ID\": 2,"));
        qsizetype end = source.indexOf('\n', at);
        // A trailing comma is left in place. For example, `"Q_SECT": 1,` becomes `"Q_SECT": 4.0,`,
        // so the rest of the JSON stays valid.
        if (source[end - 1] == ',')
            --end;
        source.replace(at, end - at, QByteArray(name + value));
        QString error;
        try {
            BankSource::parse(source, QStringLiteral("x.json"));
        } catch (const AppError& failure) {
            error = failure.text();
        }
        // An empty expected value means the source must parse with no error at all.
        if (expected.isEmpty())
            QVERIFY2(error.isEmpty(), qPrintable(error));
        else
            QVERIFY2(error.startsWith(expected), qPrintable(error));
    }

    // A bank built from a source must dump back to exactly the same bytes, parse back to equal
    // items and pass check. The items cover multiple response, escapes, control characters,
    // characters beyond 16 bits, simulations, hidden choices, notes and exhibits.
    void roundTripIsExact() {
        QVector<BankItem> items = TestBank::items(7, {1, 0, 6});
        items[1].multiple = true;
        items[1].key = QStringLiteral("ACD");
        items[2].text = QStringLiteral("Quotes \" and \\ and\nline \u00e9\t\u0001");
        // Beyond the Basic Multilingual Plane: an emoji and a rare CJK ideograph.
        items[2].choices[1] = QStringLiteral("\U0001F600 \U00020000\U0001F600");
        items[2].explanation = QStringLiteral("\U0001F4A1\n\U0002A6D6");
        items[3].simulation = QStringLiteral("SIM1");
        items[3].choices = QStringList(6, QString());
        items[3].key = QStringLiteral("F");
        items[4].choices[2].clear(); // a hidden choice between filled ones
        items[4].memo = QStringLiteral("note \U0001F4DD");
        items[5].picture1 = QStringLiteral("a.bmp");
        items[5].picture1Text = QStringLiteral("Table: \"Rights\".\nRow 1: Everyone, Read.");
        items[5].picture2 = QStringLiteral("b.ico");
        items[5].picture2Text = QStringLiteral("Disk 1: two partitions.");
        items[6].picture2 = QStringLiteral("a.bmp"); // one picture in two items, one text
        items[6].picture2Text = items[5].picture1Text;
        const QByteArray source = BankSource::write(items);
        // The writer's layout is fixed: six spaces of indentation, with quotes and line breaks
        // escaped inside strings.
        QVERIFY(source.contains("\"PICT1\": \"a.bmp\",\n      \"PICT1_TEXT\": \"Table: "
                                "\\\"Rights\\\".\\nRow 1: Everyone, Read.\",\n"));
        QVERIFY(source.contains("\"\xF0\x9F\x98\x80 \xF0\xA0\x80\x80\xF0\x9F\x98\x80\""));
        for (const char* name : {"a.bmp", "b.ico"}) {
            // Opening an empty file for writing creates it, and it closes at the end of each pass,
            // so both exhibits exist for build and check.
            QFile f(path(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QFile file(path(QStringLiteral("bank.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(source);
        file.close();

        const QString dat = path(QStringLiteral("halvard.DAT"));
        QCOMPARE(runTool({QStringLiteral("build"), file.fileName(), dat}).exitCode, 0);
        const Run dump = runTool({QStringLiteral("dump"), dat});
        QCOMPARE(dump.exitCode, 0);
        QCOMPARE(dump.out, source);
        // The dump must also parse back to the same items, so equal bytes cannot hide a value that
        // gets lost.
        QCOMPARE(BankSource::parse(dump.out, QStringLiteral("test")), items);
        const Run check = runTool({QStringLiteral("check"), dat});
        QVERIFY2(check.exitCode == 0, check.err.constData());
    }

    // A bank written without the check (an older tool, a hand-made file): `check` refuses an
    // exhibit the bank has no text for, naming it.
    void checkRefusesExhibitWithoutText() {
        // BankFile::write skips the source checks, which lets a bank be written with an exhibit
        // that has no text.
        QVector<BankItem> items = TestBank::items(3, {1});
        items[1].picture1 = QStringLiteral("a.bmp");
        items[1].picture1Text = QStringLiteral("A diagram.");
        items[2].picture2 = QStringLiteral("b.bmp");
        for (const char* name : {"a.bmp", "b.bmp"})
            writeFile(path(QString::fromLatin1(name)), QByteArray());
        const QString dat = path(QStringLiteral("halvard.DAT"));
        BankFile::write(items, dat);
        const Run check = runTool({QStringLiteral("check"), dat});
        QCOMPARE(check.exitCode, 1);
        QVERIFY2(check.err.contains("halvard.DAT: Q_ID 3: the exhibit b.bmp (PICT2) has no text "
                                    "alternative (PICT2_TEXT)"),
                 check.err.constData());
        // Item 2's exhibit has its text, so only item 3 is reported.
        QVERIFY2(!check.err.contains("Q_ID 2"), check.err.constData());
    }

    // The candidate's bank is rebuilt as a copy of the shipped one with the notes carried
    // over: the texts of the exhibits come along, and so they do through a rebuild.
    void notesCarryOverKeepsExhibitTexts() {
        // The shipped bank has no notes, and the candidate's own bank has one on the first item;
        // carrying notes from the own bank into a copy of the shipped one must give the own bank
        // exactly.
        QVector<BankItem> items = TestBank::items(3, {1});
        items[0].picture1 = QStringLiteral("a.bmp");
        items[0].picture1Text = QStringLiteral("A diagram.");
        const QString shipped = path(QStringLiteral("shipped.DAT"));
        BankFile::write(items, shipped);
        QVector<BankItem> noted = items;
        noted[0].memo = QStringLiteral("my note");
        const QString own = path(QStringLiteral("own.DAT"));
        BankFile::write(noted, own);

        const QString copy = path(QStringLiteral("copy.DAT"));
        QVERIFY(QFile::copy(shipped, copy));
        QCOMPARE(BankNotes::carryOver(BankNotes::read(own), copy).kept, 1);
        // Equality with noted shows that the copy kept the exhibit text along with the note
        // carried in.
        QCOMPARE(BankFile::read(copy), noted);

        // Build checks that the exhibit exists, so a.bmp must be present before the rebuild over
        // the own bank.
        writeFile(path(QStringLiteral("a.bmp")), QByteArray());
        const QString source = path(QStringLiteral("bank.json"));
        items[1].text = QStringLiteral("Question two, reworded");
        writeFile(source, BankSource::write(items));
        const Run run = runTool({QStringLiteral("build"), source, own});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // The rebuild changed item 2 only, so item 1 keeps both its exhibit text and its note.
        QCOMPARE(BankFile::read(own)[0].picture1Text, items[0].picture1Text);
        QCOMPARE(BankFile::read(own)[0].memo, noted[0].memo);
    }

    // The tables that writeTables creates are read as a bank or as a current exam, and any other
    // kind of table is refused with a message that names the file.
    void dumpReadsBankOrCurrentExam_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QString>("error");
        QTest::newRow("bank") << Tables::QuestionBankFile << QList<qint64>{1, 2, 3} << QString();
        // The exam lists ids in the order its records were appended, 3 and then 1, not sorted.
        QTest::newRow("current exam")
            << Tables::CurrentExamFile << QList<qint64>{3, 1} << QString();
        QTest::newRow("user set") << Tables::UserSetFile << QList<qint64>{}
                                  << "is neither a question bank nor a current exam";
    }
    void dumpReadsBankOrCurrentExam() {
        QFETCH(QString, file);
        QFETCH(QList<qint64>, ids);
        QFETCH(QString, error);
        QTemporaryDir folder;
        TestBank::writeTables(folder.path(), TestBank::items(3, {1}));
        {
            Session session(Tables::SessionName);
            session.addPassword(Tables::Password);
            Table exam(session, Tables::currentExam());
            exam.setFilePath(folder.filePath(Tables::CurrentExamFile));
            exam.open();
            for (const qint64 id : {3, 1}) {
                exam.append();
                exam.setInteger(Field::QOrNumber, id);
                exam.setInteger(Field::QSect, 2);
                exam.setText(Field::QText, QStringLiteral("copy of %1").arg(id));
                exam.post();
            }
        }
        // The translator is active only around the read, so the tool must recognise each kind of
        // table without depending on the wording of the store's messages.
        RewordingTranslator translator;
        QCoreApplication::installTranslator(&translator);
        QList<qint64> read;
        QString message;
        try {
            for (const BankItem& item : BankFile::readBankOrExam(folder.filePath(file)))
                read.append(item.id);
        } catch (const AppError& failure) {
            message = failure.text();
        }
        // The catch sits inside the read, so the translator is removed even when the read throws.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(read, ids);
        QVERIFY2(error.isEmpty() ? message.isEmpty()
                                 : message.contains(error) && message.contains(file),
                 qPrintable(message));
    }

    // Installing a changed bank over one the candidate has used, or rebuilding it from a
    // changed source: the notes of the items that remain come along.
    void rebuildCarriesNotesOver() {
        // A folder of its own, so the final snapshot shows everything the builds left.
        QTemporaryDir folder;
        const QString dat = folder.filePath(Tables::QuestionBankFile);
        // Notes on Q_IDs 2, 4 and 6. The changed source drops Q_ID 6, so two notes are carried
        // over.
        QVector<BankItem> used = TestBank::items(6, {1, 2});
        used[1].memo = QStringLiteral("note on two \U0001F4DD");
        used[3].memo = QStringLiteral("note on four");
        used[5].memo = QStringLiteral("note on six");
        BankFile::write(used, dat);

        QVector<BankItem> changed = TestBank::items(5, {1, 2});
        changed[1].text = QStringLiteral("Question two, reworded");
        // The bank already has an empty note on Q_ID 3, and that empty note replaces the one in
        // the source, as expected[2] shows.
        changed[2].memo = QStringLiteral("a note the source brings"); // the file's empty one wins
        const QString source = folder.filePath(QStringLiteral("bank.json"));
        writeFile(source, BankSource::write(changed));
        const Run run = runTool({QStringLiteral("build"), source, dat});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY2(run.out.contains("5 items, 2 notes carried over"), run.out.constData());

        QVector<BankItem> expected = changed;
        expected[1].memo = used[1].memo;
        expected[2].memo.clear();
        expected[3].memo = used[3].memo;
        QCOMPARE(BankFile::read(dat), expected);

        // Q_ID 6 was removed, its note kept apart; when the item comes back, so does the note.
        const QVector<BankNotes::RemovedNote> removed = BankNotes::removedNotes(dat);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed[0].id, 6);
        QCOMPARE(removed[0].note, used[5].memo);
        QCOMPARE(removed[0].question, used[5].text);
        // removed-notes prints one tab-separated line per kept note, starting with the Q_ID and
        // ending with the note.
        QCOMPARE(runTool({QStringLiteral("removed-notes"), dat}).out,
                 QByteArray("6\t0\tnote on six\n"));
        // When Q_ID 6 comes back, its note returns to the item and leaves the removed list.
        writeFile(source, BankSource::write(TestBank::items(6, {1, 2})));
        QCOMPARE(runTool({QStringLiteral("build"), source, dat}).exitCode, 0);
        const QVector<BankItem> again = BankFile::read(dat);
        QCOMPARE(again.size(), 6);
        QCOMPARE(again[5].memo, used[5].memo);
        QVERIFY(BankNotes::removedNotes(dat).isEmpty());
        QCOMPARE(again[3].memo, used[3].memo);
        // Only the source and the bank remain, so the builds leave no temporary or side files in
        // the folder.
        QCOMPARE(contentsOf(folder.path()).keys(),
                 QStringList({QStringLiteral("bank.json"), Tables::QuestionBankFile}));
    }

    // A source folder's version.json gives the bank its version; a raised version alone
    // rewrites the bank, notes kept; version.json is no file of items.
    void versionComesFromTheSourceFolder() {
        // The source here is a folder: items.json holds the items, and version.json only gives the
        // version.
        QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral("bank"));
        QVERIFY(QDir().mkpath(source));
        const QString dat = folder.filePath(Tables::QuestionBankFile);
        writeFile(source + QStringLiteral("/items.json"),
                  BankSource::write(TestBank::items(3, {1})));
        const auto setVersion = [&](const QByteArray& json) {
            writeFile(source + QStringLiteral("/version.json"), json);
        };
        setVersion(R"({"version": 7, "content": "x"})");
        QCOMPARE(runTool({QStringLiteral("build"), source, dat}).exitCode, 0);
        QCOMPARE(BankNotes::version(dat), 7);
        QCOMPARE(BankFile::read(dat).size(), 3);
        saveNote(dat, 2, QStringLiteral("kept"));

        // The same source and the same version count as up to date. Raising the version from 7 to
        // 8 alone rewrites the bank, and it carries the one saved note.
        Run run = runTool({QStringLiteral("build"), source, dat});
        QVERIFY2(run.out.contains("up to date"), run.out.constData());
        setVersion(R"({"version": 8, "content": "x"})");
        run = runTool({QStringLiteral("build"), source, dat});
        QVERIFY2(run.out.contains("3 items, 1 notes carried over"), run.out.constData());
        QCOMPARE(BankNotes::version(dat), 8);
        QCOMPARE(BankFile::read(dat)[1].memo, QStringLiteral("kept"));

        // Without a folder's version.json a bank is of version 0.
        const QString single = source + QStringLiteral("/items.json");
        const QString other = folder.filePath(QStringLiteral("other.DAT"));
        // A single source file has no folder version, so the bank gets version 0.
        QCOMPARE(runTool({QStringLiteral("build"), single, other}).exitCode, 0);
        QCOMPARE(BankNotes::version(other), 0);

        // Version 0, a decimal, a string and malformed JSON are each refused with exit code 1, and
        // the bank keeps version 8 after each try.
        for (const QByteArray& bad :
             {QByteArray(R"({"version": 0})"), QByteArray(R"({"version": 2.5})"),
              QByteArray(R"({"version": "9"})"), QByteArray("{")}) {
            setVersion(bad);
            run = runTool({QStringLiteral("build"), source, dat});
            QVERIFY2(run.exitCode == 1 && run.err.contains("version.json: must hold"),
                     bad.constData());
            QCOMPARE(BankNotes::version(dat), 8);
        }
    }

    // A bank already built from its source is left as it is, notes and file alike; only
    // --discard-notes rebuilds it, from the source alone.
    void unchangedSourceLeavesTheBank() {
        QTemporaryDir folder;
        const QString dat = folder.filePath(Tables::QuestionBankFile);
        const QString source = folder.filePath(QStringLiteral("bank.json"));
        writeFile(source, BankSource::write(TestBank::items(4, {1})));
        QCOMPARE(runTool({QStringLiteral("build"), source, dat}).exitCode, 0);
        saveNote(dat, 3, QStringLiteral("my note"));
        // The bytes and the modification time are taken after the note is saved, so an unchanged
        // build must leave even the note's file as it is.
        const QByteArray before = bytesOf(dat);
        const QDateTime modified = QFileInfo(dat).lastModified();

        const Run again = runTool({QStringLiteral("build"), source, dat});
        QVERIFY2(again.exitCode == 0, again.err.constData());
        QVERIFY2(again.out.contains("up to date"), again.out.constData());
        QCOMPARE(QFileInfo(dat).lastModified(), modified);
        QVERIFY(bytesOf(dat) == before);

        // --discard-notes rebuilds from the source alone, so the saved note is lost and the bank
        // equals the source items.
        const Run discard =
            runTool({QStringLiteral("build"), source, dat, QStringLiteral("--discard-notes")});
        QVERIFY2(discard.exitCode == 0, discard.err.constData());
        QVERIFY(bytesOf(dat) != before);
        QCOMPARE(BankFile::read(dat), TestBank::items(4, {1}));
    }

    // However a build fails, the bank it would have replaced stays byte for byte, and nothing
    // of the attempt is left beside it.
    void failedBuildLeavesTheOldBank_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("expected");
        QTest::newRow("malformed source") << "json"
                                          << "bank.json: not valid JSON";
        QTest::newRow("source refused by the checks")
            << "check"
            << "bank.json: Q_ID 2: the exhibit file nowhere.bmp does not exist";
        QTest::newRow("damaged bank") << "damaged"
                                      << "halvard.DAT: the existing bank cannot be read, so the "
                                         "candidate's notes in it cannot be carried over";
        QTest::newRow("not a bank") << "user set"
                                    << "halvard.DAT: the existing bank cannot be read";
        QTest::newRow("write error")
            << "file size limit"
            << "halvard.DAT was not replaced: the new bank could not be written";
        QTest::newRow("rename refused") << "folder in the way"
                                        << "halvard.DAT: cannot be replaced";
    }
    // A bank with a note is written, and a changed source is prepared. Each row then makes the
    // build fail at a different stage, and the folder snapshot must be unchanged afterwards.
    void failedBuildLeavesTheOldBank() {
        QFETCH(QString, failure);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        const QString dat = folder.filePath(Tables::QuestionBankFile);
        QVector<BankItem> items = TestBank::items(4, {1});
        items[0].memo = QStringLiteral("my note");
        BankFile::write(items, dat);
        items[0].memo.clear();
        items[1].text = QStringLiteral("Question two, reworded");
        QStringList options;
        std::function<void()> inChild;
        if (failure == u"check") {
            items[1].picture2 = QStringLiteral("nowhere.bmp");
        } else if (failure == u"damaged") {
            // The first 64 bytes are overwritten, so the old bank cannot be read and its notes
            // cannot be carried.
            QByteArray bytes = bytesOf(dat);
            bytes.replace(0, 64, QByteArray(64, 'x'));
            writeFile(dat, bytes);
        } else if (failure == u"user set") {
            QVERIFY(QFile::remove(dat));
            // A table of the user-set kind at the bank's path can be opened, but it is no bank.
            Table::createFile(dat, Tables::userSet(), Tables::Password);
        } else if (failure == u"file size limit") {
            // An explanation too long for the file size the tool may write.
            items[2].explanation = QString(300000, u'x');
            // The file size limit is 128 KiB, and the explanation of 300000 characters needs more
            // than that, so writing the new bank fails.
            inChild = [] {
                const rlimit limit{128 * 1024, 128 * 1024};
                ::setrlimit(RLIMIT_FSIZE, &limit);
                // With SIGXFSZ ignored, a write past the limit fails with an error, by the POSIX
                // rules for RLIMIT_FSIZE, and the tool can report that error.
                std::signal(SIGXFSZ, SIG_IGN); // so that writing fails instead of ending the tool
            };
        } else if (failure == u"folder in the way") {
            QVERIFY(QFile::remove(dat));
            // A folder that holds a file takes the bank's place, so it cannot be replaced by a
            // rename.
            QVERIFY(QDir().mkpath(dat + QStringLiteral("/inside")));
            // --discard-notes keeps the build from stopping at reading the old bank, which is a
            // folder, so the failure comes only at the replace step.
            options << QStringLiteral("--discard-notes");
        }
        const QString source = folder.filePath(QStringLiteral("bank.json"));
        QByteArray text = BankSource::write(items);
        if (failure == u"json")
            text.chop(3);
        writeFile(source, text);
        // The snapshot is taken after the source is written, so any change found later comes from
        // the tool.
        const QMap<QString, QByteArray> before = contentsOf(folder.path());

        const Run run =
            runTool(QStringList{QStringLiteral("build"), source, dat} + options, inChild);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(expected.toUtf8()), run.err.constData());
        // An equal snapshot shows the old bank is unchanged byte for byte and no partial file of
        // the attempt is left.
        QVERIFY(contentsOf(folder.path()) == before);
    }

    // The way out when the old bank is beyond reading: replace it, without its notes.
    void discardNotesReplacesADamagedBank() {
        QTemporaryDir folder;
        const QString dat = folder.filePath(Tables::QuestionBankFile);
        // 8192 bytes of 'x' are no table, so a plain build refuses to replace them, while
        // --discard-notes replaces them.
        writeFile(dat, QByteArray(8192, 'x'));
        const QString source = folder.filePath(QStringLiteral("bank.json"));
        writeFile(source, BankSource::write(TestBank::items(3, {1})));
        QCOMPARE(runTool({QStringLiteral("build"), source, dat}).exitCode, 1);
        const Run run =
            runTool({QStringLiteral("build"), source, dat, QStringLiteral("--discard-notes")});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(BankFile::read(dat), TestBank::items(3, {1}));
    }

    // The key strictly longer, in characters, than every other shown choice.
    void cueLongestKey_data() {
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<int>("singleItems");
        QTest::addColumn<int>("keyLongest");
        QTest::newRow("longest") << QStringList{"Ping it", "*Reset the adapter", "Run ipconfig", ""}
                                 << false << 1 << 1;
        // A key as long as another choice is not strictly longest.
        QTest::newRow("tie") << QStringList{"*abcd", "wxyz", "ab"} << false << 1 << 0;
        QTest::newRow("shorter") << QStringList{"abcd", "*wxy", "ab"} << false << 1 << 0;
        QTest::newRow("hidden choices between")
            << QStringList{"", "*abc", "", "ab", "", "a"} << false << 1 << 1;
        // Two characters beyond U+FFFF are four UTF-16 units, yet shorter than three letters.
        QTest::newRow("characters, not code units")
            << QStringList{"*\U0001F600\U0001F600", "abc"} << false << 1 << 0;
        QTest::newRow("multiple response not counted")
            << QStringList{"*the longest choice", "b", "*c"} << true << 0 << 0;
    }
    // The simulation item is there to show that simulations do not count as single-response items,
    // which is why singleItems is 1 and not 2.
    void cueLongestKey() {
        QFETCH(QStringList, choices);
        QFETCH(bool, multiple);
        QFETCH(int, singleItems);
        QFETCH(int, keyLongest);
        BankItem simulation = choiceItem(2, {});
        simulation.simulation = QStringLiteral("SIM1");
        simulation.key = QStringLiteral("F");
        const BankCues::Figures figures =
            BankCues::figures({choiceItem(1, choices, multiple), simulation});
        QCOMPARE(figures.singleItems, singleItems);
        QCOMPARE(figures.keyLongest, keyLongest);
    }

    void cueLongestKeyLimit_data() {
        QTest::addColumn<int>("longest");
        QTest::addColumn<bool>("breach");
        QTest::newRow("3 of 10") << 3 << false;
        QTest::newRow("4 of 10") << 4 << true;
    }
    // Ten items with four choices each. The first `longest` items have the 7-character key
    // "*longest", and the rest have "*key", which ties with the three-letter choices. The key's
    // position rotates by i % 4, giving A 3, B 3, C 2 and D 2 against a fair share of 2.5 and a
    // limit of 3.75, so no position breach is added.
    void cueLongestKeyLimit() {
        QFETCH(int, longest);
        QFETCH(bool, breach);
        QVector<BankItem> items;
        for (int i = 0; i < 10; ++i) {
            QStringList choices{"one", "two", "six", "ten"};
            choices[i % 4] = i < longest ? QStringLiteral("*longest") : QStringLiteral("*key");
            items.append(choiceItem(i + 1, choices));
        }
        const QStringList breaches = BankCues::breaches(BankCues::figures(items));
        QCOMPARE(breaches.size(), int(breach));
        // 4 of 10 is 40%, over the 30% limit. 3 of 10 is exactly 30%, which is not more than the
        // limit.
        if (breach)
            QCOMPARE(breaches[0], QStringLiteral("the key is strictly the longest choice in 4 of "
                                                 "10 single-response items (40%), more than 30%"));
    }

    // Each string is an item: its choices split by "|", a leading "*" marks the key.
    void cueRepeatedDistractors_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("repeated");
        const QString filler = QStringLiteral("*Replace the card|Add physical memory");
        QTest::newRow("three items")
            << QStringList{filler, filler, filler} << QStringList{"add physical memory: 1, 2, 3"};
        QTest::newRow("two items") << QStringList{filler, filler} << QStringList{};
        QTest::newRow("case, punctuation and spaces")
            << QStringList{"*x|Add physical memory.", "*x|ADD  physical, memory",
                           "*x|add physical\tmemory!"}
            << QStringList{"add physical memory: 1, 2, 3"};
        // "255.255.255.0" is one word, not four.
        QTest::newRow("punctuation deleted, not replaced")
            << QStringList{"*x|Mask 255.255.255.0", "*x|mask 255.255.255.0.",
                           "*x|Mask 255.255.255.0"}
            << QStringList{};
        QTest::newRow("two words may repeat")
            << QStringList{"*x|Add memory", "*x|add memory", "*x|Add memory"} << QStringList{};
        // One item counts once, however often it repeats a text, so here only two items hold it.
        QTest::newRow("twice in one item counts once")
            << QStringList{"*x|Add physical memory|add physical memory", "*x|Add physical memory"}
            << QStringList{};
        QTest::newRow("a keyed choice is no distractor")
            << QStringList{"*Add physical memory|x", filler, filler} << QStringList{};
        QTest::newRow("multiple response too")
            << QStringList{"*a|*b|Add physical memory", filler, "*a|Add physical memory|*b"}
            << QStringList{"add physical memory: 1, 2, 3"};
    }
    void cueRepeatedDistractors() {
        QFETCH(QStringList, items);
        QFETCH(QStringList, repeated);
        QVector<BankItem> bank;
        for (const QString& item : items)
            bank.append(choiceItem(bank.size() + 1, item.split(u'|'), item.count(u'*') > 1));
        const BankCues::Figures figures = BankCues::figures(bank);
        QStringList found;
        for (const BankCues::RepeatedDistractor& r : figures.repeated) {
            QStringList ids;
            for (qint64 id : r.ids)
                ids << QString::number(id);
            found << r.text + u": " + ids.join(u", ");
        }
        QCOMPARE(found, repeated);
        // Each repeated text produces exactly one breach that mentions "distractor".
        QCOMPARE(BankCues::breaches(figures).filter(QStringLiteral("distractor")).size(),
                 repeated.size());
    }

    // Items as "KEYS/N": the keyed letters and the number of choices, "m" for multiple response.
    void cuePositionSpread_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("singleOver");
        QTest::addColumn<QString>("multipleOut");
        QTest::newRow("balanced") << QStringList{"A/4", "B/4", "C/4", "D/4", "AB/4m", "CD/4m"} << ""
                                  << "";
        QTest::newRow("a position over its share") << QStringList{"A/4", "A/4", "B/4", "C/4"} << "A"
                                                   << "";
        // Eight items of four choices give each position a fair share of 2 and a limit of 3, so A
        // with 3 keys is not over.
        QTest::newRow("1.5 x the share is allowed")
            << QStringList{"A/4", "A/4", "A/4", "B/4", "B/4", "C/4", "C/4", "D/4"} << ""
            << "";
        // A: 1/2 + 1/2 + 1/4 + 1/4 = 1.5, so two keys stay within 2.25; C and D: 0.5 each.
        QTest::newRow("the share follows the number of choices")
            << QStringList{"A/2", "A/2", "C/4", "D/4"} << "CD"
            << "";
        QTest::newRow("E and F are not limited") << QStringList{"E/5", "E/5", "F/6"} << ""
                                                 << "";
        // Overall 6 of 18; A at 2 of 3 is over 1.5 x, F never keyed.
        QTest::newRow("multiple: a rate out, a position never keyed")
            << QStringList{"AB/6m", "CD/6m", "AE/6m"} << ""
            << "AF";
        // AC/3m has no choice D. D is offered in three items and keyed in two, 0.67, which is
        // under 1.5 × the overall 8 of 15 (0.53), that is 0.8.
        QTest::newRow("multiple: an empty position is not judged")
            << QStringList{"AB/4m", "CD/4m", "AC/3m", "BD/4m"} << ""
            << "";
    }
    void cuePositionSpread() {
        QFETCH(QStringList, items);
        QFETCH(QString, singleOver);
        QFETCH(QString, multipleOut);
        const BankCues::Figures figures = BankCues::figures(keyedItems(items));
        QCOMPARE(positions(figures, BankCues::singlePositionOver), singleOver);
        QCOMPARE(positions(figures, BankCues::multiplePositionOut), multipleOut);
        // Each flagged letter is one breach, and no other cue rule is broken in these rows.
        QCOMPARE(BankCues::breaches(figures).size(), singleOver.size() + multipleOut.size());
    }

    // Four single-response items with four choices each give every position a fair share of 1.0
    // and a limit of 1.5, so B with 4 keys is over.
    void checkReportsCueFigures() {
        QTemporaryDir folder;
        // Every key on B ("bravo"), never the longest choice.
        TestBank::writeTables(folder.path(), TestBank::items(4, {1}));
        const Run check =
            runTool({QStringLiteral("check"), folder.filePath(QStringLiteral("halvard.DAT"))});
        // The exit code is 0 even though check prints that the cue limits are not met, so cue
        // figures are reported without failing check.
        QVERIFY2(check.exitCode == 0, check.err.constData());
        QCOMPARE(check.out,
                 QByteArray("single-response items: 4; key strictly longest: 0 (0%, limit 30%)\n"
                            "  single position A: keyed 0, fair 1.0, limit 1.5\n"
                            "  single position B: keyed 4, fair 1.0, limit 1.5  OVER\n"
                            "  single position C: keyed 0, fair 1.0, limit 1.5\n"
                            "  single position D: keyed 0, fair 1.0, limit 1.5\n"
                            "cue limits not met\n"));
    }

    void createEmptyKeepsExistingTables() {
        QTemporaryDir folder;
        QCOMPARE(runTool({QStringLiteral("create-empty"), folder.path()}).exitCode, 0);
        const QString users = folder.filePath(QStringLiteral("halvardusr.DAT"));
        QVERIFY(QFile::exists(users) && QFile::exists(folder.filePath(QStringLiteral("ces.DAT"))));
        // Growing the users' table by 1024 bytes marks it, so a second create-empty that rewrote
        // it would show up as a change of size.
        QFile::resize(users, QFileInfo(users).size() + 1024); // mark it
        const qint64 marked = QFileInfo(users).size();
        const Run again = runTool({QStringLiteral("create-empty"), folder.path()});
        QCOMPARE(again.exitCode, 0);
        // When every table already exists, create-empty prints nothing and leaves them as they
        // are.
        QVERIFY(again.out.isEmpty());
        QCOMPARE(QFileInfo(users).size(), marked);
    }
};

// Runs the tests with a QCoreApplication and no GUI, which installTranslator needs.
QTEST_GUILESS_MAIN(BankToolTest)
#include "tst_banktool.moc"
