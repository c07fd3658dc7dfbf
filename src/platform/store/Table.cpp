#include "platform/store/Table.h"

#include "platform/os/AppError.h"
#include "platform/os/FileReplace.h"
#include "platform/store/TableKey.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

const QByteArray recordsTable = QByteArrayLiteral("records");
const QByteArray metaTable = QByteArrayLiteral("tarnwick_meta");
// Format 2: the key derived once with the fixed salt, and the table page size. Format 1
// files (the file's own salt, key derived on every open, 1 KiB pages) are converted.
const QString currentFormat = QStringLiteral("2");
const QString oldFormat = QStringLiteral("1");

QByteArray quoted(const QString& identifier) {
    QByteArray name = identifier.toUtf8();
    name.replace('"', "\"\"");
    return '"' + name + '"';
}

QByteArray sqlTypeOf(FieldType type) {
    switch (type) {
    case FieldType::Integer:
    case FieldType::Boolean:
        return QByteArrayLiteral("INTEGER");
    case FieldType::Text:
    case FieldType::Memo:
        return QByteArrayLiteral("TEXT");
    }
    return QByteArrayLiteral("TEXT");
}

QString displayPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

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
    m_selectRecord.reset();
    m_insertRecord.reset();
    m_connection.reset();
    m_presence.reset();
}

QString Table::filePath() const {
    return m_resolvedPath.isEmpty() ? QFileInfo(m_path).absoluteFilePath() : m_resolvedPath;
}

void Table::fail(int rc, const QString& doing) const {
    const QString file = displayPath(filePath());
    QString text;
    // SQLite answers a write to a file that is gone as if the file were read-only.
    const bool gone = rc == SQLITE_READONLY_DBMOVED || (m_connection && !m_resolvedPath.isEmpty() &&
                                                        !QFileInfo::exists(m_resolvedPath));
    if (gone) {
        text =
            tr("The table file %1 was deleted or moved while the program was running.").arg(file);
    } else {
        switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            text = tr("The table file %1 is in use by another copy of the program. Close the other "
                      "copy and try again.")
                       .arg(file);
            break;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_EMPTY:
            text = tr("The table file %1 is damaged or is not a table of this program.").arg(file);
            break;
        case SQLITE_READONLY:
        case SQLITE_PERM:
            text = tr("The table file %1 is read-only, so it cannot be changed.").arg(file);
            break;
        case SQLITE_FULL:
            text = tr("The table file %1 cannot be written: the disk is full.").arg(file);
            break;
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
            // A file on read-only storage fails as it writes its log or journal beside it; the
            // candidate reads the cause, not the symptom.
            if (onReadOnlyStorage())
                text = tr("The table file %1 is read-only, so it cannot be changed.").arg(file);
            else if ((rc & 0xff) == SQLITE_CANTOPEN)
                text = tr("The table file %1 cannot be opened.").arg(file);
            else
                text = tr("The table file %1 could not be read or written.").arg(file);
            break;
        default: {
            const QString detail = m_connection ? m_connection->lastMessage() : QString();
            text = tr("The table file %1 reported an error: %2.").arg(file, detail);
        }
        }
    }
    if (!doing.isEmpty())
        text += QLatin1Char(' ') + doing;
    throw AppError(text);
}

bool Table::onReadOnlyStorage() const {
    const QFileInfo info(filePath());
    return info.exists() && (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable());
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

void Table::createFile(const QString& path, const TableDefinition& definition,
                       const QString& password) {
    if (QFileInfo::exists(path))
        throw AppError(QCoreApplication::translate("Store", "The table file %1 already exists.")
                           .arg(displayPath(path)));
    SqliteConnection connection;
    if (connection.open(path, true) != SQLITE_OK || connection.keyTable(password) != SQLITE_OK)
        throw AppError(QCoreApplication::translate("Store", "The table file %1 cannot be created.")
                           .arg(displayPath(path)));

    QByteArray columns;
    if (definition.autoIncrementKey)
        columns = quoted(definition.orderField) + " INTEGER PRIMARY KEY AUTOINCREMENT";
    else
        columns = QByteArrayLiteral("_rec INTEGER PRIMARY KEY");
    for (const FieldDefinition& field : definition.fields) {
        if (definition.autoIncrementKey && field.name == definition.orderField)
            continue;
        columns += ", " + quoted(field.name) + ' ' + sqlTypeOf(field.type);
    }
    QList<QByteArray> script = {
        "BEGIN",
        "CREATE TABLE " + metaTable + "(name TEXT PRIMARY KEY, value TEXT)",
        "INSERT INTO " + metaTable + " VALUES('format', '" + currentFormat.toLatin1() + "')",
        "CREATE TABLE " + recordsTable + '(' + columns + ')',
    };
    if (!definition.orderField.isEmpty() && !definition.autoIncrementKey)
        script.append("CREATE INDEX records_order ON " + recordsTable + '(' +
                      quoted(definition.orderField) + ')');
    script.append("COMMIT");
    for (const QByteArray& sql : script) {
        SqliteStatement statement(connection, sql, definition.lockRetry);
        const int rc = statement.step();
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            const QString detail = connection.lastMessage();
            connection.close();
            QFile::remove(path);
            throw AppError(
                QCoreApplication::translate("Store", "The table file %1 cannot be created: %2.")
                    .arg(displayPath(path), detail));
        }
    }
}

std::unique_ptr<SqliteConnection> Table::connect(const QString& password, bool currentFormat,
                                                 int& rc) const {
    auto connection = std::make_unique<SqliteConnection>();
    rc = connection->open(m_resolvedPath, false);
    if (rc != SQLITE_OK)
        return connection;
    if (!password.isEmpty()) {
        rc = currentFormat ? connection->keyTable(password) : connection->keyWithPassword(password);
        if (rc != SQLITE_OK)
            return connection;
    }
    if (m_exclusive) {
        SqliteStatement pragma(*connection, "PRAGMA locking_mode=EXCLUSIVE",
                               m_definition.lockRetry);
        pragma.step();
    }
    // The first read checks the key: a wrong one fails here as "not a database".
    SqliteStatement probe(*connection, "SELECT count(*) FROM sqlite_master",
                          m_definition.lockRetry);
    rc = probe.step();
    return connection;
}

void Table::openConnection() {
    const QFileInfo info(m_path);
    m_resolvedPath = info.absoluteFilePath();
    if (info.isDir())
        throw AppError(tr("The table file %1 cannot be opened: it is a folder, not a file.")
                           .arg(displayPath(m_resolvedPath)));
    if (!info.exists())
        throw AppError(tr("The table file %1 does not exist.").arg(displayPath(m_resolvedPath)));
    auto presence = std::make_unique<PresenceLock>(m_resolvedPath);
    if (!presence->acquire(m_exclusive ? PresenceLock::Kind::Alone : PresenceLock::Kind::Shared,
                           m_definition.lockRetry))
        fail(SQLITE_BUSY);

    QStringList passwords = m_session.passwords();
    if (passwords.isEmpty())
        passwords.append(QString());
    const bool current = TableKey::hasCurrentSalt(m_resolvedPath);
    int lastError = SQLITE_NOTADB;
    for (const QString& password : passwords) {
        // A file without a password is not encrypted, so it has no format to convert.
        const bool convert = !current && !password.isEmpty();
        int rc = SQLITE_OK;
        auto connection = connect(password, !convert, rc);
        if (rc == SQLITE_ROW && convert) {
            convertOldFormat(std::move(connection), password);
            connection = connect(password, true, rc);
        }
        if (rc == SQLITE_ROW) {
            m_connection = std::move(connection);
            m_presence = std::move(presence);
            return;
        }
        if ((rc & 0xff) != SQLITE_NOTADB) {
            // Kept only for the message: a failed connection may hold a lock on the file,
            // which would make every later open fail as "in use".
            m_connection = std::move(connection);
            try {
                fail(rc);
            } catch (...) {
                dropConnection();
                throw;
            }
        }
        lastError = rc;
    }
    fail(lastError);
}

void Table::failConversion(const QString& temporary, const QString& reason) const {
    if (!temporary.isEmpty())
        QFile::remove(temporary);
    throw AppError(tr("The table file %1 is in an older format and could not be converted: %2.")
                       .arg(displayPath(m_resolvedPath), reason));
}

void Table::convertOldFormat(std::unique_ptr<SqliteConnection> old, const QString& password) {
    {
        SqliteStatement meta(*old, "SELECT value FROM " + metaTable + " WHERE name='format'",
                             m_definition.lockRetry);
        const int rc = meta.step();
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            fail(rc);
        if (rc != SQLITE_ROW || meta.columnText(0) != oldFormat)
            fail(SQLITE_NOTADB);
    }
    // Written beside the old file, which stays untouched until the new one is complete.
    const QString temporary = m_resolvedPath + QStringLiteral(".new");
    if (QFileInfo::exists(temporary) && !QFile::remove(temporary))
        failConversion(QString(), tr("%1 is in the way").arg(displayPath(temporary)));
    {
        // ATTACH opens with the flags of this connection, which do not create files; an
        // empty file is an empty database.
        QFile empty(temporary);
        if (!empty.open(QIODevice::WriteOnly))
            failConversion(temporary, empty.errorString());
    }

    auto run = [&](const QByteArray& sql, const QVariantList& bindings = {}) {
        int rc;
        QString reason;
        {
            SqliteStatement statement(*old, sql, m_definition.lockRetry);
            for (int i = 0; i < bindings.size(); ++i)
                statement.bind(i + 1, bindings[i]);
            rc = statement.step();
            if (rc == SQLITE_DONE || rc == SQLITE_ROW)
                return;
            reason = old->lastMessage();
        }
        old.reset(); // rolls back and lets go of both files
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
            QFile::remove(temporary);
            fail(rc);
        }
        failConversion(temporary, reason);
    };
    run("ATTACH DATABASE ?1 AS converted KEY ?2",
        {QVariant(temporary), QVariant(TableKey::rawKey(password))});
    run("PRAGMA converted.cipher_page_size=" + QByteArray::number(TableKey::PageSize));
    run("PRAGMA converted.synchronous=FULL");
    // Exclusive, so that no other program changes the old file while it is copied.
    run("BEGIN EXCLUSIVE");
    run("SELECT sqlcipher_export('converted')");
    run("UPDATE converted." + metaTable + " SET value=?1 WHERE name='format'",
        {QVariant(currentFormat)});
    run("COMMIT");
    run("DETACH DATABASE converted");
    old.reset();
    QFile::setPermissions(temporary, QFile::permissions(m_resolvedPath));
    QString error;
    if (!FileReplace::replace(temporary, m_resolvedPath, &error))
        failConversion(temporary, error);
}

void Table::checkWholePages() {
    // SQLCipher takes a page of nothing but zeros for one read past the end of the file and
    // passes it on as an empty page instead of failing its check: a record of such a page, or
    // behind the end of a file cut short, would read as empty text or zeros.
    const qint64 page = TableKey::PageSize;
    qint64 pagesInHeader = 0;
    {
        SqliteStatement count(*m_connection, "PRAGMA page_count", m_definition.lockRetry);
        const int rc = count.step();
        if (rc != SQLITE_ROW)
            fail(rc);
        pagesInHeader = count.columnInt(0);
    }
    // Read through SQLite's own handle of the file: opening and closing another one would drop
    // the locks SQLite holds on it (POSIX locks belong to the process, not to the handle).
    sqlite3_file* handle = nullptr;
    if (sqlite3_file_control(m_connection->handle(), "main", SQLITE_FCNTL_FILE_POINTER, &handle) !=
            SQLITE_OK ||
        !handle || !handle->pMethods)
        fail(SQLITE_CANTOPEN);
    // Measured after the count: another copy of the program may make the file grow, never
    // shrink, meanwhile.
    sqlite3_int64 size = 0;
    if (handle->pMethods->xFileSize(handle, &size) != SQLITE_OK)
        fail(SQLITE_IOERR);
    // Pages committed to a write-ahead log are not yet in the file.
    const bool logged = QFileInfo::exists(m_resolvedPath + QStringLiteral("-wal"));
    if (size % page != 0 || (!logged && pagesInHeader * page > size))
        fail(SQLITE_CORRUPT);
    // Every page ends in its IV and its check code, never all zeros in a page that is whole.
    constexpr int tail = 48;
    for (qint64 at = page - tail; at < size; at += page) {
        char bytes[tail];
        if (handle->pMethods->xRead(handle, bytes, tail, at) != SQLITE_OK)
            fail(SQLITE_IOERR);
        if (std::all_of(bytes, bytes + tail, [](char c) { return c == 0; }))
            fail(SQLITE_CORRUPT);
    }
}

void Table::checkSchema() {
    {
        SqliteStatement meta(*m_connection,
                             "SELECT value FROM " + metaTable + " WHERE name='format'",
                             m_definition.lockRetry);
        const int rc = meta.step();
        if (rc != SQLITE_ROW || meta.columnText(0) != currentFormat) {
            if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
                fail(rc);
            fail(SQLITE_NOTADB);
        }
    }
    m_columns.clear();
    m_columnOf.clear();
    SqliteStatement info(*m_connection, "PRAGMA table_info(" + recordsTable + ')',
                         m_definition.lockRetry);
    int rc;
    while ((rc = info.step()) == SQLITE_ROW) {
        const QString name = info.columnText(1);
        if (name == u"_rec")
            continue;
        m_columnOf.insert(name.toUpper(), int(m_columns.size()));
        m_columns.append(name);
    }
    if (rc != SQLITE_DONE)
        fail(rc);
    if (m_columns.isEmpty())
        fail(SQLITE_NOTADB);
    for (const FieldDefinition& field : m_definition.fields) {
        if (!m_columnOf.contains(field.name.toUpper()))
            throw AppError(tr("The table file %1 lacks the field %2.")
                               .arg(displayPath(m_resolvedPath), field.name));
    }
    m_orderColumn = m_definition.orderField.isEmpty()
                        ? -1
                        : m_columnOf.value(m_definition.orderField.toUpper());
}

void Table::acquireExclusiveLock() {
    exec("BEGIN EXCLUSIVE");
    exec("COMMIT");
}

void Table::connectFile() {
    openConnection();
    try {
        checkWholePages();
        checkSchema();
        exec(m_definition.forceFlush ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        // Exam preparation fetches items in random order; a page cache large enough for the
        // whole bank decrypts each page once. It grows only as pages are read.
        exec("PRAGMA cache_size=-262144");
        // Freed pages stay encrypted with the file's key; zeroing them as well doubles the
        // writes of emptying the current exam.
        exec("PRAGMA secure_delete=OFF");
        if (m_exclusive && m_definition.logWhenExclusive) {
            // A file held by one connection can keep a write-ahead log without shared memory:
            // a commit then waits for one sync instead of four. FULL, or the log would be
            // synced only when copied back.
            exec("PRAGMA journal_mode=WAL");
            exec("PRAGMA synchronous=FULL");
        }
        if (m_exclusive)
            acquireExclusiveLock();
    } catch (...) {
        dropConnection();
        throw;
    }
}

void Table::open() {
    if (isOpen())
        return;
    connectFile();
    finishOpening(true);
}

void Table::openEmptied() {
    if (isOpen()) {
        emptyTable();
        return;
    }
    connectEmptied();
    finishOpening(false);
}

void Table::finishOpening(bool listRecords) {
    try {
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
        dropConnection();
        throw;
    }
    setState(State::Browse);
    if (m_visible.empty()) {
        m_eof = m_bof = true;
        m_cursor = 0;
        m_currentLoaded = false;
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
    if (rc == SQLITE_ROW)
        return query.columnText(0);
    if (rc != SQLITE_DONE)
        fail(rc);
    return QString();
}

void Table::setMetaValue(const QString& name, const QString& value) {
    requireOpen();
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
    m_filter = parsed;
    if (isOpen() && m_filtered)
        applyFilter();
}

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

void Table::applyFilter() {
    endEditForMove();
    loadRows();
    first();
}

void Table::loadRows() {
    const bool filtering = m_filtered && m_filter;
    QByteArray sql = "SELECT rowid, ";
    sql += m_orderColumn >= 0 ? quoted(m_columns[m_orderColumn]) : QByteArray("rowid");
    if (filtering)
        sql += ", (" + quoted(m_columns[m_columnOf.value(m_filter->field())]) + ' ' +
               m_filter->sqlOperator() + " ?1)";
    sql += " FROM " + recordsTable + " ORDER BY ";
    if (m_orderColumn >= 0)
        sql += quoted(m_columns[m_orderColumn]) + ", ";
    sql += "rowid";

    SqliteStatement query(*m_connection, sql, m_definition.lockRetry);
    if (filtering)
        query.bind(1, QVariant(m_filter->value()));
    m_rows.clear();
    m_visible.clear();
    int rc;
    while ((rc = query.step()) == SQLITE_ROW) {
        const int position = int(m_rows.size());
        m_rows.push_back(Row{query.columnInt(0), query.columnInt(1)});
        if (!filtering || (!query.columnIsNull(2) && query.columnInt(2) != 0))
            m_visible.push_back(position);
    }
    if (rc != SQLITE_DONE)
        fail(rc);
    m_cursor = 0;
    m_currentLoaded = false;
}

void Table::setState(State state) {
    if (state == State::Browse || state == State::Inactive)
        m_modified = false;
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

void Table::endEditForMove() {
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (m_modified)
        post();
    else
        cancel();
}

int Table::currentIndex() const {
    if (m_state != State::Browse && m_state != State::Edit)
        return -1;
    return m_visible.empty() ? -1 : m_cursor;
}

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

QList<qint64> Table::visibleKeys() const {
    QList<qint64> keys;
    if (!isOpen())
        return keys;
    keys.reserve(qsizetype(m_visible.size()));
    for (const int position : m_visible)
        keys.append(m_rows[std::size_t(position)].key);
    return keys;
}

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
    for (auto candidate = it; candidate != m_rows.end() && candidate->key == key; ++candidate) {
        const int index = visibleIndexOfPosition(int(candidate - m_rows.begin()));
        if (index >= 0)
            return index;
    }
    return -1;
}

bool Table::listAppended(qint64 rowId) {
    if (m_orderColumn >= 0 || (m_filtered && m_filter) ||
        (!m_rows.empty() && m_rows.back().key >= rowId))
        return false;
    m_visible.push_back(int(m_rows.size()));
    m_rows.push_back(Row{rowId, rowId});
    m_eof = m_bof = false;
    return true;
}

QByteArray Table::columnList() const {
    QByteArray list;
    for (const QString& column : m_columns) {
        if (!list.isEmpty())
            list += ", ";
        list += quoted(column);
    }
    return list;
}

const QVector<QVariant>& Table::currentValues() const {
    if (m_currentLoaded)
        return m_current;
    // The vector is reused from record to record; only its values are replaced.
    m_current.resize(m_columns.size());
    m_currentLoaded = true;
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
    query.reset();
    query.bind(1, QVariant(m_rows[m_visible[m_cursor]].rowId));
    const int rc = query.step();
    if (rc == SQLITE_ROW) {
        for (int i = 0; i < m_columns.size(); ++i)
            m_current[i] = query.columnValue(i);
    } else {
        m_current.fill(QVariant());
    }
    query.reset();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        m_currentLoaded = false;
        fail(rc);
    }
    return m_current;
}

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

qint64 Table::integer(const QString& name) const {
    const QVariant v = value(name);
    return v.isNull() ? 0 : v.toLongLong();
}

QString Table::text(const QString& name) const {
    const QVariant v = value(name);
    return v.isNull() ? QString() : v.toString();
}

bool Table::boolean(const QString& name) const {
    const QVariant v = value(name);
    return !v.isNull() && v.toLongLong() != 0;
}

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

void Table::append() {
    requireOpen();
    endEditForMove();
    m_buffer = QVector<QVariant>(m_columns.size());
    m_modified = false;
    setState(State::Insert);
    emit dataChanged(QString());
}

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

qint64 Table::orderKeyOf(qint64 rowId, const QVector<QVariant>& values) const {
    if (m_orderColumn < 0)
        return rowId;
    const QVariant key = values.value(m_orderColumn);
    return key.isNull() ? std::numeric_limits<qint64>::min() : key.toLongLong();
}

bool Table::passesFilter(const QVector<QVariant>& values) const {
    if (!(m_filtered && m_filter))
        return true;
    const QVariant v = values.value(m_columnOf.value(m_filter->field()));
    return m_filter->matches(v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong()));
}

void Table::post() {
    requireOpen();
    if (m_state == State::Browse)
        return;
    emit aboutToPost();
    if (m_state == State::Insert) {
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
        if (m_definition.autoIncrementKey && m_orderColumn >= 0)
            m_buffer[m_orderColumn] = QVariant(rowId);
        const Row row{rowId, orderKeyOf(rowId, m_buffer)};
        const auto at =
            std::upper_bound(m_rows.begin(), m_rows.end(), row, [](const Row& a, const Row& b) {
                return a.key < b.key || (a.key == b.key && a.rowId < b.rowId);
            });
        const int position = int(at - m_rows.begin());
        const bool visible = passesFilter(m_buffer);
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
        const QVector<QVariant> before = currentValues();
        const bool moved = orderKeyOf(m_editRowId, before) != orderKeyOf(m_editRowId, m_buffer) ||
                           passesFilter(before) != passesFilter(m_buffer);
        if (moved) {
            loadRows();
            for (int i = 0; i < int(m_visible.size()); ++i)
                if (m_rows[m_visible[i]].rowId == m_editRowId)
                    m_cursor = i;
            m_currentLoaded = false;
        } else {
            m_current = m_buffer;
            m_currentLoaded = true;
        }
    }
    m_buffer.clear();
    setState(State::Browse);
    emit dataChanged(QString());
}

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
    m_rows.erase(m_rows.begin() + position);
    m_visible.erase(m_visible.begin() + m_cursor);
    for (int& p : m_visible)
        if (p > position)
            --p;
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
    if (m_definition.autoIncrementKey)
        exec("DELETE FROM sqlite_sequence WHERE name='records'");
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
    m_reading = false;
    exec("COMMIT");
}

void Table::beginTransaction() {
    requireOpen();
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
    --m_transactionDepth;
}

void Table::rollback() {
    requireOpen();
    if (m_transactionDepth == 0)
        return;
    m_transactionDepth = 0;
    // After a disk-full or I/O error SQLite may have rolled back by itself already.
    if (!sqlite3_get_autocommit(m_connection->handle()))
        exec("ROLLBACK");
    if (m_state != State::Browse) {
        m_buffer.clear();
        setState(State::Browse);
    }
    loadRows();
    if (!m_visible.empty())
        m_eof = m_bof = false;
    emit dataChanged(QString());
}
