#pragma once

#include "bank/BankSource.h"

#include <optional>

// Moving bank items between their source form and the encrypted table files.
namespace BankFile {

// Writes the items, in Q_ID order, into a new bank file beside `path`, which replaces `path`
// in one step once it is complete and on the disk. On failure `path` is left as it was and
// the new file is removed. The file keeps `version` as the bank's version.
void write(const QVector<BankItem>& items, const QString& path, int version = 0);

enum class OldNotes { CarryOver, Discard };
struct BuildResult {
    bool written = false; // false: the bank already held what the source gives
    // The notes carried over; none when no existing bank was read.
    std::optional<int> notesKept;
};
// Builds the bank at `path` from the source's items, of the given version. The notes (U_MEMO)
// of an existing bank go over to the items whose Q_ID it still has, replacing the source's
// (BankNotes::carryOver); a bank that already holds what the source gives, of the same version,
// is not rewritten. Unless its notes are discarded, an existing bank that cannot be read stops
// the build. On any failure `path` is left as it was.
BuildResult build(QVector<BankItem> items, const QString& path, OldNotes oldNotes, int version = 0);

QVector<BankItem> read(const QString& path);
// The items of a current-exam file in presentation order, each with Q_ID = the bank's
// (or user set's) Q_ID it was copied from.
QVector<BankItem> readCurrentExam(const QString& path);
// The items of a bank or of a current exam, told apart by the fields the file has.
QVector<BankItem> readBankOrExam(const QString& path);
// Creates the empty current-exam and user-set files in the folder, leaving existing ones.
QStringList createEmptyTables(const QString& folder);

} // namespace BankFile
