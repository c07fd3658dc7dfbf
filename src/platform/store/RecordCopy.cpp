/*
 * Copies chosen records from one table file into another with two prepared statements: a SELECT on
 * the source that casts each column to its target field's type, and an INSERT on the target bound
 * straight from the selected row. The constructor builds both, takes the source's read lock unless
 * it is already held, and opens the target's transaction. append runs once for each key; commit
 * ends the transaction, and the destructor rolls it back if commit never ran.
 */
#include "platform/store/RecordCopy.h"

#include "platform/os/AppError.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QDir>

namespace {

// Field names match without regard to case; a name the target does not define is treated as text.
FieldType typeOf(const Table& table, const QString& field) {
    for (const FieldDefinition& definition : table.definition().fields)
        if (definition.name.compare(field, Qt::CaseInsensitive) == 0)
            return definition.type;
    return FieldType::Text;
}

// The source value in the form of the target field, as the select list computes it.
QByteArray inFieldForm(const QByteArray& column, FieldType type) {
    switch (type) {
    case FieldType::Integer:
        return "CAST(COALESCE(" + column + ", 0) AS INTEGER)";
    case FieldType::Boolean:
        return "COALESCE(CAST(" + column + " AS INTEGER) <> 0, 0)";
    case FieldType::Text:
    case FieldType::Memo:
        break;
    }
    return "COALESCE(CAST(" + column + " AS TEXT), '')";
}

} // namespace

RecordCopy::RecordCopy(Table& source, Table& target, const FieldPairs& fields)
    : m_source(source), m_target(target), m_fieldCount(int(fields.size())) {
    RecordFile& from = source.recordFile();
    RecordFile& to = target.recordFile();
    from.requireOpen();
    to.requireOpen();
    QByteArray selectList, targetList, placeholders;
    for (const auto& [sourceField, targetField] : fields) {
        const QByteArray separator = selectList.isEmpty() ? "" : ", ";
        selectList +=
            separator + inFieldForm(from.quotedColumn(sourceField), typeOf(target, targetField));
        targetList += separator + to.quotedColumn(targetField);
        placeholders += separator + '?';
    }
    // Any pending edit of the target is posted before the transaction begins, so a rollback of the
    // copy does not take it back.
    if (target.state() != Table::State::Browse)
        target.post();
    m_select = std::make_unique<SqliteStatement>(
        from.connection(), "SELECT " + selectList + " FROM records WHERE rowid=?1",
        from.lockRetry());
    // Recorded before beginReading, so that endReading releases the read lock only when this copy
    // took it.
    m_endReading = !from.isReading();
    source.beginReading();
    target.beginTransaction();
    const QByteArray insert =
        "INSERT INTO records(" + targetList + ") VALUES(" + placeholders + ')';
    const int rc = sqlite3_prepare_v2(to.connection().handle(), insert.constData(),
                                      int(insert.size()), &m_insert, nullptr);
    // A failed prepare undoes the transaction and read lock taken just above, then raises. The
    // destructor does not run for a constructor that throws, so this is the only cleanup.
    if (rc != SQLITE_OK) {
        target.rollback();
        endReading();
        to.raise(rc);
    }
}

void RecordCopy::endReading() {
    if (!m_endReading)
        return;
    m_endReading = false;
    // Failures while releasing are swallowed, because this runs from the destructor, where an
    // escaping exception would end the program.
    try {
        m_source.endReading();
    } catch (...) {
    }
}

RecordCopy::~RecordCopy() {
    sqlite3_finalize(m_insert);
    m_select.reset();
    if (!m_committed) {
        try {
            m_target.rollback();
        } catch (...) {
        }
    }
    endReading();
}

void RecordCopy::append(qint64 sourceKey) {
    RecordFile& from = m_source.recordFile();
    RecordFile& to = m_target.recordFile();
    const qint64 rowId = from.rowIdOfKey(sourceKey);
    if (rowId < 0)
        throw AppError(QCoreApplication::translate("Store", "The table file %1 has no item %2.")
                           .arg(QDir::toNativeSeparators(m_source.filePath()))
                           .arg(sourceKey));
    m_select->reset();
    m_select->bind(1, QVariant(rowId));
    int rc = m_select->step();
    if (rc != SQLITE_ROW) {
        m_select->reset();
        // A row id found for the key but no row returned is reported as a corrupt file.
        from.raise(rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
    }
    sqlite3_stmt* row = m_select->handle();
    for (int i = 0; i < m_fieldCount; ++i)
        sqlite3_bind_value(m_insert, i + 1, sqlite3_column_value(row, i));
    rc = sqlite3_step(m_insert);
    sqlite3_reset(m_insert);
    m_select->reset();
    if (rc != SQLITE_DONE)
        to.raise(rc);
    // When the target cannot place the new row in its list, the whole list is read again once,
    // after commit.
    if (!to.listAppended(to.connection().lastInsertRowId()))
        m_listAgain = true;
}

void RecordCopy::commit() {
    m_target.commit();
    m_committed = true;
    endReading();
    if (m_listAgain)
        m_target.recordFile().listAgain();
    m_target.first();
}
