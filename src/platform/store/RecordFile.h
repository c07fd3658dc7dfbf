#pragma once

#include "platform/store/LockRetry.h"

#include <QByteArray>
#include <QString>

class SqliteConnection;

// What copying records from file to file needs of an open table beyond its cursor: the
// connection, the columns, the storage row of a record, its read lock and its record list.
// Table offers it through recordFile(); RecordCopy is its one user.
class RecordFile {
public:
    // Raises AppError when the table is not open.
    virtual void requireOpen() const = 0;
    virtual SqliteConnection& connection() const = 0;
    virtual LockRetry lockRetry() const = 0;
    // The file's column of a field, quoted for SQL.
    virtual QByteArray quotedColumn(const QString& field) const = 0;
    // The storage row of the visible record whose order field holds the key; -1 when none.
    virtual qint64 rowIdOfKey(qint64 key) const = 0;
    // Reads are held under one read lock (beginReading).
    virtual bool isReading() const = 0;
    // Raises the message for an engine result code.
    [[noreturn]] virtual void raise(int rc) const = 0;
    // Lists a record appended past the edit buffer; false when only reading the list again
    // can place it.
    virtual bool listAppended(qint64 rowId) = 0;
    // Reads the record list again.
    virtual void listAgain() = 0;

protected:
    ~RecordFile() = default;
};
