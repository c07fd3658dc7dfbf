/*
 * Builds predictable bank items and writes them through BankFile into a folder, alongside the
 * empty tables that BankFile creates.
 */
#include "support/TestBank.h"

#include "bank/BankFile.h"

#include <QDir>

namespace TestBank {

BankItem item(qint64 id, qint64 examNumber, qint64 section) {
    BankItem item;
    item.id = id;
    item.examNumber = examNumber;
    item.section = section;
    item.text = QStringLiteral("Question number %1 of exam %2").arg(id).arg(examNumber);
    item.choices = {QStringLiteral("alpha"),
                    QStringLiteral("bravo"),
                    QStringLiteral("charlie"),
                    QStringLiteral("delta"),
                    QString(),
                    QString()};
    // B is the second choice, "bravo", which the explanation names.
    item.key = QStringLiteral("B");
    item.explanation = QStringLiteral("Because bravo, item %1").arg(id);
    item.origin = QStringLiteral("test");
    return item;
}

QVector<BankItem> items(int count, const QList<qint64>& examNumbers) {
    QVector<BankItem> result;
    for (int i = 0; i < count; ++i)
        result.append(item(i + 1, examNumbers[i % examNumbers.size()], i % 6 + 1));
    return result;
}

void writeTables(const QString& folder, const QVector<BankItem>& bankItems) {
    // The items are written first; createEmptyTables then adds the empty tables to the same
    // folder.
    BankFile::write(bankItems, QDir(folder).filePath(QStringLiteral("halvard.DAT")));
    BankFile::createEmptyTables(folder);
}

} // namespace TestBank
