/*
 * Damages a database file on disk in one of several ways chosen by kind, and returns a short text
 * describing what was done. apply either reads the whole file, alters its bytes (cutting it,
 * flipping bytes or zeroing a page) and writes it back, or re-exports the tables through SQLCipher
 * under another key or none. Other kinds replace the file with an empty file or a folder, or
 * change its permissions. All random choices come from the caller's generator. nameOf gives a
 * label for each kind.
 */
#include "stress/DamagedCopy.h"

#include "core/Tables.h"
#include "platform/store/Sqlite.h"
#include "platform/store/TableKey.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace {

// Throws rather than returning an empty array, so a file that cannot be read stops the damage step
// instead of being silently emptied.
QByteArray readAll(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + file.toStdString());
    return in.readAll();
}

void writeAll(const QString& file, const QByteArray& bytes) {
    QFile out(file);
    // Truncate keeps a shorter result from leaving the old tail behind; a short write counts as a
    // failure.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + file.toStdString());
}

qint64 uniform(std::mt19937_64& random, qint64 from, qint64 to) {
    return std::uniform_int_distribution<qint64>(from, to)(random);
}

// Changes `count` bytes at random offsets in [from, to); each changed byte differs from before.
QString changeBytes(QByteArray& bytes, qint64 from, qint64 to, std::mt19937_64& random) {
    // Between 1 and 8 offsets are drawn independently in [from, to), which needs from < to. Each
    // XOR uses a nonzero mask.
    const int count = int(uniform(random, 1, 8));
    QStringList offsets;
    for (int i = 0; i < count; ++i) {
        const qint64 at = uniform(random, from, to - 1);
        bytes[at] = char(bytes[at] ^ char(uniform(random, 1, 255)));
        offsets << QString::number(at);
    }
    return QStringLiteral("bytes changed at ") + offsets.join(u',');
}

// Writes the tables of `file` into `target` with another key: a raw key, or none at all.
void exportAs(const QString& file, const QString& target, const QByteArray& key) {
    // ATTACH creates no file on a connection opened without the create flag: an empty file is
    // an empty database.
    writeAll(target, QByteArray());
    // The source is opened without the create flag and keyed before any statement runs.
    SqliteConnection db;
    if (db.open(file, false) != SQLITE_OK || db.keyTable(Tables::Password) != SQLITE_OK)
        throw std::runtime_error("cannot open " + file.toStdString());
    // Bindings are numbered from 1, as SQLite expects. SQLITE_ROW is accepted because the export
    // is a SELECT that returns a row.
    auto run = [&](const QByteArray& sql, const QVariantList& bindings = {}) {
        SqliteStatement statement(db, sql, {});
        for (int i = 0; i < bindings.size(); ++i)
            statement.bind(i + 1, bindings[i]);
        const int rc = statement.step();
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw std::runtime_error(sql.toStdString() + ": " + db.lastMessage().toStdString());
    };
    run("ATTACH DATABASE ?1 AS other KEY ?2", {QVariant(target), QVariant(key)});
    // The page size is set only for an encrypted target, so it uses TableKey::PageSize like the
    // source.
    if (!key.isEmpty())
        run("PRAGMA other.cipher_page_size=" + QByteArray::number(TableKey::PageSize));
    // Copies the schema and data of the main database into the attached one.
    run("SELECT sqlcipher_export('other')");
    run("DETACH DATABASE other");
}

} // namespace

namespace DamagedCopy {

QString nameOf(Kind kind) {
    switch (kind) {
    case Kind::Truncated:
        return QStringLiteral("truncated");
    case Kind::HeaderBytes:
        return QStringLiteral("header bytes");
    case Kind::DataBytes:
        return QStringLiteral("data bytes");
    case Kind::ZeroPage:
        return QStringLiteral("zero page");
    case Kind::WrongKey:
        return QStringLiteral("wrong key");
    case Kind::PlainSqlite:
        return QStringLiteral("plain SQLite");
    case Kind::Empty:
        return QStringLiteral("empty");
    case Kind::Folder:
        return QStringLiteral("folder");
    case Kind::Unreadable:
        return QStringLiteral("unreadable");
    }
    return QString();
}

QString apply(Kind kind, const QString& file, std::mt19937_64& random) {
    const qint64 page = TableKey::PageSize;
    switch (kind) {
    case Kind::Truncated: {
        QByteArray bytes = readAll(file);
        // The new size is drawn from 0 to size-1, so the file always loses at least one byte. A
        // 5000-byte file is cut to somewhere between 0 and 4999 bytes.
        const qint64 size = uniform(random, 0, bytes.size() - 1);
        writeAll(file, bytes.left(size));
        return QStringLiteral("cut to %1 of %2 bytes").arg(size).arg(bytes.size());
    }
    case Kind::HeaderBytes: {
        QByteArray bytes = readAll(file);
        // Limited to the first page, or to the whole file when it is smaller than a page.
        const QString done = changeBytes(bytes, 0, std::min<qint64>(page, bytes.size()), random);
        writeAll(file, bytes);
        return done;
    }
    case Kind::DataBytes: {
        QByteArray bytes = readAll(file);
        // Files larger than one page are changed only after the first page; smaller files may be
        // changed anywhere.
        const qint64 from = bytes.size() > page ? page : 0;
        const QString done = changeBytes(bytes, from, bytes.size(), random);
        writeAll(file, bytes);
        return done;
    }
    case Kind::ZeroPage: {
        QByteArray bytes = readAll(file);
        // Rounds up so a partial last page counts. With a 4096-byte page and a 10000-byte file
        // there are 3 pages; picking n=2 zeroes only the 1808 bytes from 8192 to the end.
        const qint64 pages = (bytes.size() + page - 1) / page;
        const qint64 n = uniform(random, 0, pages - 1);
        const qint64 length = std::min<qint64>(page, bytes.size() - n * page);
        std::fill_n(bytes.begin() + n * page, length, '\0');
        writeAll(file, bytes);
        return QStringLiteral("page %1 of %2 zeroed").arg(n + 1).arg(pages);
    }
    case Kind::WrongKey: {
        // The password that was used is returned in the result text.
        const QString password = QStringLiteral("not-%1").arg(uniform(random, 0, 1 << 30));
        const QString other = file + QStringLiteral(".other");
        // The export goes to a sibling file, which then replaces the original.
        exportAs(file, other, TableKey::rawKey(password));
        QFile::remove(file);
        QFile::rename(other, file);
        return QStringLiteral("encrypted with the password ") + password;
    }
    case Kind::PlainSqlite: {
        const QString other = file + QStringLiteral(".plain");
        exportAs(file, other, QByteArray());
        QFile::remove(file);
        QFile::rename(other, file);
        return QStringLiteral("written without encryption");
    }
    case Kind::Empty:
        writeAll(file, QByteArray());
        return QStringLiteral("emptied");
    case Kind::Folder:
        QFile::remove(file);
        // mkpath makes the path itself a directory that contains a child, so the folder is not
        // empty.
        QDir().mkpath(QDir(file).filePath(QStringLiteral("inside")));
        return QStringLiteral("a folder");
    case Kind::Unreadable: {
        // Write-only or no permission at all.
        const bool writable = uniform(random, 0, 1) == 1;
        // WriteOwner alone gives mode 0200; an empty set gives mode 0000.
        QFile::setPermissions(file, writable ? QFile::WriteOwner : QFile::Permissions());
        return writable ? QStringLiteral("mode 0200") : QStringLiteral("mode 0000");
    }
    }
    // Reached only for a value outside the listed kinds.
    return QString();
}

} // namespace DamagedCopy
