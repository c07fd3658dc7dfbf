#pragma once

#include "platform/os/DataFolders.h"

#include <QStringList>

// The table files of an installed program, in the candidate's own folder: created on the first
// run, the bank brought up to the version that comes with the program on later ones, and a
// damaged file set aside and made anew instead of failing every start.
namespace UserTables {

// Creates the empty current-exam and user-set files in the folder, leaving existing ones.
// Returns the paths created.
QStringList createEmpty(const QString& folder);

// What prepare() did to the bank.
enum class BankStep { None, Copied, Upgraded, Repaired };

struct Outcome {
    BankStep step = BankStep::None;
    // What the candidate is to be told about it, once, in plain words.
    QStringList news;
};

// Makes the layout's tables folder ready: in installed mode the folder is created, checked to
// be writable, given a copy of the shipped bank when it has none, and its bank rebuilt from
// the shipped one, notes kept, when the shipped one is of a higher version; the previous bank
// stays beside it as "<bank>.v<version>" until the next upgrade. A bank that turns out damaged
// is repaired (see repairDamaged). The current exam and the user set are created empty when
// missing and are not touched otherwise. One start does this at a time; another waits for it.
// When the shipped bank is the one the last start checked, nothing is opened. Nothing to do in
// portable mode. Throws AppError naming the folder or file and the reason.
Outcome prepare(const DataFolders::Layout& layout);

// Reads every page of the candidate's three tables; a damaged one is renamed to
// "<file>.damaged-<date>-<time>" (never deleted) and made anew: the bank from the shipped one
// with every note that can still be read of the damaged copy, else of the previous bank; the
// current exam and the user set empty. Files that another copy of the program has open are
// left to a later start. Returns what the candidate is to be told. Installed mode only.
QStringList repairDamaged(const DataFolders::Layout& layout);

} // namespace UserTables
