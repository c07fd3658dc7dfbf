#pragma once

#include "platform/store/Sqlite.h"

#include <QString>

// Tells other copies of the program that this one has a table file open. SQLite locks a file
// only while a statement runs, so a connection that is merely open holds nothing another copy
// could see: a second copy could empty the user set under a first copy's open sampler. The
// lock is an advisory lock on "<table file>.lock" beside the file, held from open to close:
// shared by copies that share the file, exclusive by one that holds it alone.
//
// Where no lock file can be made (read-only storage) or the system has no such locks, the
// table opens without one: SQLite's own locks still guard every write.
class PresenceLock {
public:
    enum class Kind { Shared, Alone };

    explicit PresenceLock(const QString& tablePath);
    ~PresenceLock();
    PresenceLock(const PresenceLock&) = delete;
    PresenceLock& operator=(const PresenceLock&) = delete;

    // Tries once, then retry.count - 1 more times retry.waitMs apart. False when another copy
    // holds the file in a way that excludes this one.
    bool acquire(Kind kind, LockRetry retry);
    // Lets go; the last copy to let go removes the lock file.
    void release();

    static QString lockPathOf(const QString& tablePath);
    // Whether any copy of the program has the file open, tried once without waiting.
    static bool inUseElsewhere(const QString& tablePath);

private:
    enum class Attempt { Held, Refused, Unavailable, Replaced };
    Attempt tryOnce(Kind kind);

    QString m_path;
    int m_fd = -1;
};
