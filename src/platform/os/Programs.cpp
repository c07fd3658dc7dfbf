/*
 * Answers questions about program files and starts programs, with the Windows and Unix code chosen
 * at compile time. IsExecutableFile builds on HasExeExtension, so an ".exe" name counts as
 * runnable on every system. The calculator search, the detached start and the desktop-icon lookup
 * each stand alone and share no state.
 */
#include "platform/os/Programs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace Programs {

bool HasExeExtension(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    // mid(dot, 4) keeps at most four characters from the dot, so "calc.exe2" yields ".exe" and
    // matches, while "a.ex" yields ".ex" and does not.
    return name.mid(dot, 4).toUpper() == QLatin1String(".EXE");
}

bool IsExecutableFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir())
        return false;
    if (HasExeExtension(path))
        return true;
#ifdef Q_OS_WIN
    return false;
#else
    // Elsewhere, a name without the extension must also be a regular file with the execute
    // permission.
    return info.isFile() && info.isExecutable();
#endif
}

QString ProgramNamePattern() {
#ifdef Q_OS_WIN
    return QStringLiteral("*.exe");
#else
    return QStringLiteral("*");
#endif
}

QString DefaultCalculatorPath() {
#ifdef Q_OS_WIN
    wchar_t folder[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    return QString::fromWCharArray(folder, int(length)) + QStringLiteral("\\Calc.exe");
#else
    // The names are tried in this order, and the first one findExecutable finds on the PATH wins,
    // so a system with several calculators gets the earliest in the list.
    for (const char* name :
         {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk", "mate-calc", "xcalc"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
#endif
}

int StartDetached(const QString& program) {
#ifdef Q_OS_WIN
    std::wstring application = QDir::toNativeSeparators(program).toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_FORCEONFEEDBACK;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(application.c_str(), nullptr, nullptr, nullptr, FALSE,
                        NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &process))
        return int(GetLastError());
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
#else
    const QByteArray file = QFile::encodeName(program);
    char* const argv[] = {const_cast<char*>(file.constData()), nullptr};
    // The exec's outcome comes back through a pipe that closes on a successful exec. The
    // program is the grandchild: the child ends at once, so no zombie is left to reap.
    int report[2];
    // The pipe is close-on-exec, so a successful execv closes the grandchild's write end; once
    // every copy of that end is closed, the parent's read sees end-of-file.
    if (pipe2(report, O_CLOEXEC) != 0)
        return errno;
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        return error;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        close(report[0]);
        // The grandchild calls setsid to leave the caller's session. If execv returns, it has
        // failed: the grandchild falls through with errno set, writes that number the way a failed
        // fork would, and ends with 127.
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            setsid();
            execv(argv[0], argv);
        }
        if (grandchild > 0)
            _exit(0);
        const int error = errno;
        [[maybe_unused]] const ssize_t written = write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    // read blocks until the grandchild has exec'd or written its errno. A full error number means
    // the start failed; end-of-file gives 0.
    do
        got = read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    return got == ssize_t(sizeof error) ? error : 0;
#endif
}

QString DesktopIconOf(const QString& program) {
#ifdef Q_OS_WIN
    Q_UNUSED(program);
    return {};
#else
    const QString base = QFileInfo(program).fileName();
    const QString canonical = QFileInfo(program).canonicalFilePath();
    // locateAll returns the applications folders in the order of the generic data locations, with
    // the user's own folder first, so a user's entry is found before a system one.
    for (const QString& folder : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                           QStringLiteral("applications"),
                                                           QStandardPaths::LocateDirectory)) {
        const QDir dir(folder);
        for (const QString& entry : dir.entryList({QStringLiteral("*.desktop")}, QDir::Files)) {
            QFile file(dir.filePath(entry));
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            QString exec, icon;
            bool inEntry = false;
            QTextStream lines(&file);
            // Only keys inside the [Desktop Entry] group count. A later group header, such as a
            // desktop action, clears inEntry, so that group's Exec and Icon lines are ignored.
            // When a key repeats, the last one read wins.
            for (QString line; lines.readLineInto(&line);) {
                if (line.startsWith(u'['))
                    inEntry = line.trimmed() == QLatin1String("[Desktop Entry]");
                else if (inEntry && line.startsWith(QLatin1String("Exec=")))
                    exec = line.mid(5).section(u' ', 0, 0);
                else if (inEntry && line.startsWith(QLatin1String("Icon=")))
                    icon = line.mid(5).trimmed();
            }
            if (icon.isEmpty() || exec.isEmpty())
                continue;
            const QFileInfo execInfo(exec);
            if (exec == base || exec == program ||
                (execInfo.isAbsolute() && execInfo.canonicalFilePath() == canonical))
                return icon;
        }
    }
    return {};
#endif
}

} // namespace Programs
