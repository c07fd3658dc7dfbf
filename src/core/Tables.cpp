/*
 * Builds the definitions of the question bank, the current exam and the user set. Each lists its
 * fields in order, takes the six choice texts and six key flags from shared helpers, and ends by
 * passing through withCommonSettings for the folder and lock retry.
 */
#include "core/Tables.h"

#include "core/Fields.h"
#include "platform/os/DataFolders.h"

namespace {

QVector<FieldDefinition> choiceTexts() {
    QVector<FieldDefinition> fields;
    for (int i = 1; i <= 6; ++i)
        fields.append({Field::Choice[std::size_t(i - 1)], FieldType::Text});
    return fields;
}

QVector<FieldDefinition> answerKey() {
    QVector<FieldDefinition> fields;
    for (int i = 1; i <= 6; ++i)
        fields.append({Field::Key[std::size_t(i - 1)], FieldType::Boolean});
    return fields;
}

// Takes the definition by value and returns the amended copy, so each builder hands its own
// through as its last step.
TableDefinition withCommonSettings(TableDefinition definition) {
    // Every handle of the program finds its file in the folder chosen at start-up.
    definition.folder = DataFolders::tablesFolder();
    definition.lockRetry = LockRetry{15, 100};
    return definition;
}

} // namespace

namespace Tables {

TableDefinition questionBank() {
    TableDefinition d;
    d.fileName = QuestionBankFile;
    d.fields = {{Field::QId, FieldType::Integer},
                {Field::QExamN, FieldType::Integer},
                {Field::QSect, FieldType::Integer},
                {Field::QText, FieldType::Memo},
                {Field::QType, FieldType::Boolean}};
    d.fields += choiceTexts();
    d.fields += answerKey();
    d.fields += {{Field::QExpl, FieldType::Memo},
                 {Field::QSim, FieldType::Text},
                 {Field::Pict1, FieldType::Text},
                 {Field::Pict2, FieldType::Text},
                 {Field::UMemo, FieldType::Memo}};
    d.orderField = Field::QId;
    d.forceFlush = true;
    return withCommonSettings(d);
}

TableDefinition currentExam() {
    // Field order is the order in which a prepared item is written.
    TableDefinition d;
    d.fileName = CurrentExamFile;
    d.fields = {{Field::QExamN, FieldType::Integer},
                {Field::QSect, FieldType::Integer},
                {Field::QText, FieldType::Memo},
                {Field::QExpl, FieldType::Memo},
                {Field::QType, FieldType::Boolean}};
    d.fields += choiceTexts();
    // QSim sits between the choice texts and the key, the order in which fieldCopies lists the
    // copied fields; moving it here means moving it there too.
    d.fields += {{Field::QSim, FieldType::Text}};
    d.fields += answerKey();
    d.fields += {{Field::Pict1, FieldType::Text},
                 {Field::Pict2, FieldType::Text},
                 {Field::QOrNumber, FieldType::Integer},
                 {Field::UMemo, FieldType::Memo}};
    return withCommonSettings(d);
}

TableDefinition userSet() {
    TableDefinition d;
    d.fileName = UserSetFile;
    // Lacks QExamN, QSim and the two pictures, the fields that fieldCopies drops for a user set.
    d.fields = {{Field::QId, FieldType::Integer},
                {Field::QSect, FieldType::Integer},
                {Field::QText, FieldType::Memo},
                {Field::QType, FieldType::Boolean}};
    d.fields += choiceTexts();
    d.fields += answerKey();
    d.fields += {{Field::QExpl, FieldType::Memo}, {Field::UMemo, FieldType::Memo}};
    d.orderField = Field::QId;
    d.autoIncrementKey = true;
    // Opened shared by the exam and held only while the sampler empties it.
    d.logWhenExclusive = false;
    return withCommonSettings(d);
}

} // namespace Tables
