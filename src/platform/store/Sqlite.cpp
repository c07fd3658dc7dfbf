/*
 * Wraps SQLCipher's C interface in a connection, which opens, keys and closes one database handle,
 * and a statement, which prepares SQL on that connection, binds parameters, steps and reads the
 * current row as Qt types. Each statement keeps a reference to its connection, so the connection
 * must outlive every statement made on it. A statement also keeps its SQL text and a copy of each
 * binding, so step() can finalize, prepare again and rebind after a busy or locked answer, up to
 * the LockRetry count with its wait between tries. A connection must be keyed before its first
 * read.
 */
#include "platform/store/Sqlite.h"

#include "platform/store/TableKey.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QThread>
#include <cmath>
#include <limits>

namespace {

// Our fields hold integers; a fraction read from a damaged or foreign file is cut to one. A
// value beyond the integer range (or not a number) would make the cast undefined: it is held
// at the range's end.
qint64 integerOf(double value) {
    // NaN has no integer to cut to, so it reads as 0.
    if (std::isnan(value))
        return 0;
    constexpr double limit = 9223372036854775807.0; // 2^63, the first double past the range
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    // -2^63 itself is in range and casts exactly; only values below it are held at the minimum.
    if (value < -limit)
        return std::numeric_limits<qint64>::min();
    // The cast truncates toward zero: 2.7 gives 2, -2.7 gives -2.
    return static_cast<qint64>(value);
}

} // namespace

SqliteConnection::~SqliteConnection() {
    close();
}

int SqliteConnection::open(const QString& path, bool create) {
    // Any handle already open is let go first, so reopening does not leak it.
    close();
    // Each connection is used by one thread only, so it needs no mutex of its own: every
    // call, down to reading one column, would lock one.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    // SQLite usually hands back a handle even when opening fails; closing it frees that handle and
    // keeps isOpen() false.
    if (rc != SQLITE_OK)
        close();
    return rc;
}

int SqliteConnection::openReadOnly(const QString& path) {
    close();
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        close();
    return rc;
}

void SqliteConnection::close() {
    if (m_db) {
        // sqlite3_close_v2 defers the real close until statements still alive on the handle are
        // finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

int SqliteConnection::keyTable(const QString& password) {
    const QByteArray key = TableKey::rawKey(password);
    // Without a key, the connection is left unkeyed and the call reports SQLITE_ERROR.
    if (key.isEmpty())
        return SQLITE_ERROR;
    const int rc = sqlite3_key(m_db, key.constData(), int(key.size()));
    if (rc != SQLITE_OK)
        return rc;
    // Set after the key and before the first read, so that pages are decrypted with the size the
    // file was written with.
    const QByteArray pageSize = "PRAGMA cipher_page_size=" + QByteArray::number(TableKey::PageSize);
    return sqlite3_exec(m_db, pageSize.constData(), nullptr, nullptr, nullptr);
}

int SqliteConnection::keyWithPassword(const QString& password) {
    const QByteArray bytes = password.toUtf8();
    return sqlite3_key(m_db, bytes.constData(), int(bytes.size()));
}

QString SqliteConnection::lastMessage() const {
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
}

qint64 SqliteConnection::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(m_db);
}

SqliteStatement::SqliteStatement(SqliteConnection& connection, QByteArray sql, LockRetry retry)
    : m_connection(connection), m_sql(std::move(sql)), m_retry(retry) {
    // A failed prepare is not reported here: it is kept in m_prepareResult and returned by step().
    prepare();
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::prepare() {
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_prepareResult = sqlite3_prepare_v2(m_connection.handle(), m_sql.constData(),
                                         int(m_sql.size()), &m_stmt, nullptr);
}

void SqliteStatement::bind(int index, const QVariant& value) {
    // bind(3, v) on an empty list grows it to three; the gaps hold invalid QVariants and bind NULL
    // when reapplied.
    if (m_bindings.size() < index)
        m_bindings.resize(index);
    m_bindings[index - 1] = value;
    // When prepare failed, the value is only recorded; applyBindings() binds it after a successful
    // prepare.
    if (m_stmt && m_prepareResult == SQLITE_OK) {
        if (!value.isValid() || value.isNull()) {
            sqlite3_bind_null(m_stmt, index);
        } else if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()),
                              SQLITE_TRANSIENT);
        } else if (value.typeId() == QMetaType::QString) {
            // The files hold UTF-8; Qt converts faster than SQLite would from UTF-16. The
            // statement keeps the bytes until the parameter is bound again, so SQLite need
            // not copy them.
            if (m_texts.size() < index)
                m_texts.resize(index);
            // Replacing the entry frees the bytes of the previous text of this parameter; it is
            // rebound on the next line, so SQLite never reads the freed bytes.
            m_texts[index - 1] = value.toString().toUtf8();
            const QByteArray& text = m_texts[index - 1];
            sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_STATIC);
        } else {
            // Any other type goes through toLongLong(): a bool true binds 1.
            sqlite3_bind_int64(m_stmt, index, value.toLongLong());
        }
    }
}

void SqliteStatement::applyBindings() {
    // bind() writes into m_bindings as it goes, so the loop walks a copy.
    const QVector<QVariant> bindings = m_bindings;
    for (int i = 0; i < bindings.size(); ++i)
        bind(i + 1, bindings[i]);
}

void SqliteStatement::clearBindings() {
    m_bindings.clear();
    // SQLite drops its pointers to the texts before m_texts frees them below.
    if (m_stmt)
        sqlite3_clear_bindings(m_stmt);
    m_texts.clear();
}

int SqliteStatement::step() {
    for (int attempt = 0;; ++attempt) {
        if (m_prepareResult != SQLITE_OK) {
            // A prepare that found the schema locked is retried like a busy step.
            if ((m_prepareResult == SQLITE_BUSY || m_prepareResult == SQLITE_LOCKED) &&
                attempt < m_retry.count) {
                QThread::msleep(m_retry.waitMs);
                prepare();
                applyBindings();
                continue;
            }
            return m_prepareResult;
        }
        const int rc = sqlite3_step(m_stmt);
        // Retries only before any row came back: preparing again after rows would restart the
        // query and hand out the same rows twice. With a count of 3, there are at most three waits
        // and four tries.
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && !m_stepped && attempt < m_retry.count) {
            QThread::msleep(m_retry.waitMs);
            prepare();
            applyBindings();
            continue;
        }
        // m_stepped stays true only while rows come; DONE or an error lets the next step retry
        // again.
        m_stepped = rc == SQLITE_ROW;
        return rc;
    }
}

void SqliteStatement::reset() {
    if (m_stmt)
        sqlite3_reset(m_stmt);
    // After a reset the statement runs from the start, so a busy answer may be retried again.
    m_stepped = false;
}

int SqliteStatement::columnCount() const {
    // 0 when prepare failed and there is no statement.
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

bool SqliteStatement::columnIsNull(int column) const {
    // The column readers below need a row from step(); none checks for a statement.
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 SqliteStatement::columnInt(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

QString SqliteStatement::columnText(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    // A NULL column gives a null QString; the byte count keeps a zero byte inside the text from
    // cutting it short.
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column)) : QString();
}

QVariant SqliteStatement::columnValue(int column) const {
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        // A stored 3.9 reads as 3.
        return QVariant(integerOf(sqlite3_column_double(m_stmt, column)));
    default:
        // Text and blobs both come back as text.
        return QVariant(columnText(column));
    }
}

QString SqliteStatement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}
