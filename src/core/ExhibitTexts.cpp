/*
 * Reads and writes the picture-to-text list that a bank table keeps as side rows, with two columns
 * per row.
 */
#include "core/ExhibitTexts.h"

#include "platform/store/Table.h"

#include <QStringList>
#include <algorithm>

namespace ExhibitTexts {

namespace {

const QStringList Columns = {QStringLiteral("picture"), QStringLiteral("text")};

} // namespace

QHash<QString, QString> read(const Table& bank) {
    // A repeated picture name keeps the text of its last row.
    QHash<QString, QString> texts;
    for (const QVector<QVariant>& row : bank.sideRows(ListName, Columns))
        texts.insert(row.value(0).toString(), row.value(1).toString());
    return texts;
}

void write(Table& bank, const QHash<QString, QString>& texts) {
    QStringList pictures = texts.keys();
    // QHash order is unspecified; sorting makes the written list identical for identical texts.
    std::sort(pictures.begin(), pictures.end());
    Table::Rows rows;
    for (const QString& picture : pictures)
        rows.append({QVariant(picture), QVariant(texts.value(picture))});
    bank.setSideRows(ListName, Columns, rows);
}

} // namespace ExhibitTexts
