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
    questionBank.setFilter(ExamItemsFilter());
    questionBank.setFiltered(true);
    const int count = questionBank.recordCount();
    questionBank.close();
    return count;
}

void ReadKey(const Table& currentExam, bool key[6]) {
    for (int n = 0; n < 6; ++n)
        key[n] = currentExam.boolean(Field::Key[std::size_t(n)]);
}
