/*
 * Tests CommandOptions::read, which decides before any window whether the program starts. The
 * helper read builds a C-style argv from the program's name and the given words, then calls read
 * with a fixed version string. One group of cases ends the program: the version and help print on
 * out with exit code 0, and an unknown option prints on error with exit code 2. The other group
 * starts the program with nothing printed, including Qt's own options and their values.
 */
#include "app/CommandOptions.h"

#include <QTest>

#include <string>
#include <vector>

// The options answered before any window; every other argument is left as it was.
class CommandOptionsTest : public QObject {
    Q_OBJECT

    static CommandOptions::Answer read(const QStringList& args) {
        // The strings live in words while argv holds pointers into them. argv is built only after
        // words is complete, because growing words could move the strings and leave earlier c_str
        // pointers dangling.
        std::vector<std::string> words{"tarnwick"};
        for (const QString& arg : args)
            words.push_back(arg.toStdString());
        std::vector<const char*> argv;
        for (const std::string& word : words)
            argv.push_back(word.c_str());
        // The terminating null matches a real argv and is not counted in argc, which is
        // words.size().
        argv.push_back(nullptr);
        return CommandOptions::read(int(words.size()), argv.data(), "7.3.1");
    }

private slots:
    // What ends the program at once, and what it prints; the first deciding option wins.
    void answered_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("error");
        const QString version = QStringLiteral("tarnwick 7.3.1\n");
        const QString unknown =
            QStringLiteral("tarnwick: unknown option '--frobnicate'; see 'tarnwick --help'\n");
        QTest::newRow("version") << QStringList{"--version"} << 0 << version << QString();
        // Qt's options and their values are skipped, so --version is still found after them.
        QTest::newRow("version after Qt's options")
            << QStringList{"-platform", "offscreen", "--style=Fusion", "--version"} << 0 << version
            << QString();
        // The first deciding option wins: the version comes first here, so the unknown option
        // after it is never reported.
        QTest::newRow("version before an unknown option")
            << QStringList{"--version", "--frobnicate"} << 0 << version << QString();
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << QString() << unknown;
        QTest::newRow("unknown option before help")
            << QStringList{"--frobnicate", "--help"} << 2 << QString() << unknown;
        QTest::newRow("unknown after a Qt flag")
            << QStringList{"--reverse", "--frobnicate"} << 2 << QString() << unknown;
        // A value makes help unknown, and the error quotes the word whole.
        QTest::newRow("help with a value")
            << QStringList{"--help=all"} << 2 << QString()
            << QStringLiteral("tarnwick: unknown option '--help=all'; see 'tarnwick --help'\n");
        // --platform with a separate value starts the program (see started), but written with = it
        // is rejected.
        QTest::newRow("Qt's option in a form Qt does not take")
            << QStringList{"--platform=offscreen"} << 2 << QString()
            << QStringLiteral(
                   "tarnwick: unknown option '--platform=offscreen'; see 'tarnwick --help'\n");
    }
    void answered() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, error);
        const CommandOptions::Answer answer = read(args);
        // Every one of these rows ends the program instead of starting it.
        QVERIFY(!answer.start);
        QCOMPARE(answer.exitCode, exitCode);
        QCOMPARE(QString::fromStdString(answer.out), out);
        QCOMPARE(QString::fromStdString(answer.error), error);
    }

    // The help names both options and the candidate's folder, on lines a terminal shows whole.
    void help() {
        const CommandOptions::Answer answer = read({QStringLiteral("--help")});
        QVERIFY(!answer.start);
        QCOMPARE(answer.exitCode, 0);
        QVERIFY(answer.error.empty());
        const QString text = QString::fromStdString(answer.out);
        QVERIFY(text.startsWith(QStringLiteral("Usage: tarnwick ")));
        for (const char* needed : {"--help", "--version", "~/.local/share/Tarnwick", "portable"})
            QVERIFY2(text.contains(QLatin1String(needed)), needed);
        QVERIFY(text.endsWith(u'\n'));
        // The text ends in a newline, so the last piece of the split is empty and passes the
        // length check.
        for (const QString& line : text.split(u'\n'))
            QVERIFY2(line.size() <= 80, qPrintable(line));
    }

    // Qt's options (with one dash or two, their values included, even a value that looks like
    // ours), options with one dash and other words start the program as before.
    void started_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("platform") << QStringList{"-platform", "offscreen"};
        QTest::newRow("platform, two dashes") << QStringList{"--platform", "offscreen"};
        QTest::newRow("style and style sheet")
            << QStringList{"--style", "Fusion", "--stylesheet=a.qss", "-style=Windows"};
        QTest::newRow("xcb's options")
            << QStringList{"--display", ":1", "--name", "tw", "--nograb", "--visual", "33"};
        QTest::newRow("flags") << QStringList{"--reverse", "--widgetcount", "--testability"};
        // --help here is taken as the value of --qwindowtitle, so no help is printed.
        QTest::newRow("a title that reads --help") << QStringList{"--qwindowtitle", "--help"};
        QTest::newRow("session") << QStringList{"--session", "1234_5"};
        QTest::newRow("debugger") << QStringList{"--qmljsdebugger=port:5555"};
        // A Qt option left without its value at the end still starts the program.
        QTest::newRow("a Qt option without its value") << QStringList{"--platform"};
        // Words with one dash are never read as our options.
        QTest::newRow("one dash") << QStringList{"-help", "-version", "-x"};
        QTest::newRow("words") << QStringList{"exam.txt"};
        // After --, every word counts as a plain argument, even --help.
        QTest::newRow("after --") << QStringList{"--", "--frobnicate", "--help"};
    }
    void started() {
        QFETCH(QStringList, args);
        const CommandOptions::Answer answer = read(args);
        QVERIFY(answer.start);
        QVERIFY(answer.out.empty());
        QVERIFY(answer.error.empty());
    }
};

// No QApplication is created, so read is tested on the bare arguments.
QTEST_APPLESS_MAIN(CommandOptionsTest)
#include "tst_commandoptions.moc"
