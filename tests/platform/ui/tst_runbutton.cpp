/*
 * Tests the run button and the program helpers it uses, in a temporary folder where the cases
 * write small shell scripts or files with chosen permissions. Paths go to setCommandLine, and any
 * refusal comes back as its error text through errorOf. Clicks are watched through a
 * MessageBoxRecorder, which records error boxes instead of showing them. The click case reads what
 * the started script wrote and checks that no child process is left to reap. PATH and
 * XDG_DATA_HOME are swapped for the lookups that read them, then put back.
 */
#include "platform/os/Programs.h"
#include "platform/ui/RunButton.h"
#include "support/ErrorOf.h"
#include "support/MessageBoxRecorder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/wait.h>

namespace {

// Writes a file with the given content and, when `executable`, the execute permission.
QString writeFile(const QDir& dir, const QString& name, const QByteArray& content,
                  bool executable) {
    const QString path = dir.filePath(name);
    QFile file(path);
    // An open failure returns an empty QString and sets no permissions.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(content);
    file.close();
    // Permissions are set after closing and replace the whole mask. The owner always gets read and
    // write, and execute only when asked; group and others get nothing.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    file.setPermissions(permissions);
    return path;
}

// Gives the text of whatever error setCommandLine raises for this path, or an empty string when
// the path is accepted, as the final exe check in refusals expects.
QString refusal(RunButton& button, const QString& path) {
    return errorOf([&] { button.setCommandLine(path); });
}

} // namespace

class RunButtonTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Each row pairs a path with whether HasExeExtension accepts it. Letter case does not matter,
    // only the suffix after the last dot of the file name counts, and calc.exe2 and calc.exec pass
    // while calc.ex does not.
    void extensionRule_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("passes");
        QTest::newRow("exe") << "/x/calc.exe" << true;
        QTest::newRow("Exe") << "/x/calc.Exe" << true;
        QTest::newRow("EXE") << "C:\\WINDOWS\\CALC.EXE" << true;
        QTest::newRow(".exe2: four characters count") << "/x/calc.exe2" << true;
        QTest::newRow(".exec") << "/x/calc.exec" << true;
        QTest::newRow(".ex") << "/x/calc.ex" << false;
        QTest::newRow("none") << "/x/calc" << false;
        QTest::newRow("the last dot counts") << "/x/calc.exe.txt" << false;
        // The dot in a folder name is ignored: tools.exe/calc has no suffix of its own.
        QTest::newRow("a folder's dot does not") << "/x/tools.exe/calc" << false;
        QTest::newRow("other") << "/x/calc.bat" << false;
    }
    void extensionRule() {
        QFETCH(QString, path);
        QFETCH(bool, passes);
        QCOMPARE(Programs::HasExeExtension(path), passes);
    }

    // A button built with no parent or layout has a fixed 45 by 45 size, takes no focus, is drawn
    // flat until hovered and starts with an empty command line.
    void createdWithoutLayout() {
        RunButton button;
        QCOMPARE(button.size(), QSize(45, 45));
        QCOMPARE(button.focusPolicy(), Qt::NoFocus);
        QVERIFY(button.autoRaise());
        QVERIFY(button.CommandLine().isEmpty());
    }

    // A refused path leaves the program and the picture as they were.
    void refusals() {
        const QDir dir(m_dir.path());
        const QString good = writeFile(dir, QStringLiteral("good"), "#!/bin/sh\n", true);
        const QString text = writeFile(dir, QStringLiteral("notes.txt"), "hello", false);
        const QString missing = dir.filePath(QStringLiteral("gone.exe"));
        RunButton button;
        button.setCommandLine(good);
        // cacheKey follows the icon's content, so the same key after the refusals shows that the
        // picture was not replaced.
        const qint64 picture = button.icon().cacheKey();
        QCOMPARE(refusal(button, text), text + QStringLiteral(" is not an executable file."));
        // A missing path gets a different message depending on its suffix: gone.exe "cannot be
        // found", while gone is "not an executable file".
        QCOMPARE(refusal(button, missing),
                 QStringLiteral("The file: ") + missing + QStringLiteral(" cannot be found."));
        QCOMPARE(refusal(button, dir.filePath(QStringLiteral("gone"))),
                 dir.filePath(QStringLiteral("gone")) +
                     QStringLiteral(" is not an executable file."));
        // A folder is no program, whatever its name.
        QVERIFY(dir.mkpath(QStringLiteral("tools.exe")));
        const QString folder = dir.filePath(QStringLiteral("tools.exe"));
        QCOMPARE(refusal(button, folder), folder + QStringLiteral(" is not an executable file."));
        QCOMPARE(button.CommandLine(), good);
        QCOMPARE(button.icon().cacheKey(), picture);
        // An existing ".exe" passes whatever its permissions.
        const QString exe = writeFile(dir, QStringLiteral("plain.EXE"), "MZ", false);
        QCOMPARE(refusal(button, exe), QString());
        QCOMPARE(button.CommandLine(), exe);
    }

    void clickStartsTheProgramDetached() {
        const QDir dir(m_dir.path());
        // The script writes its argument count and working folder into the marker, so the file's
        // content shows that it ran, with how many arguments and where.
        const QString marker = dir.filePath(QStringLiteral("started"));
        const QString program =
            writeFile(dir, QStringLiteral("calc"),
                      "#!/bin/sh\necho \"$#:$PWD\" > '" + QFile::encodeName(marker) + "'\n", true);
        RunButton button;
        button.setCommandLine(program);
        MessageBoxRecorder boxes;
        button.click();
        QVERIFY(boxes.records.isEmpty());
        // Polls the event loop until the marker has content, because the script runs on its own
        // and may finish after click returns.
        QTRY_VERIFY(QFile::exists(marker) && QFile(marker).size() > 0);
        QFile started(marker);
        QVERIFY(started.open(QIODevice::ReadOnly));
        // No arguments, and the caller's folder.
        QCOMPARE(started.readAll().trimmed(), "0:" + QFile::encodeName(QDir::currentPath()));
        // The program is no child of ours: nothing is left to reap.
        errno = 0;
        // waitpid(-1, ..., WNOHANG) fails with ECHILD only when this process has no children at
        // all. A zero or a pid here would mean the script was left as our child.
        QCOMPARE(waitpid(-1, nullptr, WNOHANG), pid_t(-1));
        QCOMPARE(errno, ECHILD);
    }

    void clickThatCannotStart_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<int>("error");
        // Each row gives the file content, whether it gets execute permission, and the errno the
        // failed start should report in the error box.
        QTest::newRow("no program format") << QByteArray("just text\n") << true << ENOEXEC;
        QTest::newRow("interpreter missing")
            << QByteArray("#!/nonexistent/interpreter\n") << true << ENOENT;
        QTest::newRow(".exe without permission") << QByteArray("MZ") << false << EACCES;
    }
    void clickThatCannotStart() {
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QFETCH(int, error);
        // A process running as root may execute a file that lacks execute permission, so the
        // EACCES row would not fail as expected.
        if (error == EACCES && geteuid() == 0)
            QSKIP("root may run a file without the permission");
        const QString program =
            writeFile(QDir(m_dir.path()), QStringLiteral("broken.exe"), content, executable);
        RunButton button;
        button.setCommandLine(program);
        MessageBoxRecorder boxes;
        button.click();
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Error);
        // The box text is a fixed prefix followed by the errno number.
        QCOMPARE(boxes.records[0].text,
                 QStringLiteral("Error executing program. Error Code:; %1").arg(error));
    }

    void clickWithoutProgram() {
        RunButton button;
        MessageBoxRecorder boxes;
        // With an empty command line the click reports ENOENT, the same box as a missing program.
        button.click();
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].text,
                 QStringLiteral("Error executing program. Error Code:; %1").arg(ENOENT));
    }

    // The first desktop calculator on the PATH, in the order of preference.
    void defaultCalculator() {
        QTemporaryDir bin;
        const QByteArray path = qgetenv("PATH");
        // PATH is narrowed to one empty temporary folder, so only the scripts written here can be
        // found; the old value is restored at the end.
        qputenv("PATH", bin.path().toUtf8());
        QCOMPARE(Programs::DefaultCalculatorPath(), QString()); // none: no Windows path here
        writeFile(QDir(bin.path()), QStringLiteral("xcalc"), "#!/bin/sh\n", true);
        writeFile(QDir(bin.path()), QStringLiteral("galculator"), "#!/bin/sh\n", true);
        // kcalc has no execute permission and is skipped. galculator wins although xcalc was
        // written first, so the preference order decides, not the order of writing.
        writeFile(QDir(bin.path()), QStringLiteral("kcalc"), "not runnable", false);
        QCOMPARE(Programs::DefaultCalculatorPath(), bin.filePath(QStringLiteral("galculator")));
        qputenv("PATH", path);
    }

    // The picture named by the program's desktop entry, else the calculator of our own.
    void programIcon() {
        // A private data folder holds applications/mycalc.desktop, whose Icon key names the
        // absolute path of a red 16 by 16 PNG.
        QTemporaryDir data;
        const QDir dir(data.path());
        QVERIFY(dir.mkpath(QStringLiteral("applications")));
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        const QString picture = dir.filePath(QStringLiteral("red.png"));
        QVERIFY(red.save(picture));
        const QString program =
            writeFile(QDir(m_dir.path()), QStringLiteral("mycalc"), "#!/bin/sh\n", true);
        writeFile(QDir(dir.filePath(QStringLiteral("applications"))),
                  QStringLiteral("mycalc.desktop"),
                  "[Desktop Entry]\nType=Application\nExec=mycalc %U\nIcon=" +
                      QFile::encodeName(picture) + "\n",
                  false);
        const QByteArray home = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        RunButton button;
        button.setCommandLine(program);
        // XDG_DATA_HOME is restored right after setCommandLine, so the red centre pixel shows the
        // entry was read during that call.
        qputenv("XDG_DATA_HOME", home);
        QCOMPARE(button.icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));

        const QString unknown =
            writeFile(QDir(m_dir.path()), QStringLiteral("unknown"), "#!/bin/sh\n", true);
        // No desktop entry exists for "unknown", so its icon is compared, as a 32 pixel image,
        // with the built-in calculator picture.
        button.setCommandLine(unknown);
        QCOMPARE(button.icon().pixmap(32, 32).toImage(),
                 RunButton::calculatorPicture().pixmap(32, 32).toImage());
    }
};

// QTEST_MAIN gives main a QApplication, which the widget tests need.
QTEST_MAIN(RunButtonTest)
#include "tst_runbutton.moc"
