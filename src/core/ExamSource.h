#pragma once

#include <QString>

class Table;

// Which bank items an exam is drawn from, and the key of the current item: the store-reading
// decisions that the exam window and the item display share.

// The bank's filter for practice exam 1..6, and for every exam item (retired items have
// exam number 0).
QString PracticeExamFilter(int number);
QString ExamItemsFilter();

// Opens the bank with the exam-items filter, counts its items and closes it again.
int CountBankExamItems(Table& questionBank);

// The answer key A1..A6 of the current record: key[n] is true when choice n (a = 0) belongs
// to it; an empty field counts as false.
void ReadKey(const Table& currentExam, bool key[6]);
