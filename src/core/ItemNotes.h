#pragma once

#include <QString>

class Table;

// The candidate's note on an exam item is kept twice: in the current exam record, and in the
// bank record the item was copied from (the one numbered by its Q_OR_NUMBER), so that later
// exams of that item show it again.

// Stores `note` on the current record of the exam, then on its bank record. Raises AppError
// when a step fails: a failed exam step stores nothing; a failed bank step leaves the note in
// the exam record and the bank record unedited, so the bank's next move writes nothing half
// done.
void SaveItemNote(Table& currentExam, Table& questionBank, const QString& note);
