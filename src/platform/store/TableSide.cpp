// Table: lists kept beside the records in the same file, and reading what is left of a
// damaged file.

#include "platform/store/Table.h"

#include "platform/os/AppError.h"
#include "platform/store/Sqlite.h"
#include "platform/store/TableFormat.h"

#include <sqlcipher/sqlite3.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

using namespace TableFormat;

namespace {

// The result is "side_" followed by the given name, so "notes" becomes side_notes. The name goes
// into SQL without quotes, and the assertion limits it to lowercase letters and underscores in
// debug builds only.
QByteArray sideTable(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[a-z_]+$"));
    Q_ASSERT(plain.match(name).hasMatch());
    return "side_" + name.toLatin1();
}

// Each column goes through quoted(), with ", " between them. An empty list gives an empty array.
QByteArray listOfColumns(const QStringList& columns) {
    QByteArray list;
    for (const QString& column : columns)
        list += (list.isEmpty() ? "" : ", ") + quoted(column);
    return list;
}

} // namespace

// Gives the rows in rowid order, with one value for each requested column in the order given. A
// side list that was never written gives no rows instead of an SQL error.
Table::Rows Table::sideRows(const QString& name, const QStringList& columns) const {
    requireOpen();
    const QByteArray table = sideTable(name);
    {
        SqliteStatement exists(*m_connection,
                               "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1",
                               m_definition.lockRetry);
        exists.bind(1, QVariant(QString::fromLatin1(table)));
        // The table's entry in sqlite_master is checked first, so a missing table returns empty.
        // Any step result other than a row or done is raised through fail.
        const int rc = exists.step();
        if (rc == SQLITE_DONE)
            return {};
        if (rc != SQLITE_ROW)
            fail(rc);
    }
    SqliteStatement query(*m_connection,
                          "SELECT " + listOfColumns(columns) + " FROM " + table + " ORDER BY rowid",
                          m_definition.lockRetry);
    Rows rows;
    int rc;
    while ((rc = query.step()) == SQLITE_ROW) {
        QVector<QVariant> row;
        for (int c = 0; c < columns.size(); ++c)
            row.append(query.columnValue(c));
        rows.append(row);
    }
    if (rc != SQLITE_DONE)
        fail(rc);
    return rows;
}

// Replaces the whole list. The table is created on first use, then emptied and refilled inside one
// transaction, so a failure at any step rolls back and keeps the previous rows. Columns are
// created without declared types.
void Table::setSideRows(const QString& name, const QStringList& columns, const Rows& rows) {
    requireOpen();
    const QByteArray table = sideTable(name);
    beginTransaction();
    try {
        exec("CREATE TABLE IF NOT EXISTS " + table + '(' + listOfColumns(columns) + ')');
        exec("DELETE FROM " + table);
        QByteArray places;
        // The placeholders are numbered, so three columns give "?1, ?2, ?3".
        for (int c = 1; c <= columns.size(); ++c)
            places += (c > 1 ? ", ?" : "?") + QByteArray::number(c);
        SqliteStatement insert(*m_connection,
                               "INSERT INTO " + table + '(' + listOfColumns(columns) + ") VALUES(" +
                                   places + ')',
                               m_definition.lockRetry);
        for (const QVector<QVariant>& row : rows) {
            insert.reset();
            insert.clearBindings();
            // A row shorter than the column list stores NULL in the missing columns, because
            // value() past the end gives a default QVariant. Values beyond the column count are
            // ignored.
            for (int c = 0; c < columns.size(); ++c)
                insert.bind(c + 1, row.value(c));
            const int rc = insert.step();
            if (rc != SQLITE_DONE)
                fail(rc);
        }
        commit();
    } catch (...) {
        // The rollback runs before the rethrow, so the caller gets the original error.
        rollback();
        throw;
    }
}

void Table::checkEveryPage() {
    requireOpen();
    // quick_check(1) stops at its first problem and returns the single row "ok" when it finds
    // none. Any other text is reported as SQLITE_CORRUPT.
    SqliteStatement check(*m_connection, "PRAGMA quick_check(1)", m_definition.lockRetry);
    const int rc = check.step();
    if (rc != SQLITE_ROW)
        fail(rc);
    if (check.columnText(0) != u"ok")
        fail(SQLITE_CORRUPT);
}

// Must be called on a closed table. It opens the file read-only, reads what it can of the given
// fields from the records, and closes the file again. It returns no rows if the connection cannot
// be opened.
Table::Rows Table::salvage(const QStringList& fields) {
    Q_ASSERT(!isOpen());
    Rows rows;
    // Nothing is written to a damaged file: it is kept as it is for whoever may still read it.
    const bool readOnly = m_readOnly;
    // The caller's read-only setting is restored both when the open succeeds and when it fails.
    m_readOnly = true;
    try {
        openConnection();
    } catch (const AppError&) {
        m_readOnly = readOnly;
        return rows; // the first page, and with it the key check, is lost
    }
    m_readOnly = readOnly;
    const QByteArray columns = listOfColumns(fields);
    auto readRow = [&](SqliteStatement& query) {
        QVector<QVariant> row;
        for (int c = 0; c < fields.size(); ++c)
            row.append(query.columnValue(c));
        return row;
    };
    {
        // Mostly a damaged file reads whole up to the damage; then every record is asked for
        // on its own, which reaches those behind it.
        SqliteStatement all(*m_connection, "SELECT " + columns + " FROM " + recordsTable,
                            m_definition.lockRetry);
        int rc;
        while ((rc = all.step()) == SQLITE_ROW)
            rows.append(readRow(all));
        // A full scan that ends in done is complete and is returned. Any other end means the scan
        // hit damage, so its partial rows are dropped in favour of the record-by-record pass.
        if (rc == SQLITE_DONE) {
            dropConnection();
            return rows;
        }
    }
    rows.clear();
    qint64 highest = 0;
    {
        SqliteStatement last(*m_connection, "SELECT max(rowid) FROM " + recordsTable,
                             m_definition.lockRetry);
        if (last.step() == SQLITE_ROW)
            highest = last.columnInt(0);
    }
    // The last record's page may be the damaged one: the file's size bounds the records.
    const qint64 sizeBound = QFileInfo(m_resolvedPath).size() / 64 + 1;
    highest = std::max(highest, sizeBound);
    SqliteStatement one(*m_connection,
                        "SELECT " + columns + " FROM " + recordsTable + " WHERE rowid=?1",
                        m_definition.lockRetry);
    // Each rowid is looked up on its own. A lookup that fails or finds nothing adds no row, and
    // the loop goes on. Rowids outside 1..highest are never tried.
    for (qint64 record = 1; record <= highest; ++record) {
        one.reset();
        one.bind(1, QVariant(record));
        if (one.step() == SQLITE_ROW)
            rows.append(readRow(one));
    }
    dropConnection();
    return rows;
}
