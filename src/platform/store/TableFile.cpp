// Table: the file itself: creating it, its key and format, converting an old one, refusing
// one that is not whole, and the messages for what the engine reports.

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

void Table::fail(int rc, const QString& doing) const {
    const QString file = displayPath(filePath());
    QString text;
    AppError::Cause cause = AppError::Cause::Other;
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
            cause = AppError::Cause::Damaged;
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
    throw AppError(text, cause);
}

bool Table::onReadOnlyStorage() const {
    const QFileInfo info(filePath());
    return info.exists() && (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable());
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

std::unique_ptr<SqliteConnection> Table::connect(const QString& password, bool keyOfNow,
                                                 int& rc) const {
    auto connection = std::make_unique<SqliteConnection>();
    rc = m_readOnly ? connection->openReadOnly(m_resolvedPath)
                    : connection->open(m_resolvedPath, false);
    if (rc != SQLITE_OK)
        return connection;
    if (!password.isEmpty()) {
        rc = keyOfNow ? connection->keyTable(password) : connection->keyWithPassword(password);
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
    // A read-only file is the system's: no copy of the program changes it, so it needs no lock
    // file beside it, where none may be made.
    std::unique_ptr<PresenceLock> presence;
    if (!m_readOnly) {
        presence = std::make_unique<PresenceLock>(m_resolvedPath);
        if (!presence->acquire(m_exclusive ? PresenceLock::Kind::Alone : PresenceLock::Kind::Shared,
                               m_definition.lockRetry))
            fail(SQLITE_BUSY);
    }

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
        if (rc == SQLITE_ROW && convert && m_readOnly) {
            m_connection = std::move(connection);
            dropConnection();
            throw AppError(tr("The table file %1 is in an older format, and it cannot be "
                              "converted where it is: it is read-only.")
                               .arg(displayPath(m_resolvedPath)));
        }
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
                               .arg(displayPath(m_resolvedPath), field.name),
                           AppError::Cause::Damaged);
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
