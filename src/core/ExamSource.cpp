#include "core/ExamSource.h"

#include "core/Fields.h"
#include "platform/store/Table.h"

QString PracticeExamFilter(int number) {
    return Field::QExamN + QStringLiteral("=%1").arg(number);
}

QString ExamItemsFilter() {
    return Field::QExamN + QStringLiteral("<>0");
}

int CountBankExamItems(Table& questionBank) {
    questionBank.open();
    try {
        questionBank.setFilter(ExamItemsFilter());
        questionBank.setFiltered(true);
    } catch (...) {
        // Left open, a bank that failed to list its items would be used as it was by every
        // later start, even once the file is whole again.
        questionBank.close();
        throw;
    }
    const int count = questionBank.recordCount();
    questionBank.close();
    return count;
}

void ReadKey(const Table& currentExam, bool key[6]) {
    for (int n = 0; n < 6; ++n)
        key[n] = currentExam.boolean(Field::Key[std::size_t(n)]);
}
