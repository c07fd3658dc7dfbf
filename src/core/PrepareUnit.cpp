#include "core/PrepareUnit.h"

#include "core/ExamDraw.h"
#include "core/Fields.h"
#include "platform/store/RecordCopy.h"
#include "platform/store/Table.h"

#include <QStringList>

namespace {

enum class Source { QuestionBank, UserSet };

// Shows the progress window for the length of a preparation, also when it fails.
class ProgressScope {
public:
    explicit ProgressScope(PreparationProgress* progress) : m_progress(progress) {
        if (m_progress)
            m_progress->begin();
    }
    ~ProgressScope() {
        if (m_progress)
            m_progress->end();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    PreparationProgress* m_progress;
};

// Keeps one read lock on the source for the whole preparation, not one per item.
class ReadingScope {
public:
    explicit ReadingScope(Table& table) : m_table(table) { m_table.beginReading(); }
    ~ReadingScope() {
        try {
            m_table.endReading();
        } catch (...) {
        }
    }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;

private:
    Table& m_table;
};

// The fields copied into each exam record, in the exam table's field order.
RecordCopy::FieldPairs fieldCopies(Source kind) {
    QStringList fields = {Field::QExamN, Field::QSect, Field::QText, Field::QExpl, Field::QType};
    fields += QStringList(Field::Choice.begin(), Field::Choice.end());
    fields += Field::QSim;
    fields += QStringList(Field::Key.begin(), Field::Key.end());
    fields += {Field::Pict1, Field::Pict2};
    if (kind == Source::UserSet) {
        // Items of the candidate's own set carry no exam number, simulation or exhibits.
        for (const QString& skipped : {Field::QExamN, Field::QSim, Field::Pict1, Field::Pict2})
            fields.removeOne(skipped);
    }
    RecordCopy::FieldPairs copies;
    for (const QString& field : fields)
        copies.emplace_back(field, field);
    copies.emplace_back(Field::QId, Field::QOrNumber);
    copies.emplace_back(Field::UMemo, Field::UMemo);
    return copies;
}

ExamRange prepare(Table& source, Table& currentExam, Source kind, int picks,
                  PreparationProgress* progress) {
    ProgressScope progressScope(progress);
    ReadingScope reading(source);

    std::vector<qint64> candidates;
    candidates.reserve(std::size_t(source.recordCount()));
    for (source.first(); !source.eof(); source.next()) {
        candidates.push_back(kind == Source::QuestionBank ? qint64(source.recNo())
                                                          : source.integer(Field::QId));
        if (candidates.size() == std::size_t(source.recordCount()))
            break;
    }
    if (picks < 0)
        picks = int(candidates.size());
    std::mt19937_64 random = FreshlySeededRandom();
    const std::vector<qint64> drawn = DrawItems(std::move(candidates), picks, random);

    // Opened and emptied on one connection, so its log is not copied back and started again
    // in between, and without listing the previous exam's records first.
    currentExam.setExclusive(true);
    currentExam.openEmptied();

    if (progress)
        progress->setMaximum(int(drawn.size()));
    if (!drawn.empty()) {
        // Copied between the files without the edit buffer: the exam table holds every
        // value in its field's form (an empty value becomes 0, "" or false).
        RecordCopy copy(source, currentExam, fieldCopies(kind));
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            if (progress)
                progress->setPosition(int(k));
            copy.append(drawn[k]);
        }
        copy.commit();
    }

    currentExam.first();
    return ExamRange{currentExam.recNo(), currentExam.recordCount()};
}

} // namespace

ExamRange PrepareExamSet(Table& questionBank, Table& currentExam, PreparationProgress* progress) {
    return prepare(questionBank, currentExam, Source::QuestionBank, -1, progress);
}

ExamRange PrepareRandomSet(Table& questionBank, Table& currentExam, int questionCount,
                           PreparationProgress* progress) {
    return prepare(questionBank, currentExam, Source::QuestionBank, std::max(0, questionCount),
                   progress);
}

ExamRange PrepareUserSet(Table& userSet, Table& currentExam, PreparationProgress* progress) {
    return prepare(userSet, currentExam, Source::UserSet, -1, progress);
}

void ResetItemState(Table& currentExam, ItemStateArray& itemState, std::vector<bool>* simulations) {
    currentExam.first();
    itemState.resize(std::size_t(currentExam.recordCount()));
    if (simulations)
        simulations->assign(itemState.size(), false);
    const int section = currentExam.fieldIndex(Field::QSect);
    const int simulation = currentExam.fieldIndex(Field::QSim);
    while (!currentExam.eof()) {
        const std::size_t index = std::size_t(currentExam.recNo() - 1);
        ItemState& state = itemState[index];
        state = ItemState{};
        state.Section = qint32(currentExam.valueAt(section).toLongLong());
        if (simulations)
            (*simulations)[index] = IsSimulation(currentExam.valueAt(simulation).toString());
        currentExam.next();
    }
}
