#include "platform/store/PresenceLock.h"

#include <QFile>
#include <QThread>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
bool sameFile(int fd, const QByteArray& path) {
    struct stat opened {};
    struct stat named {};
    return fstat(fd, &opened) == 0 && stat(path.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}
#endif

} // namespace

PresenceLock::PresenceLock(const QString& tablePath) : m_path(lockPathOf(tablePath)) {}

PresenceLock::~PresenceLock() {
    release();
}

QString PresenceLock::lockPathOf(const QString& tablePath) {
    return tablePath + QStringLiteral(".lock");
}

bool PresenceLock::inUseElsewhere(const QString& tablePath) {
    PresenceLock probe(tablePath);
    return !probe.acquire(Kind::Alone, LockRetry{1, 0});
}

PresenceLock::Attempt PresenceLock::tryOnce(Kind kind) {
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(m_path);
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Attempt::Unavailable;
    if (::flock(fd, (kind == Kind::Alone ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Attempt::Refused : Attempt::Unavailable;
    }
    // The last holder of another copy may have removed the file between our open and our
    // lock; a lock on a removed file would be seen by nobody.
    if (!sameFile(fd, path)) {
        ::close(fd);
        return Attempt::Replaced;
    }
    m_fd = fd;
    return Attempt::Held;
#else
    Q_UNUSED(kind);
    return Attempt::Unavailable;
#endif
}

bool PresenceLock::acquire(Kind kind, LockRetry retry) {
    release();
    const int tries = std::max(1, retry.count);
    int replaced = 0;
    for (int tried = 0; tried < tries;) {
        switch (tryOnce(kind)) {
        case Attempt::Held:
        case Attempt::Unavailable:
            return true;
        case Attempt::Replaced:
            // A new file of that name: try it at once, though not for ever if the name cannot
            // be looked up at all.
            if (++replaced > 100)
                return true;
            continue;
        case Attempt::Refused:
            if (++tried < tries)
                QThread::msleep(std::max(0, retry.waitMs));
            break;
        }
    }
    return false;
}

void PresenceLock::release() {
#ifdef Q_OS_UNIX
    if (m_fd < 0)
        return;
    // Alone now means no other copy has it open: the file goes, so none is left behind. A copy
    // that opened it meanwhile finds it replaced once it has its lock, and tries again.
    const QByteArray path = QFile::encodeName(m_path);
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0 && sameFile(m_fd, path))
        ::unlink(path.constData());
    ::close(m_fd);
    m_fd = -1;
#endif
}
