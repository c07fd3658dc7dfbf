/*
 * Writes a note to the current exam record and then to the bank record chosen by its Q_OR_NUMBER,
 * undoing only a bank edit left open by a failure.
 */
#include "core/ItemNotes.h"

#include "core/Fields.h"
#include "platform/os/AppError.h"
#include "platform/store/Table.h"

void SaveItemNote(Table& currentExam, Table& questionBank, const QString& note) {
    // A record already in edit is not reopened; its pending changes are posted together with the
    // note.
    if (currentExam.state() == Table::State::Browse)
        currentExam.edit();
    currentExam.setText(Field::UMemo, note);
    currentExam.post();

    try {
        questionBank.setRecNo(int(currentExam.integer(Field::QOrNumber)));
        questionBank.edit();
        questionBank.setText(Field::UMemo, note);
        questionBank.post();
    } catch (const AppError&) {
        if (questionBank.isOpen() && questionBank.state() != Table::State::Browse)
            questionBank.cancel();
        throw;
    }
}
