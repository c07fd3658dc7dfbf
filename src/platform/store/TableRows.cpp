// Table: the record list of the active filter, record numbers and the moves of the cursor.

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

// A blank or whitespace-only expression clears the filter. Parse errors get the file's path
// appended. The field is checked only while the table is open; otherwise setFiltered() checks it.
void Table::setFilter(const QString& expression) {
    std::optional<FilterExpression> parsed;
    if (!expression.trimmed().isEmpty()) {
        try {
            parsed = FilterExpression::parse(expression);
        } catch (const AppError& error) {
            throw AppError(error.text() + QLatin1Char(' ') +
                           tr("Table file: %1.").arg(displayPath(filePath())));
        }
        if (isOpen() && !m_columnOf.contains(parsed->field()))
            throw AppError(tr("The filter \"%1\" names a field that the table file %2 lacks.")
                               .arg(expression, displayPath(filePath())));
    }
    m_filterText = expression;
    m_filter = parsed ? std::make_unique<FilterExpression>(*parsed) : nullptr;
    // A new filter replaces the list only while filtering is switched on.
    if (isOpen() && m_filtered)
        applyFilter();
}

// Switching filtering on while open checks the filter's field first; any change while open reloads
// the list and moves to the first record.
void Table::setFiltered(bool filtered) {
    if (filtered == m_filtered)
        return;
    if (filtered && isOpen() && m_filter && !m_columnOf.contains(m_filter->field()))
        throw AppError(tr("The filter \"%1\" names a field that the table file %2 lacks.")
                           .arg(m_filterText, displayPath(filePath())));
    m_filtered = filtered;
    if (isOpen())
        applyFilter();
}

// The pending edit is posted or dropped before the list is rebuilt, since the rebuild resets the
// cursor.
void Table::applyFilter() {
    endEditForMove();
    loadRows();
    first();
}

// One query reads each rowid, its order key and, when filtering, the comparison result computed by
// SQL, as in SELECT rowid, "K", ("F" op ?1) FROM records ORDER BY "K", rowid.
void Table::loadRows() {
    const bool filtering = m_filtered && m_filter;
    QByteArray sql = "SELECT rowid, ";
    // Without an order column the rowid serves as the key.
    sql += m_orderColumn >= 0 ? quoted(m_columns[m_orderColumn]) : QByteArray("rowid");
    if (filtering)
        sql += ", (" + quoted(m_columns[m_columnOf.value(m_filter->field())]) + ' ' +
               m_filter->sqlOperator() + " ?1)";
    sql += " FROM " + recordsTable + " ORDER BY ";
    if (m_orderColumn >= 0)
        sql += quoted(m_columns[m_orderColumn]) + ", ";
    // The rowid breaks ties between equal keys, the same order post() keeps when it inserts.
    sql += "rowid";

    SqliteStatement query(*m_connection, sql, m_definition.lockRetry);
    if (filtering)
        query.bind(1, QVariant(m_filter->value()));
    // m_rows holds every record; m_visible holds the ascending indices into m_rows of those that
    // pass the filter.
    m_rows.clear();
    m_visible.clear();
    int rc;
    while ((rc = query.step()) == SQLITE_ROW) {
        const int position = int(m_rows.size());
        m_rows.push_back(Row{query.columnInt(0), query.columnInt(1)});
        // A null comparison result, as SQL gives for a null field, counts as not passing.
        if (!filtering || (!query.columnIsNull(2) && query.columnInt(2) != 0))
            m_visible.push_back(position);
    }
    if (rc != SQLITE_DONE)
        fail(rc);
    // eof and bof are left to callers such as first().
    m_cursor = 0;
    m_currentLoaded = false;
}

// The 0-based visible index; -1 during Insert or when no record is visible.
int Table::currentIndex() const {
    if (m_state != State::Browse && m_state != State::Edit)
        return -1;
    return m_visible.empty() ? -1 : m_cursor;
}

// The index is 0-based, while the error message shows it 1-based.
void Table::moveToIndex(int index) {
    requireOpen();
    endEditForMove();
    if (index < 0 || index >= int(m_visible.size()))
        throw AppError(tr("The table file %1 has no record at position %2.")
                           .arg(displayPath(filePath()))
                           .arg(index + 1));
    m_eof = m_bof = false;
    moveTo(index);
}

// Order keys of the visible records in list order; empty when the table is closed.
QList<qint64> Table::visibleKeys() const {
    QList<qint64> keys;
    if (!isOpen())
        return keys;
    keys.reserve(qsizetype(m_visible.size()));
    for (const int position : m_visible)
        keys.append(m_rows[std::size_t(position)].key);
    return keys;
}

// No bounds check here; callers pass a valid index. Clearing m_currentLoaded makes the next read
// query the new record.
void Table::moveTo(int visibleIndex) {
    m_cursor = visibleIndex;
    m_currentLoaded = false;
    emit dataChanged(QString());
}

void Table::first() {
    requireOpen();
    endEditForMove();
    if (m_visible.empty()) {
        m_cursor = 0;
        m_eof = m_bof = true;
        m_currentLoaded = false;
        emit dataChanged(QString());
        return;
    }
    m_eof = false;
    m_bof = true;
    moveTo(0);
}

// Unlike first(), an empty list here emits no dataChanged.
void Table::last() {
    requireOpen();
    endEditForMove();
    if (m_visible.empty()) {
        m_eof = m_bof = true;
        return;
    }
    m_eof = true;
    m_bof = false;
    moveTo(int(m_visible.size()) - 1);
}

// At the last record the cursor stays and only eof is set.
void Table::next() {
    requireOpen();
    endEditForMove();
    if (m_cursor + 1 < int(m_visible.size())) {
        m_eof = m_bof = false;
        moveTo(m_cursor + 1);
    } else {
        m_eof = true;
    }
}

void Table::prior() {
    requireOpen();
    endEditForMove();
    if (m_cursor > 0 && !m_visible.empty()) {
        m_eof = m_bof = false;
        moveTo(m_cursor - 1);
    } else {
        m_bof = true;
    }
}

// The 1-based position in the full record list, not in the filtered one: with a filter hiding
// records 1 and 2, the first visible record has recNo 3.
int Table::recNo() const {
    if (m_state != State::Browse && m_state != State::Edit)
        return 0;
    if (m_visible.empty())
        return 0;
    return m_visible[m_cursor] + 1;
}

int Table::visibleIndexOfPosition(int position) const {
    const auto it = std::lower_bound(m_visible.begin(), m_visible.end(), position);
    if (it == m_visible.end() || *it != position)
        return -1;
    return int(it - m_visible.begin());
}

// The number must name a record that is also visible; a hidden one is reported as missing.
void Table::setRecNo(int recNo) {
    requireOpen();
    endEditForMove();
    const int index =
        (recNo >= 1 && recNo <= int(m_rows.size())) ? visibleIndexOfPosition(recNo - 1) : -1;
    if (index < 0)
        throw AppError(tr("The table file %1 has no record number %2.")
                           .arg(displayPath(filePath()))
                           .arg(recNo));
    m_eof = m_bof = false;
    moveTo(index);
}

int Table::recordCount() const {
    requireOpen();
    return int(m_visible.size());
}

bool Table::findKey(qint64 key) {
    requireOpen();
    endEditForMove();
    const int index = visibleIndexOfKey(key);
    if (index < 0)
        return false;
    m_eof = m_bof = false;
    moveTo(index);
    return true;
}

// Without an order column no key can be found. Example of the direct path: for keys 1 to n, key 5
// gives guess 4; m_rows[4].key is 5 and m_rows[3].key is lower, so row 4 is the first with that
// key.
int Table::visibleIndexOfKey(qint64 key) const {
    if (m_orderColumn < 0)
        return -1;
    // Keys that number the records 1, 2, 3 ... (as the bank's do) need no search.
    const qint64 guess = key - 1;
    const bool numbered = guess >= 0 && guess < qint64(m_rows.size()) &&
                          m_rows[std::size_t(guess)].key == key &&
                          (guess == 0 || m_rows[std::size_t(guess - 1)].key < key);
    const auto it = numbered
                        ? m_rows.begin() + guess
                        : std::lower_bound(m_rows.begin(), m_rows.end(), key,
                                           [](const Row& row, qint64 k) { return row.key < k; });
    // Among rows sharing the key, the first visible one wins.
    for (auto candidate = it; candidate != m_rows.end() && candidate->key == key; ++candidate) {
        const int index = visibleIndexOfPosition(int(candidate - m_rows.begin()));
        if (index >= 0)
            return index;
    }
    return -1;
}

// Adds a record to the list without a reload, only when it is ordered by rowid, no filter is
// active and the rowid exceeds every listed key; false leaves the list untouched.
bool Table::listAppended(qint64 rowId) {
    if (m_orderColumn >= 0 || (m_filtered && m_filter) ||
        (!m_rows.empty() && m_rows.back().key >= rowId))
        return false;
    m_visible.push_back(int(m_rows.size()));
    m_rows.push_back(Row{rowId, rowId});
    m_eof = m_bof = false;
    return true;
}

qint64 Table::orderKeyOf(qint64 rowId, const QVector<QVariant>& values) const {
    if (m_orderColumn < 0)
        return rowId;
    const QVariant key = values.value(m_orderColumn);
    // A null key becomes the lowest qint64, matching SQLite's ascending order, which puts nulls
    // first.
    return key.isNull() ? std::numeric_limits<qint64>::min() : key.toLongLong();
}

// The in-memory form of the SQL comparison in loadRows(), with a null field passed as no value.
bool Table::passesFilter(const QVector<QVariant>& values) const {
    if (!(m_filtered && m_filter))
        return true;
    const QVariant v = values.value(m_columnOf.value(m_filter->field()));
    return m_filter->matches(v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong()));
}

// -1 when no visible record has the key.
qint64 Table::rowIdOfKey(qint64 key) const {
    const int index = visibleIndexOfKey(key);
    return index < 0 ? -1 : m_rows[std::size_t(m_visible[std::size_t(index)])].rowId;
}
