#pragma once

#include "platform/os/DataFolders.h"

#include <QStringList>

// The table files of an installed program, in the candidate's own folder: created on the first
// run, the bank brought up to the version that comes with the program on later ones.
namespace UserTables {

// Creates the empty current-exam and user-set files in the folder, leaving existing ones.
// Returns the paths created.
QStringList createEmpty(const QString& folder);

// What prepare() did to the bank.
enum class BankStep { None, Copied, Upgraded };

// Makes the layout's tables folder ready: in installed mode the folder is created, checked to
// be writable, given a copy of the shipped bank when it has none, and its bank rebuilt from
// the shipped one, notes kept, when the shipped one is of a higher version; the current exam
// and the user set are created empty when missing and are never touched otherwise. Nothing
// to do in portable mode. Throws AppError naming the folder or file and the reason.
BankStep prepare(const DataFolders::Layout& layout);

} // namespace UserTables
