// Table: the current record's fields, the edit buffer and storing, deleting and emptying.

#include "platform/store/Table.h"

#include "platform/os/AppError.h"
#include "platform/os/FileReplace.h"
#include "platform/store/FilterExpression.h"
#include "platform/store/PresenceLock.h"
#include "platform/store/Sqlite.h"
#include "platform/store/TableFormat.h"
#include "platform/store/TableKey.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

using namespace TableFormat;

// Leaves Edit or Insert before the cursor moves: a buffer with any field set since edit() or
// append() is stored, an untouched one is dropped, so appending and then moving without setting a
// field adds no record.
void Table::endEditForMove() {
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (m_modified)
        post();
    else
        cancel();
}

// Joins the quoted column names in m_columns order, such as "A", "B". The SELECT and INSERT
// statements both use this order, so result column i and placeholder i+1 both belong to
// m_columns[i].
QByteArray Table::columnList() const {
    QByteArray list;
    for (const QString& column : m_columns) {
        if (!list.isEmpty())
            list += ", ";
        list += quoted(column);
    }
    return list;
}

// Loads the cursor's record lazily and keeps it until m_currentLoaded is cleared by a move, a post
// or a reload. The method is const but fills the cache and prepares its SELECT once per table,
// reusing it from record to record.
const QVector<QVariant>& Table::currentValues() const {
    if (m_currentLoaded)
        return m_current;
    // The vector is reused from record to record; only its values are replaced.
    m_current.resize(m_columns.size());
    m_currentLoaded = true;
    // With no visible record the result is all nulls and the file is not read.
    if (m_visible.empty()) {
        m_current.fill(QVariant());
        return m_current;
    }
    auto* self = const_cast<Table*>(this);
    if (!m_selectRecord)
        self->m_selectRecord = std::make_unique<SqliteStatement>(
            *m_connection, "SELECT " + columnList() + " FROM " + recordsTable + " WHERE rowid=?1",
            m_definition.lockRetry);
    SqliteStatement& query = *m_selectRecord;
    // The statement is shared, so it is reset before each new binding.
    query.reset();
    query.bind(1, QVariant(m_rows[m_visible[m_cursor]].rowId));
    const int rc = query.step();
    if (rc == SQLITE_ROW) {
        for (int i = 0; i < m_columns.size(); ++i)
            m_current[i] = query.columnValue(i);
    } else {
        m_current.fill(QVariant());
    }
    // Resetting after the step leaves the statement idle between reads instead of holding it open
    // on a row.
    query.reset();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        // Cleared before fail() so that a later call queries again instead of returning
        // half-filled values.
        m_currentLoaded = false;
        fail(rc);
    }
    return m_current;
}

// Names are matched case-insensitively through their upper-case form, so the keys of m_columnOf
// must be upper case; an unknown name throws AppError.
int Table::columnOf(const QString& name) const {
    const auto it = m_columnOf.constFind(name.toUpper());
    if (it == m_columnOf.cend())
        throw AppError(
            tr("The table file %1 lacks the field %2.").arg(displayPath(filePath()), name));
    return *it;
}

bool Table::hasField(const QString& name) const {
    return m_columnOf.contains(name.toUpper());
}

int Table::fieldIndex(const QString& name) const {
    requireOpen();
    return columnOf(name);
}

// While Edit or Insert is active, reads come from the buffer, so unsaved changes are seen; an
// out-of-range column gives an invalid QVariant.
QVariant Table::valueAt(int column) const {
    requireOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer.value(column);
    return currentValues().value(column);
}

QVariant Table::value(const QString& name) const {
    requireOpen();
    return valueAt(columnOf(name));
}

// A null field reads as 0.
qint64 Table::integer(const QString& name) const {
    const QVariant v = value(name);
    return v.isNull() ? 0 : v.toLongLong();
}

QString Table::text(const QString& name) const {
    const QVariant v = value(name);
    return v.isNull() ? QString() : v.toString();
}

// True only for a non-null field whose integer value is non-zero.
bool Table::boolean(const QString& name) const {
    const QVariant v = value(name);
    return !v.isNull() && v.toLongLong() != 0;
}

// The column must be a valid index. Setting m_modified makes endEditForMove() post rather than
// cancel; dataChanged carries the column's name.
void Table::setValueAt(int column, const QVariant& value) {
    if (m_state != State::Edit && m_state != State::Insert)
        throw AppError(tr("The table file %1 is not being edited.").arg(displayPath(filePath())));
    m_buffer[column] = value;
    m_modified = true;
    emit dataChanged(m_columns[column]);
}

void Table::setValue(const QString& name, const QVariant& value) {
    requireOpen();
    setValueAt(columnOf(name), value);
}

// Any pending edit is ended first, which may post it. The new buffer holds one null per column,
// and dataChanged with an empty name stands for the whole record.
void Table::append() {
    requireOpen();
    endEditForMove();
    m_buffer = QVector<QVariant>(m_columns.size());
    m_modified = false;
    setState(State::Insert);
    emit dataChanged(QString());
}

// Calling it again while editing does nothing; with no visible record it starts an insert instead.
// The rowid is kept in m_editRowId so the UPDATE targets this record.
void Table::edit() {
    requireOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_visible.empty()) {
        append();
        return;
    }
    m_buffer = currentValues();
    m_editRowId = m_rows[m_visible[m_cursor]].rowId;
    m_modified = false;
    setState(State::Edit);
}

void Table::post() {
    requireOpen();
    if (m_state == State::Browse)
        return;
    // The state is still Edit or Insert here, so receivers can still set fields before they are
    // written.
    emit aboutToPost();
    if (m_state == State::Insert) {
        // Prepared once with numbered placeholders; three columns give "?1, ?2, ?3".
        if (!m_insertRecord) {
            QByteArray placeholders;
            for (int i = 0; i < m_columns.size(); ++i)
                placeholders += (i ? ", ?" : "?") + QByteArray::number(i + 1);
            m_insertRecord = std::make_unique<SqliteStatement>(*m_connection,
                                                               "INSERT INTO " + recordsTable + '(' +
                                                                   columnList() + ") VALUES(" +
                                                                   placeholders + ')',
                                                               m_definition.lockRetry);
        }
        SqliteStatement& insert = *m_insertRecord;
        insert.reset();
        for (int i = 0; i < m_buffer.size(); ++i)
            insert.bind(i + 1, m_buffer[i]);
        const int rc = insert.step();
        insert.reset();
        if (rc != SQLITE_DONE)
            fail(rc);
        const qint64 rowId = m_connection->lastInsertRowId();
        // With an autoincrement key the rowid is written into the buffer's order column, so the
        // row's key and m_current agree with what the record list expects.
        if (m_definition.autoIncrementKey && m_orderColumn >= 0)
            m_buffer[m_orderColumn] = QVariant(rowId);
        const Row row{rowId, orderKeyOf(rowId, m_buffer)};
        // m_rows is sorted by (key, rowId), the order loadRows() reads; upper_bound puts the new
        // row after any with the same key and a lower rowid.
        const auto at =
            std::upper_bound(m_rows.begin(), m_rows.end(), row, [](const Row& a, const Row& b) {
                return a.key < b.key || (a.key == b.key && a.rowId < b.rowId);
            });
        // Example: keys [1, 3, 5] and new key 4 give position 2; visible positions 2 and above
        // become 3 and above, and position 2 is added if the record passes the filter.
        const int position = int(at - m_rows.begin());
        const bool visible = passesFilter(m_buffer);
        // Appending at the end shifts no existing position.
        if (position == int(m_rows.size())) {
            m_rows.push_back(row);
            if (visible)
                m_visible.push_back(position);
        } else {
            m_rows.insert(at, row);
            for (int& p : m_visible)
                if (p >= position)
                    ++p;
            if (visible)
                m_visible.insert(std::lower_bound(m_visible.begin(), m_visible.end(), position),
                                 position);
        }
        // A visible new record becomes current straight from the buffer without a query; a
        // filtered-out one leaves the cursor clamped to the last visible record.
        const int index = visible ? visibleIndexOfPosition(position) : -1;
        if (index >= 0) {
            m_cursor = index;
            m_current = m_buffer;
            m_currentLoaded = true;
        } else {
            m_cursor = std::min<int>(m_cursor, std::max<int>(0, int(m_visible.size()) - 1));
            m_currentLoaded = false;
        }
        m_eof = m_bof = m_visible.empty();
    } else {
        // Built on every post: the columns take ?1 to ?n and the rowid ?n+1, so two columns give
        // SET "A"=?1, "B"=?2 WHERE rowid=?3.
        QByteArray sql = "UPDATE " + recordsTable + " SET ";
        for (int i = 0; i < m_columns.size(); ++i)
            sql += (i ? ", " : "") + quoted(m_columns[i]) + "=?" + QByteArray::number(i + 1);
        sql += " WHERE rowid=?" + QByteArray::number(m_columns.size() + 1);
        SqliteStatement update(*m_connection, sql, m_definition.lockRetry);
        for (int i = 0; i < m_buffer.size(); ++i)
            update.bind(i + 1, m_buffer[i]);
        update.bind(int(m_columns.size()) + 1, QVariant(m_editRowId));
        const int rc = update.step();
        if (rc != SQLITE_DONE)
            fail(rc);
        // Reported, not taken for a save: the candidate's change would be gone without a word.
        if (sqlite3_changes(m_connection->handle()) == 0)
            throw AppError(tr("The table file %1 no longer holds this record: another copy of "
                              "the program has deleted it.")
                               .arg(displayPath(filePath())));
        // The cached values read when edit() began, compared with the buffer to see whether the
        // record changes place or filter membership.
        const QVector<QVariant> before = currentValues();
        const bool moved = orderKeyOf(m_editRowId, before) != orderKeyOf(m_editRowId, m_buffer) ||
                           passesFilter(before) != passesFilter(m_buffer);
        if (moved) {
            // A changed sort key or filter result reloads the list; the cursor follows the rowid,
            // and stays at 0 (from loadRows) if the record has left the filter.
            loadRows();
            for (int i = 0; i < int(m_visible.size()); ++i)
                if (m_rows[m_visible[i]].rowId == m_editRowId)
                    m_cursor = i;
            m_currentLoaded = false;
        } else {
            // Same place in the list, so only the cached values change.
            m_current = m_buffer;
            m_currentLoaded = true;
        }
    }
    m_buffer.clear();
    setState(State::Browse);
    emit dataChanged(QString());
}

// Nothing is written to the file; the buffer is simply discarded.
void Table::cancel() {
    requireOpen();
    if (m_state == State::Browse)
        return;
    m_buffer.clear();
    setState(State::Browse);
    emit dataChanged(QString());
}

void Table::deleteRecord() {
    requireOpen();
    // An unsaved insert is only discarded; an edit is discarded and the record itself is then
    // deleted.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_visible.empty())
        return;
    const int position = m_visible[m_cursor];
    SqliteStatement remove(*m_connection, "DELETE FROM " + recordsTable + " WHERE rowid=?1",
                           m_definition.lockRetry);
    remove.bind(1, QVariant(m_rows[position].rowId));
    const int rc = remove.step();
    if (rc != SQLITE_DONE)
        fail(rc);
    // Example: visible [0, 2, 3] with the cursor at 1 (position 2) becomes [0, 3] and then [0, 2],
    // so the cursor now points at the record that followed the deleted one.
    m_rows.erase(m_rows.begin() + position);
    m_visible.erase(m_visible.begin() + m_cursor);
    for (int& p : m_visible)
        if (p > position)
            --p;
    // Deleting the last visible record moves the cursor to the new last one, or to 0 when none is
    // left.
    if (m_cursor >= int(m_visible.size()))
        m_cursor = std::max(0, int(m_visible.size()) - 1);
    m_eof = m_bof = m_visible.empty();
    m_currentLoaded = false;
    emit dataChanged(QString());
}

void Table::emptyOpenTable() {
    if (m_state != State::Browse)
        cancel();
    // A file held exclusively has no records but those listed; with none there is nothing
    // to write, and no commit to wait for.
    const bool nothingToRemove = m_exclusive && m_rows.empty() && !m_definition.autoIncrementKey;
    if (!nothingToRemove)
        exec("DELETE FROM " + recordsTable);
    // Removing the records row from sqlite_sequence restarts the autoincrement numbering of new
    // records.
    if (m_definition.autoIncrementKey)
        exec("DELETE FROM sqlite_sequence WHERE name='records'");
    // The in-memory list is cleared to match the emptied file, with the cursor at 0 and both ends
    // flagged.
    m_rows.clear();
    m_visible.clear();
    m_cursor = 0;
    m_eof = m_bof = true;
    m_currentLoaded = false;
    emit dataChanged(QString());
}

void Table::removeAllRecords() {
    bool hasRecords = false;
    {
        // Finished before the removal, so that the removal commits at once.
        SqliteStatement any(*m_connection, "SELECT EXISTS(SELECT 1 FROM " + recordsTable + ')',
                            m_definition.lockRetry);
        const int rc = any.step();
        if (rc != SQLITE_ROW)
            fail(rc);
        hasRecords = any.columnInt(0) != 0;
    }
    // An empty file is left unwritten, so there is no commit to wait for.
    if (hasRecords)
        exec("DELETE FROM " + recordsTable);
    if (m_definition.autoIncrementKey)
        exec("DELETE FROM sqlite_sequence WHERE name='records'");
}

// The connection is dropped again if removal fails, so a failure leaves no open connection; on
// success it stays open for the caller.
void Table::connectEmptied() {
    // The records are not listed first: removing a large exam need not read it.
    connectFile();
    try {
        removeAllRecords();
    } catch (...) {
        dropConnection();
        throw;
    }
}

// Opens the file, removes its records and closes it, without loading any record list.
void Table::emptyClosedFile() {
    connectEmptied();
    dropConnection();
}

void Table::emptyTable() {
    if (isOpen())
        emptyOpenTable();
    else
        emptyClosedFile();
}
