// Table: opening and closing, the values kept beside the records, transactions.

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

// An empty folder leaves the bare file name, resolved later against the current directory; folder
// "data" with "bank.db" gives "data/bank.db".
Table::Table(Session& session, TableDefinition definition, QObject* parent)
    : QObject(parent), m_session(session), m_definition(std::move(definition)),
      m_path(m_definition.folder.isEmpty()
                 ? m_definition.fileName
                 : QDir(m_definition.folder).filePath(m_definition.fileName)) {}

Table::~Table() {
    // Destruction must not throw; an unposted change is lost like on a closing program.
    dropConnection();
}

void Table::dropConnection() {
    // The statements go before the connection they were prepared on, and the presence lock only
    // after the file is closed.
    m_selectRecord.reset();
    m_insertRecord.reset();
    m_connection.reset();
    m_presence.reset();
}

QString Table::filePath() const {
    // Before the first open, the path is resolved against the current directory each time it is
    // asked for.
    return m_resolvedPath.isEmpty() ? QFileInfo(m_path).absoluteFilePath() : m_resolvedPath;
}

void Table::requireOpen() const {
    if (!isOpen())
        throw AppError(tr("The table file %1 is not open.").arg(displayPath(filePath())));
}

void Table::exec(const QByteArray& sql) {
    SqliteStatement statement(*m_connection, sql, m_definition.lockRetry);
    const int rc = statement.step();
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail(rc);
}

void Table::open() {
    if (isOpen())
        return;
    connectFile();
    finishOpening(true);
}

void Table::openEmptied() {
    // An open table is emptied in place instead of being connected again.
    if (isOpen()) {
        emptyTable();
        return;
    }
    connectEmptied();
    finishOpening(false);
}

void Table::finishOpening(bool listRecords) {
    try {
        // The filter's field can be checked only now that connecting has read the file's columns.
        if (m_filtered && m_filter && !m_columnOf.contains(m_filter->field()))
            throw AppError(tr("The filter \"%1\" names a field that the table file %2 lacks.")
                               .arg(m_filterText, displayPath(m_resolvedPath)));
        if (listRecords) {
            loadRows();
        } else {
            m_rows.clear();
            m_visible.clear();
            m_cursor = 0;
            m_currentLoaded = false;
        }
    } catch (...) {
        // A failure leaves the table closed: the state is still Inactive and the connection is let
        // go.
        dropConnection();
        throw;
    }
    setState(State::Browse);
    if (m_visible.empty()) {
        m_eof = m_bof = true;
        m_cursor = 0;
        m_currentLoaded = false;
        // Emitted even without a record, so that views clear what they showed.
        emit dataChanged(QString());
    } else {
        moveTo(0);
        m_bof = true;
        m_eof = false;
    }
}

QString Table::metaValue(const QString& name) const {
    requireOpen();
    SqliteStatement query(*m_connection, "SELECT value FROM " + metaTable + " WHERE name=?1",
                          m_definition.lockRetry);
    query.bind(1, QVariant(name));
    const int rc = query.step();
    // A missing name and a NULL value both read as an empty string.
    if (rc == SQLITE_ROW)
        return query.columnText(0);
    if (rc != SQLITE_DONE)
        fail(rc);
    return QString();
}

void Table::setMetaValue(const QString& name, const QString& value) {
    requireOpen();
    // name is the meta table's primary key, so a second value for a name replaces the first.
    SqliteStatement statement(*m_connection,
                              "INSERT OR REPLACE INTO " + metaTable + " VALUES(?1, ?2)",
                              m_definition.lockRetry);
    statement.bind(1, QVariant(name));
    statement.bind(2, QVariant(value));
    const int rc = statement.step();
    if (rc != SQLITE_DONE)
        fail(rc);
}

void Table::close() {
    if (!isOpen())
        return;
    if (m_state == State::Edit || m_state == State::Insert)
        m_buffer.clear();
    if (m_transactionDepth > 0) {
        // Errors of the rollback are ignored so closing always finishes; dropping the connection
        // ends the transaction anyway.
        try {
            exec("ROLLBACK");
        } catch (const AppError&) {
        }
        m_transactionDepth = 0;
    }
    m_reading = false;
    dropConnection();
    m_rows.clear();
    m_visible.clear();
    m_currentLoaded = false;
    m_eof = m_bof = true;
    setState(State::Inactive);
}

void Table::setState(State state) {
    // Browse and Inactive clear m_modified even when the state does not change.
    if (state == State::Browse || state == State::Inactive)
        m_modified = false;
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

void Table::beginReading() {
    requireOpen();
    if (m_reading || m_transactionDepth > 0)
        return;
    // Deferred: the read lock is taken by the first read and kept until the end.
    exec("BEGIN");
    m_reading = true;
}

void Table::endReading() {
    if (!m_reading)
        return;
    // Cleared before COMMIT, so a failing COMMIT does not leave the table thinking it still reads.
    m_reading = false;
    exec("COMMIT");
}

void Table::beginTransaction() {
    requireOpen();
    // A read transaction must end first: SQLite refuses BEGIN inside a transaction.
    endReading();
    // The depth counts only transactions that really began.
    if (m_transactionDepth == 0)
        exec("BEGIN IMMEDIATE");
    ++m_transactionDepth;
}

void Table::commit() {
    requireOpen();
    if (m_transactionDepth == 0)
        return;
    // A failed COMMIT leaves the depth as it was, so that rollback() still undoes the work.
    if (m_transactionDepth == 1)
        exec("COMMIT");
    // Nested calls only count: begin, begin, commit leaves depth 1 with nothing written; the next
    // commit writes.
    --m_transactionDepth;
}

void Table::rollback() {
    requireOpen();
    if (m_transactionDepth == 0)
        return;
    // One rollback undoes every nesting level at once.
    m_transactionDepth = 0;
    // After a disk-full or I/O error SQLite may have rolled back by itself already.
    if (!sqlite3_get_autocommit(m_connection->handle()))
        exec("ROLLBACK");
    if (m_state != State::Browse) {
        m_buffer.clear();
        setState(State::Browse);
    }
    // Rolled-back appends and deletions change the list of records, so it is read again.
    loadRows();
    if (!m_visible.empty())
        m_eof = m_bof = false;
    emit dataChanged(QString());
}

SqliteConnection& Table::connection() const {
    requireOpen();
    return *m_connection;
}

QByteArray Table::quotedColumn(const QString& field) const {
    // columnOf() turns the field name into its place in m_columns; the name is quoted as the file
    // spells it.
    return quoted(m_columns[columnOf(field)]);
}
