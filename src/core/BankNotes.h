#pragma once

#include <QString>

// The candidate's notes (U_MEMO) live in the bank, so a bank is never simply replaced: a new
// one takes over the notes of the one it replaces. The bank tool's build and the installed
// program's upgrade both go through here.
namespace BankNotes {

// The name under which a bank file keeps its version, a whole number raised with every change
// of the bank's content; a bank without one is of version 0.
inline const QString VersionName = QStringLiteral("bank_version");

// The version kept in the bank file at `path`. Throws AppError.
int version(const QString& path);

// Gives every record of the bank `intoBank` whose Q_ID the bank `fromBank` has that record's
// note, in place of its own (an empty note too: the candidate may have cleared it). Records
// whose Q_ID `fromBank` lacks keep theirs. Returns how many non-empty notes went over. Throws
// AppError; `fromBank` is only read.
int carryOver(const QString& fromBank, const QString& intoBank);

// Syncs the complete new bank `replacement`, written beside `path`, and renames it over `path`
// in one step. On failure `replacement` is removed and `path` is left as it was.
void replace(const QString& replacement, const QString& path);

} // namespace BankNotes
