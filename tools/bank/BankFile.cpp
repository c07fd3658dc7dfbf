/*
 * Moves bank items into and out of the encrypted table files. Every write fills a temporary file
 * beside the target through writeTable in one transaction, then BankNotes::replace puts it over
 * the target. Any exception on the way removes the temporary and is thrown on, so the target is
 * replaced only by a complete file. Reading opens a session holding the table password and walks
 * the records through readItems, where a function supplied by the caller decides each item's Q_ID.
 * build() also reads the old bank first, so that its notes can be carried over and an unchanged
 * bank left untouched.
 */
#include "bank/BankFile.h"

#include "core/BankNotes.h"
#include "core/ExhibitTexts.h"
#include "core/Fields.h"
#include "core/Tables.h"
#include "core/UserTables.h"
#include "platform/os/AppError.h"
#include "platform/os/FileReplace.h"
#include "platform/store/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <functional>

namespace BankFile {

namespace {

// A new bank is written beside the old one, so that renaming it over the old one stays on one
// file system and happens in one step.
QString temporaryOf(const QString& path) {
    return path + QStringLiteral(".new");
}

// Also removes the file with the "-journal" suffix. QFile::remove on a missing file just returns
// false, so this can be called whether or not either file exists.
void removeTemporary(const QString& temporary) {
    QFile::remove(temporary);
    QFile::remove(temporary + QStringLiteral("-journal"));
}

void writeTable(const QVector<BankItem>& items, const QString& file, int version) {
    // The file is created before a session holding the password opens it.
    Table::createFile(file, Tables::questionBank(), Tables::Password);
    Session session(Tables::SessionName);
    session.addPassword(Tables::Password);
    Table bank(session, Tables::questionBank());
    bank.setFilePath(file);
    bank.open();
    // read() refuses a record whose number differs from its Q_ID; appending in Q_ID order,
    // whatever the input order, is what lets them agree.
    QVector<BankItem> ordered = items;
    std::sort(ordered.begin(), ordered.end(),
              [](const BankItem& a, const BankItem& b) { return a.id < b.id; });
    QHash<QString, QString> exhibitTexts;
    // All records, the exhibit texts and the version go into one transaction, committed only at
    // the end.
    bank.beginTransaction();
    for (const BankItem& item : ordered) {
        bank.append();
        bank.setInteger(Field::QId, item.id);
        bank.setInteger(Field::QExamN, item.examNumber);
        bank.setInteger(Field::QSect, item.section);
        bank.setText(Field::QText, item.text);
        bank.setBoolean(Field::QType, item.multiple);
        for (int c = 0; c < 6; ++c) {
            // value(c) gives an empty text for a position that the item's list does not reach.
            bank.setText(Field::Choice[std::size_t(c)], item.choices.value(c));
            bank.setBoolean(Field::Key[std::size_t(c)], item.keyed(c));
        }
        bank.setText(Field::QExpl, item.explanation);
        bank.setText(Field::QSim, item.simulation);
        bank.setText(Field::Pict1, item.picture1);
        bank.setText(Field::Pict2, item.picture2);
        bank.setText(Field::UMemo, item.memo);
        bank.post();
        // Only pictures with both a name and a text are kept. A picture used by several items
        // keeps the text of the last one, since QHash::insert replaces.
        for (const auto& [picture, text] : {std::pair(item.picture1, item.picture1Text),
                                            std::pair(item.picture2, item.picture2Text)})
            if (!picture.isEmpty() && !text.isEmpty())
                exhibitTexts.insert(picture, text);
    }
    if (!exhibitTexts.isEmpty())
        ExhibitTexts::write(bank, exhibitTexts);
    bank.setMetaValue(BankNotes::VersionName, QString::number(version));
    bank.commit();
    bank.close();
}

} // namespace

namespace {

// Writes the new bank beside `path`; the caller renames it over `path` or removes it.
void writeTemporary(const QVector<BankItem>& items, const QString& path, const QString& temporary,
                    int version) {
    removeTemporary(temporary); // left by a build that was killed
    try {
        writeTable(items, temporary, version);
    } catch (const AppError& error) {
        throw AppError(QStringLiteral("%1 was not replaced: the new bank could not be written. %2")
                           .arg(QDir::toNativeSeparators(path), error.text()));
    }
}

} // namespace

// The temporary is removed on any exception, including one from BankNotes::replace, before the
// exception is passed on.
void write(const QVector<BankItem>& items, const QString& path, int version) {
    const QString temporary = temporaryOf(path);
    try {
        writeTemporary(items, path, temporary, version);
        BankNotes::replace(temporary, path);
    } catch (...) {
        removeTemporary(temporary);
        throw;
    }
}

namespace {

// Key letters are collected in order from the six key fields: keys at positions 0 and 2 give "AC".
// The id and the exhibit texts are filled in by readItems.
BankItem readItem(const Table& table, const QString& origin) {
    BankItem item;
    item.origin = origin;
    item.examNumber = table.integer(Field::QExamN);
    item.section = table.integer(Field::QSect);
    item.multiple = table.boolean(Field::QType);
    item.text = table.text(Field::QText);
    for (int c = 0; c < 6; ++c) {
        // Always six choices, empty where unused.
        item.choices.append(table.text(Field::Choice[std::size_t(c)]));
        if (table.boolean(Field::Key[std::size_t(c)]))
            item.key += QChar(u'A' + c);
    }
    item.explanation = table.text(Field::QExpl);
    item.simulation = table.text(Field::QSim);
    item.picture1 = table.text(Field::Pict1);
    item.picture2 = table.text(Field::Pict2);
    item.memo = table.text(Field::UMemo);
    return item;
}

} // namespace

namespace {

// Every record of a table file as bank items, each given its id by `identify`.
QVector<BankItem> readItems(const QString& path, const TableDefinition& definition,
                            const std::function<qint64(const Table&, const QString&)>& identify) {
    Session session(Tables::SessionName);
    session.addPassword(Tables::Password);
    Table table(session, definition);
    table.setFilePath(path);
    table.open();
    QVector<BankItem> items;
    // The file name without its folder, used in messages.
    const QString origin = QFileInfo(path).fileName();
    // A current exam keeps no list of texts: its items read without them.
    const QHash<QString, QString> exhibitTexts = ExhibitTexts::read(table);
    for (table.first(); !table.eof(); table.next()) {
        BankItem item = readItem(table, origin);
        item.id = identify(table, origin);
        // A picture with no stored text, or no picture at all, gets an empty text.
        item.picture1Text = exhibitTexts.value(item.picture1);
        item.picture2Text = exhibitTexts.value(item.picture2);
        items.append(item);
    }
    return items;
}

} // namespace

QVector<BankItem> read(const QString& path) {
    return readItems(path, Tables::questionBank(), [](const Table& bank, const QString& origin) {
        const qint64 id = bank.integer(Field::QId);
        // A record numbered 5 that holds Q_ID 7 stops the whole read.
        if (bank.recNo() != id)
            throw AppError(QStringLiteral("%1: Q_ID %2 is record number %3; they must be equal")
                               .arg(origin)
                               .arg(id)
                               .arg(bank.recNo()));
        return id;
    });
}

QVector<BankItem> readCurrentExam(const QString& path) {
    return readItems(path, Tables::currentExam(), [](const Table& exam, const QString&) {
        return exam.integer(Field::QOrNumber);
    });
}

BuildResult build(QVector<BankItem> items, const QString& path, OldNotes oldNotes, int version) {
    std::sort(items.begin(), items.end(),
              [](const BankItem& a, const BankItem& b) { return a.id < b.id; });
    // Takes Q_ID from the field without read()'s record-number check, so an old bank whose numbers
    // disagree can still give up its notes.
    const auto readBank = [](const QString& file) {
        return readItems(file, Tables::questionBank(), [](const Table& bank, const QString&) {
            return bank.integer(Field::QId);
        });
    };
    BuildResult result;
    std::optional<QVector<BankItem>> old;
    // With Discard, or with no file at `path`, `old` stays empty: notesKept stays unset and the
    // bank is written without any comparison.
    if (oldNotes == OldNotes::CarryOver && QFileInfo::exists(path)) {
        try {
            old = readBank(path);
        } catch (const AppError& error) {
            throw AppError(
                QStringLiteral("%1: the existing bank cannot be read, so the candidate's notes in "
                               "it cannot be carried over; it was left as it is. %2 To replace it "
                               "and lose its notes, build with --discard-notes.")
                    .arg(QDir::toNativeSeparators(path), error.text()));
        }
    }
    const QString temporary = temporaryOf(path);
    try {
        writeTemporary(items, path, temporary, version);
        if (old) {
            // The old notes go into the temporary before the comparison. For items the old bank
            // still has, the source's own U_MEMO therefore does not make an unchanged bank look
            // changed.
            result.notesKept = BankNotes::carryOver(BankNotes::read(path), temporary).kept;
            // Built from this source already: the new file holds the same records.
            if (readBank(temporary) == *old && BankNotes::version(path) == version) {
                removeTemporary(temporary);
                // Returns with written false; notesKept is still set.
                return result;
            }
        }
        BankNotes::replace(temporary, path);
    } catch (...) {
        removeTemporary(temporary);
        throw;
    }
    result.written = true;
    return result;
}

QVector<BankItem> readBankOrExam(const QString& path) {
    // The file's own fields say what it holds: a current exam names the item it copied in
    // Q_OR_NUMBER, the bank has a Q_ID and an exam number.
    bool bank = false, exam = false;
    {
        // The probe table is opened with an empty definition only to look at its fields, and it
        // goes out of scope at the end of the block before the real read opens the file again.
        Session session(Tables::SessionName);
        session.addPassword(Tables::Password);
        Table any(session, TableDefinition{});
        any.setFilePath(path);
        any.open();
        exam = any.hasField(Field::QOrNumber);
        bank = any.hasField(Field::QId) && any.hasField(Field::QExamN);
    }
    // Tested first: a file with Q_OR_NUMBER is read as an exam even if it also has Q_ID and
    // Q_EXAM_N.
    if (exam)
        return readCurrentExam(path);
    if (bank)
        return read(path);
    throw AppError(
        QStringLiteral("The table file %1 is neither a question bank nor a current exam.")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
}

QStringList createEmptyTables(const QString& folder) {
    return UserTables::createEmpty(folder);
}

} // namespace BankFile
