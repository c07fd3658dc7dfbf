/*
 * Reads, merges and swaps the notes a bank file keeps. Each operation opens its own Session on a
 * bank table built with the tables' password, and notes travel between banks as a Notes value.
 * read checks every page before returning; salvage works on the table without opening it;
 * carryOver merges into a new bank in one transaction.
 */
#include "core/BankNotes.h"

#include "core/Fields.h"
#include "core/Tables.h"
#include "platform/os/AppError.h"
#include "platform/os/FileReplace.h"
#include "platform/store/Table.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>

namespace BankNotes {

namespace {

// The side list of removed notes; its columns are in the order removedOf reads them: id, question
// text, note, bank version.
const QString RemovedList = QStringLiteral("removed_notes");
const QStringList RemovedColumns = {QStringLiteral("q_id"), QStringLiteral("question"),
                                    QStringLiteral("note"), QStringLiteral("bank_version")};

// Builds the table without opening it: openBank opens it, while salvage reads it unopened.
std::unique_ptr<Table> bankTable(Session& session, const QString& path, Access access) {
    session.addPassword(Tables::Password);
    auto bank = std::make_unique<Table>(session, Tables::questionBank());
    bank->setFilePath(path);
    bank->setReadOnly(access == Access::ReadOnly);
    return bank;
}

std::unique_ptr<Table> openBank(Session& session, const QString& path,
                                Access access = Access::Shared) {
    auto bank = bankTable(session, path, access);
    bank->open();
    return bank;
}

// Each row maps by position onto a RemovedNote; a short row gives 0 or empty text for its missing
// cells, since QVector::value returns a default.
QVector<RemovedNote> removedOf(const Table& bank) {
    QVector<RemovedNote> removed;
    for (const QVector<QVariant>& row : bank.sideRows(RemovedList, RemovedColumns))
        removed.append({row.value(0).toLongLong(), row.value(1).toString(), row.value(2).toString(),
                        row.value(3).toInt()});
    return removed;
}

} // namespace

int Notes::count() const {
    int notes = 0;
    for (const ItemNote& item : byItem)
        notes += !item.note.isEmpty();
    return notes;
}

int version(const QString& path, Access access) {
    Session session(Tables::SessionName);
    return openBank(session, path, access)->metaValue(VersionName).toInt();
}

Notes read(const QString& bank) {
    Session session(Tables::SessionName);
    const auto from = openBank(session, bank);
    Notes notes;
    const int id = from->fieldIndex(Field::QId);
    const int memo = from->fieldIndex(Field::UMemo);
    const int text = from->fieldIndex(Field::QText);
    // Fills byItem with every record, empty notes included; for a repeated Q_ID the last record's
    // note wins.
    from->beginReading();
    for (from->first(); !from->eof(); from->next())
        notes.byItem.insert(from->valueAt(id).toLongLong(),
                            {from->valueAt(memo).toString(), from->valueAt(text).toString()});
    from->endReading();
    // A note is read only where every page of the file can be: a page that reads as something
    // else would hand the candidate's notes to the wrong items.
    from->checkEveryPage();
    notes.removed = removedOf(*from);
    notes.version = from->metaValue(VersionName).toInt();
    return notes;
}

// Rows come back in the order of the fields asked for, so cell 0 is Q_ID, 1 the note and 2 the
// question; removed stays empty and version stays 0.
Notes salvage(const QString& bank) {
    Session session(Tables::SessionName);
    Notes notes;
    for (const QVector<QVariant>& row : bankTable(session, bank, Access::ReadOnly)
                                            ->salvage({Field::QId, Field::UMemo, Field::QText}))
        notes.byItem.insert(row.value(0).toLongLong(),
                            {row.value(1).toString(), row.value(2).toString()});
    return notes;
}

QVector<RemovedNote> removedNotes(const QString& bank) {
    Session session(Tables::SessionName);
    return removedOf(*openBank(session, bank));
}

Carried carryOver(const Notes& from, const QString& intoBank) {
    Session session(Tables::SessionName);
    const auto into = openBank(session, intoBank);
    // Removed notes of both banks are merged by id; intoBank's own are inserted second, so they
    // win for the same id.
    QHash<qint64, RemovedNote> removed;
    for (const RemovedNote& note : from.removed)
        removed.insert(note.id, note);
    for (const RemovedNote& note : removedOf(*into))
        removed.insert(note.id, note);

    Carried carried;
    QSet<qint64> present;
    into->beginTransaction();
    for (into->first(); !into->eof(); into->next()) {
        const qint64 id = into->integer(Field::QId);
        present.insert(id);
        QString note;
        const auto own = from.byItem.constFind(id);
        // A removed note comes back only to a record whose own note is empty, so it never
        // overwrites a note the record holds.
        if (own != from.byItem.cend()) {
            note = own->note;
        } else if (removed.contains(id) && into->text(Field::UMemo).isEmpty()) {
            note = removed.value(id).note; // the item is back
        } else {
            continue;
        }
        // A note that sits on a record again leaves the removed list; kept counts it even when the
        // record already held that text.
        removed.remove(id);
        carried.kept += !note.isEmpty();
        if (into->text(Field::UMemo) == note)
            continue;
        into->edit();
        into->setText(Field::UMemo, note);
        into->post();
    }
    // Example: from has item 7 with the note "check" and intoBank has no item 7. The removed list
    // gains {7, its question, "check", from.version}, replacing any older entry for 7, and
    // setAside becomes 1.
    for (auto item = from.byItem.cbegin(); item != from.byItem.cend(); ++item) {
        if (item->note.isEmpty() || present.contains(item.key()))
            continue;
        removed.insert(item.key(), {item.key(), item->question, item->note, from.version});
        ++carried.setAside;
    }
    // Sorting by id gives a fixed written order, so an unchanged list compares equal and is not
    // rewritten.
    QVector<RemovedNote> kept = removed.values();
    std::sort(kept.begin(), kept.end(),
              [](const RemovedNote& a, const RemovedNote& b) { return a.id < b.id; });
    Table::Rows rows;
    for (const RemovedNote& note : kept)
        rows.append({QVariant(note.id), QVariant(note.question), QVariant(note.note),
                     QVariant(qint64(note.bankVersion))});
    if (removedOf(*into) != kept)
        into->setSideRows(RemovedList, RemovedColumns, rows);
    into->commit();
    into->close();
    return carried;
}

// The replacement is synced before the rename. If either step fails, it is deleted and the error
// names the target path.
void replace(const QString& replacement, const QString& path) {
    QString error;
    if (!FileReplace::sync(replacement, &error) ||
        !FileReplace::replace(replacement, path, &error)) {
        QFile::remove(replacement);
        throw AppError(QStringLiteral("%1: cannot be replaced: %2")
                           .arg(QDir::toNativeSeparators(path), error));
    }
}

} // namespace BankNotes
