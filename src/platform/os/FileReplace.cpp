#include "FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace FileReplace {

QString replace(const QString& source, const QString& target) {
#ifdef Q_OS_WIN
    // QFile::rename refuses to overwrite; MoveFileEx replaces in one step.
    const QString from = QDir::toNativeSeparators(source);
    const QString to = QDir::toNativeSeparators(target);
    if (!MoveFileExW(reinterpret_cast<const wchar_t*>(from.utf16()),
                     reinterpret_cast<const wchar_t*>(to.utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return qt_error_string(int(GetLastError()));
    return QString();
#else
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()))
        return QString::fromLocal8Bit(std::strerror(errno));
    // The new name lives in the folder: sync it too, or a crash could bring the old file back.
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return QString();
#endif
}

} // namespace FileReplace
