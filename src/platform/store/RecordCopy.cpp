#include "platform/store/RecordCopy.h"

#include "platform/os/AppError.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"
#include "platform/store/TableFormat.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QDir>

namespace {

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

using TableFormat::quoted;

RecordCopy::RecordCopy(Table& source, Table& target, const FieldPairs& fields)
    : m_source(source), m_target(target), m_fieldCount(int(fields.size())) {
    source.requireOpen();
    target.requireOpen();
    QByteArray selectList, targetList, placeholders;
    for (const auto& [from, to] : fields) {
        const QByteArray column = quoted(source.m_columns[source.columnOf(from)]);
        const QByteArray separator = selectList.isEmpty() ? "" : ", ";
        selectList += separator + inFieldForm(column, typeOf(target, to));
        targetList += separator + quoted(target.m_columns[target.columnOf(to)]);
        placeholders += separator + '?';
    }
    if (target.m_state != Table::State::Browse)
        target.post();
    m_select = std::make_unique<SqliteStatement>(
        *source.m_connection, "SELECT " + selectList + " FROM records WHERE rowid=?1",
        source.m_definition.lockRetry);
    m_endReading = !source.m_reading;
    source.beginReading();
    target.beginTransaction();
    const QByteArray insert =
        "INSERT INTO records(" + targetList + ") VALUES(" + placeholders + ')';
    const int rc = sqlite3_prepare_v2(target.m_connection->handle(), insert.constData(),
                                      int(insert.size()), &m_insert, nullptr);
    if (rc != SQLITE_OK) {
        target.rollback();
        endReading();
        target.fail(rc);
    }
}

void RecordCopy::endReading() {
    if (!m_endReading)
        return;
    m_endReading = false;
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
    const int index = m_source.visibleIndexOfKey(sourceKey);
    if (index < 0)
        throw AppError(QCoreApplication::translate("Store", "The table file %1 has no item %2.")
                           .arg(QDir::toNativeSeparators(m_source.filePath()))
                           .arg(sourceKey));
    m_select->reset();
    m_select->bind(1, QVariant(m_source.m_rows[std::size_t(m_source.m_visible[index])].rowId));
    int rc = m_select->step();
    if (rc != SQLITE_ROW) {
        m_select->reset();
        m_source.fail(rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
    }
    sqlite3_stmt* row = m_select->handle();
    for (int i = 0; i < m_fieldCount; ++i)
        sqlite3_bind_value(m_insert, i + 1, sqlite3_column_value(row, i));
    rc = sqlite3_step(m_insert);
    sqlite3_reset(m_insert);
    m_select->reset();
    if (rc != SQLITE_DONE)
        m_target.fail(rc);
    if (!m_target.listAppended(m_target.m_connection->lastInsertRowId()))
        m_listAgain = true;
}

void RecordCopy::commit() {
    m_target.commit();
    m_committed = true;
    endReading();
    if (m_listAgain)
        m_target.loadRows();
    m_target.first();
}
