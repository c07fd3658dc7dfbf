#pragma once

#include "platform/store/TableDefinition.h"

#include <QByteArray>
#include <QDir>
#include <QString>

// The SQL form of a table file, shared by the parts of Table and by RecordCopy.
namespace TableFormat {

inline const QByteArray recordsTable = QByteArrayLiteral("records");
inline const QByteArray metaTable = QByteArrayLiteral("tarnwick_meta");
// Format 2: the key derived once with the fixed salt, and the table page size. Format 1
// files (the file's own salt, key derived on every open, 1 KiB pages) are converted.
inline const QString currentFormat = QStringLiteral("2");
inline const QString oldFormat = QStringLiteral("1");

inline QByteArray quoted(const QString& identifier) {
    QByteArray name = identifier.toUtf8();
    name.replace('"', "\"\"");
    return '"' + name + '"';
}

inline QByteArray sqlTypeOf(FieldType type) {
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

inline QString displayPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace TableFormat
