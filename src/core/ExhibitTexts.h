#pragma once

#include <QHash>
#include <QString>

class Table;

// The text alternatives of the exhibit pictures: the content of each figure in words, read by a
// screen reader and shown on request in the exhibit window. The bank keeps them as a list
// beside its records (its record fields are fixed), one row per picture name; a bank copied
// from the shipped one carries the list along.
namespace ExhibitTexts {

inline const QString ListName = QStringLiteral("exhibit_text");

// Picture file name -> text; empty when the bank has no such list. Throws AppError.
QHash<QString, QString> read(const Table& bank);
// Makes the bank's list these texts, in picture-name order. Throws AppError.
void write(Table& bank, const QHash<QString, QString>& texts);

} // namespace ExhibitTexts
