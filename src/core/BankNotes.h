#pragma once

#include <QHash>
#include <QString>
#include <QVector>

// The candidate's notes (U_MEMO) live in the bank, so a bank is never simply replaced: a new
// one takes over the notes of the one it replaces, and the notes of items it no longer has
// are kept in it beside its records. The bank tool's build and the installed program's
// upgrade and repair go through here.
namespace BankNotes {

// The name under which a bank file keeps its version, a whole number raised with every change
// of the bank's content; a bank without one is of version 0.
inline const QString VersionName = QStringLiteral("bank_version");

enum class Access { Shared, ReadOnly };

// The version kept in the bank file at `path`; ReadOnly for a file of the system's, which is
// then neither written nor given a lock file. Throws AppError.
int version(const QString& path, Access access = Access::Shared);

// A note whose item a later bank no longer has, with the item's text for telling what it was
// about and the last bank version that had the item.
struct RemovedNote {
    qint64 id = 0;
    QString question;
    QString note;
    int bankVersion = 0;
    bool operator==(const RemovedNote&) const = default;
};

struct ItemNote {
    QString note;
    QString question;
};

// What a bank holds of the candidate's.
struct Notes {
    QHash<qint64, ItemNote> byItem; // every record's note by Q_ID, empty ones too
    QVector<RemovedNote> removed;
    int version = 0;
    int count() const; // the non-empty notes of byItem
};

// Throws AppError (Cause::Damaged for a damaged file).
Notes read(const QString& bank);
// What can still be read of the records' notes of a damaged bank, record by record; nothing
// when not even its first page can be read. Never writes the file.
Notes salvage(const QString& bank);
QVector<RemovedNote> removedNotes(const QString& bank);

struct Carried {
    int kept = 0;     // non-empty notes given to the new bank's items
    int setAside = 0; // non-empty notes of items the new bank lacks, newly kept apart
};
// Gives every record of `intoBank` whose Q_ID `from` has that note, in place of its own (an
// empty note too: the candidate may have cleared it); records whose Q_ID `from` lacks keep
// theirs, or take back a removed note of theirs. The non-empty notes of items `intoBank`
// lacks, and the removed notes `from` keeps, go to `intoBank`'s removed notes: no note is
// dropped. One transaction. Throws AppError.
Carried carryOver(const Notes& from, const QString& intoBank);

// Syncs the complete new bank `replacement`, written beside `path`, and renames it over `path`
// in one step. On failure `replacement` is removed and `path` is left as it was.
void replace(const QString& replacement, const QString& path);

} // namespace BankNotes
