#include "platform/os/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#include <qt_windows.h>
#else
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace FileReplace {

bool sync(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        *error = file.errorString();
        return false;
    }
#ifdef Q_OS_WIN
    const bool synced = _commit(file.handle()) == 0;
#else
    const bool synced = ::fsync(file.handle()) == 0;
#endif
    if (!synced)
        *error = qt_error_string(errno);
    return synced;
}

bool replace(const QString& from, const QString& to, QString* error) {
#ifdef Q_OS_WIN
    if (!MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                     reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        *error = qt_error_string(int(GetLastError()));
        return false;
    }
#else
    // rename(2) replaces an existing target atomically; QFile::rename would refuse it.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        *error = qt_error_string(errno);
        return false;
    }
    // The new name is on the disk only once its folder is.
    const int folder =
        ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
#endif
    return true;
}

bool writeWhole(const QString& path, const QByteArray& content, QString* error) {
    // Unbuffered, and every byte counted: a write cut short (a full disk, a size limit) is
    // not always reported by a buffered file, which would then pass for written.
    const auto writeAll = [&](QFile& file) {
        for (qint64 done = 0; done < content.size();) {
            const qint64 written = file.write(content.constData() + done, content.size() - done);
            if (written <= 0) {
                *error = file.errorString();
                return false;
            }
            done += written;
        }
        return true;
    };
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        // A device or a pipe takes no file beside it to be renamed over it.
        QFile device(path);
        if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            *error = device.errorString();
            return false;
        }
        return writeAll(device);
    }
    const QString temporary = path + QStringLiteral(".part-") +
                              QString::number(QRandomGenerator::global()->generate(), 36);
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    bool written = writeAll(file);
    file.close();
    if (written && target.exists())
        QFile::setPermissions(temporary, QFile::permissions(path));
    written = written && sync(temporary, error) && replace(temporary, path, error);
    if (!written)
        QFile::remove(temporary);
    return written;
}

} // namespace FileReplace
