/*
 * Checks how OptionsStore reads and writes the program's options in an INI file under its
 * [Options] group. init gives each test a new file path through setPathForTesting. A test writes
 * the raw lines it wants with writeLines, then reads them through OptionsStore::read, whose
 * argument is the calculator path used when the file stores none. The tests cover the defaults,
 * the rule for each kind of malformed value, text kept whole, all twenty values written as
 * strings, and write errors that name the place and the reason.
 */
#include "core/OptionsStore.h"
#include "support/ErrorOf.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The options store over an INI file of the test's own.
class OptionsStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The INI file of the current test, renewed in init.
    QString m_file;
    // Counts the files made so far, so each test gets a new name, e.g. Tarnwick-1.ini and then
    // Tarnwick-2.ini.
    int m_files = 0;

    void writeLines(const QByteArray& lines) {
        QFile file(m_file);
        // Truncate drops any earlier content, so the file holds exactly the given bytes.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines);
    }

private slots:
    void init() {
        // A new name each time: QSettings keeps what it read of a file and may not notice a
        // rewrite of the same size within the same moment.
        m_file = m_dir.filePath(QStringLiteral("Tarnwick-%1.ini").arg(++m_files));
        // Every read and write in the test that follows goes to this file.
        OptionsStore::setPathForTesting(m_file);
    }
    // Clearing the override returns the store to its normal location for whatever runs after these
    // tests.
    void cleanupTestCase() { OptionsStore::setPathForTesting(QString()); }

    void theUsersConfigurationFolder() {
        // With no override, the location comes from XDG_CONFIG_HOME, with Tarnwick.ini placed
        // directly in that folder.
        OptionsStore::setPathForTesting(QString());
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        QCOMPARE(OptionsStore::filePath(), m_dir.filePath(QStringLiteral("Tarnwick.ini")));
    }

    void firstRunGivesDefaultsAndWritesNothing() {
        const OptionValues read = OptionsStore::read(QStringLiteral("/opt/calc"));
        // Reading a file that does not exist creates nothing.
        QVERIFY(!QFile::exists(m_file));
        QCOMPARE(read.question, (DisplayFont{QString(), 0, 10, false, false}));
        QCOMPARE(read.answers, (DisplayFont{QString(), 0, 10, false, false}));
        // The explanation font's default differs from the other two fonts only in its colour.
        QCOMPARE(read.explanation, (DisplayFont{QString(), 8388608, 10, false, false}));
        // By default the learn button is hidden, the calculator button is shown, and the timer is
        // on with 90 minutes.
        QVERIFY(!read.ShowLearnBtn);
        QVERIFY(read.ShowCalcBtn);
        QVERIFY(read.TimerOn);
        QCOMPARE(read.DefaultTime, 90);
        QCOMPARE(read.CalcPath, QStringLiteral("/opt/calc"));
    }

    // One stored line each, and what it reads as; the other values keep their defaults.
    void readingRules_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("timerOn");
        QTest::addColumn<bool>("showCalc");
        QTest::addColumn<int>("minutes");
        // A size must be a plain whole number that fits an int. A leading plus is accepted, while
        // a fraction, an empty value or 99999999999 falls back to the default of 10.
        QTest::newRow("size not a number")
            << QByteArray("QFontSize=big") << 10 << true << true << 90;
        QTest::newRow("size with a sign")
            << QByteArray("QFontSize=+14") << 14 << true << true << 90;
        QTest::newRow("size a fraction")
            << QByteArray("QFontSize=12.5") << 10 << true << true << 90;
        QTest::newRow("size beyond int")
            << QByteArray("QFontSize=99999999999") << 10 << true << true << 90;
        QTest::newRow("size empty") << QByteArray("QFontSize=") << 10 << true << true << 90;
        // A flag is off only for 0: any other number turns it on, and text that is not a number
        // keeps the default.
        QTest::newRow("timer 2 is on") << QByteArray("TimerOn=2") << 10 << true << true << 90;
        QTest::newRow("timer -1 is on") << QByteArray("TimerOn=-1") << 10 << true << true << 90;
        QTest::newRow("timer 0 is off") << QByteArray("TimerOn=0") << 10 << false << true << 90;
        QTest::newRow("timer text is default")
            << QByteArray("TimerOn=off") << 10 << true << true << 90;
        QTest::newRow("calculator 0 hides")
            << QByteArray("ShowCalcBtn=0") << 10 << true << false << 90;
        // Numbers are not range-checked, so a negative time is kept as it stands.
        QTest::newRow("negative minutes kept")
            << QByteArray("DefaultTime=-5") << 10 << true << true << -5;
        // QSettings reads a comma-separated value as a list, and a list is not taken as a number.
        QTest::newRow("a list is no number")
            << QByteArray("DefaultTime=1,2") << 10 << true << true << 90;
        // Keys outside [Options] are ignored.
        QTest::newRow("other section")
            << QByteArray("[Other]\nDefaultTime=5") << 10 << true << true << 90;
    }
    void readingRules() {
        QFETCH(QByteArray, line);
        // A row that starts with a section header is written as it stands; any other row is placed
        // under [Options].
        writeLines(line.startsWith('[') ? line : "[Options]\n" + line + "\n");
        // An empty calculator path, since these rows do not check it.
        const OptionValues read = OptionsStore::read(QString());
        QFETCH(int, size);
        QFETCH(bool, timerOn);
        QFETCH(bool, showCalc);
        QFETCH(int, minutes);
        QCOMPARE(read.question.size, size);
        QCOMPARE(read.TimerOn, timerOn);
        QCOMPARE(read.ShowCalcBtn, showCalc);
        QCOMPARE(read.DefaultTime, minutes);
    }

    void textIsTakenAsItStands() {
        // Spaces and a comma, which QSettings would otherwise split into a list, both come back
        // unchanged in the read text.
        writeLines("[Options]\nQFontName=Times New Roman\nCalcPath=/usr/bin/a,b calc\n");
        const OptionValues read = OptionsStore::read(QStringLiteral("unused"));
        QCOMPARE(read.question.name, QStringLiteral("Times New Roman"));
        QCOMPARE(read.CalcPath, QStringLiteral("/usr/bin/a,b calc"));
    }

    void garbageGivesDefaults() {
        QByteArray garbage;
        // 4096 bytes with no section header; every byte value occurs, since 7919 is odd and so
        // steps through all 256 residues.
        for (int i = 0; i < 4096; ++i)
            garbage.append(char((i * 7919) % 256));
        writeLines(garbage);
        const OptionValues read = OptionsStore::read(QStringLiteral("c"));
        OptionValues defaults;
        defaults.CalcPath = QStringLiteral("c");
        // Nothing in the garbage is read as an option: the result equals the defaults apart from
        // the calculator path passed in.
        QCOMPARE(read, defaults);
    }

    void writesAllTwentyAsText() {
        OptionValues options;
        // Every value differs from its default, so each written key can be told apart from one
        // left untouched.
        options.question = {QStringLiteral("DejaVu Serif"), 255, 14, true, false};
        options.answers = {QStringLiteral("DejaVu Sans"), 32768, 12, false, true};
        options.explanation = {QStringLiteral("Liberation Mono"), -16777208, 9, true, true};
        options.ShowLearnBtn = true;
        options.ShowCalcBtn = false;
        options.TimerOn = false;
        options.DefaultTime = 9000;
        options.CalcPath = QStringLiteral("C:\\WINDOWS\\Calc.exe");
        OptionsStore::write(options);

        QSettings raw(m_file, QSettings::IniFormat);
        raw.beginGroup(QStringLiteral("Options"));
        // Exactly twenty keys: five for each of the three fonts, plus two button flags, the timer
        // flag, the time and the calculator path.
        QCOMPARE(raw.childKeys().size(), 20);
        const QList<std::pair<const char*, const char*>> expected = {
            {"QFontName", "DejaVu Serif"},
            {"QFontColor", "255"},
            {"QFontSize", "14"},
            {"QFontBold", "1"},
            {"QFontItalic", "0"},
            {"AFontName", "DejaVu Sans"},
            {"AFontColor", "32768"},
            {"AFontSize", "12"},
            {"AFontBold", "0"},
            {"AFontItalic", "1"},
            {"EXPFontName", "Liberation Mono"},
            {"EXPFontColor", "-16777208"},
            {"EXPFontSize", "9"},
            {"EXPFontBold", "1"},
            {"EXPFontItalic", "1"},
            {"ShowLearnBtn", "1"},
            {"ShowCalcBtn", "0"},
            {"TimerOn", "0"},
            {"DefaultTime", "9000"},
            {"CalcPath", "C:\\WINDOWS\\Calc.exe"}};
        for (const auto& [name, text] : expected) {
            const QVariant value = raw.value(QLatin1String(name));
            // Every value is stored as a string, including the flags, which are written as 1 or 0.
            QCOMPARE(value.typeId(), QMetaType::QString);
            QCOMPARE(value.toString(), QString::fromUtf8(text));
        }
        // Reading back gives the same values, so write and read agree on every field.
        QCOMPARE(OptionsStore::read(QString()), options);
    }

    // Places the store cannot be written to, also for root: each error names the place and
    // says why.
    void unwritable_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        // plain is created below as a file, so the folder plain/config cannot be made.
        QTest::newRow("a folder under a file") << "plain/config/Tarnwick.ini"
                                               << "cannot be created";
        // taken/Tarnwick.ini is created below as a folder, so no file can be written under that
        // name.
        QTest::newRow("the file is a folder") << "taken/Tarnwick.ini"
                                              << "directory";
    }
    void unwritable() {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // Both obstacles are set up for every row; only the one the row's path runs into matters.
        QFile(dir.filePath(QStringLiteral("plain"))).open(QIODevice::WriteOnly);
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("taken/Tarnwick.ini")));
        OptionsStore::setPathForTesting(dir.filePath(file));
        const QString error = errorOf([] { OptionsStore::write(OptionValues{}); });
        // The message must include the folder meant to hold the file.
        QVERIFY2(error.contains(QFileInfo(dir.filePath(file)).absolutePath()), qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }
};

// No GUI is needed, so a core application is enough.
QTEST_GUILESS_MAIN(OptionsStoreTest)
#include "tst_optionsstore.moc"
