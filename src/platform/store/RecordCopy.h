#pragma once

#include <QString>
#include <memory>
#include <utility>
#include <vector>

class SqliteStatement;
class Table;
struct sqlite3_stmt;

// Copies records from one open table file into another, value by value between the two
// files, without the edit buffers: copying a large exam record by record through them costs
// more than the copy itself. Each value takes the form of the field it lands in: an empty
// integer becomes 0, an empty flag false, any other flag value true, an empty text "".
//
// The copies are appended inside one transaction of the target, which commit() ends; a copy
// destroyed before that takes every append back. The source keeps one read lock meanwhile.
class RecordCopy {
public:
    // Pairs of (source field, target field).
    using FieldPairs = std::vector<std::pair<QString, QString>>;

    RecordCopy(Table& source, Table& target, const FieldPairs& fields);
    ~RecordCopy();
    RecordCopy(const RecordCopy&) = delete;
    RecordCopy& operator=(const RecordCopy&) = delete;

    // Appends a copy of the source record whose order field holds the key; a key that no
    // visible source record holds raises AppError.
    void append(qint64 sourceKey);
    // Commits the appends; the target is then on its first record.
    void commit();

private:
    Table& m_source;
    Table& m_target;
    std::unique_ptr<SqliteStatement> m_select;
    // Bound straight from the selected row's values, which a statement prepared anew after a
    // lock wait would lose; inside the target's write transaction no such wait can arise.
    sqlite3_stmt* m_insert = nullptr;
    int m_fieldCount = 0;
    bool m_committed = false;
    bool m_endReading = false; // the read lock was taken here, not by the caller
    bool m_listAgain = false;  // the target's record list is read again at the end

    void endReading();
};
