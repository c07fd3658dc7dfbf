#pragma once

#include <QString>
#include <random>

// Ways a table file reaches the program damaged or foreign, each applied to a good file in
// place. The random choices (offsets, bytes, pages, passwords) come from the generator, so a
// seed gives the same copies on every run.
namespace DamagedCopy {

enum class Kind {
    Truncated,   // cut at a random offset
    HeaderBytes, // random bytes changed in the first page (the salt and the header)
    DataBytes,   // random bytes changed in a later page
    ZeroPage,    // one whole page filled with zeros
    WrongKey,    // the same tables encrypted with another password
    PlainSqlite, // the same tables without encryption
    Empty,       // a file of no bytes
    Folder,      // a folder where the file belongs
    Unreadable,  // the good file without read permission
};
inline constexpr int KindCount = 9;

QString nameOf(Kind kind);
// Damages `file`; returns what was done, for the failure message.
QString apply(Kind kind, const QString& file, std::mt19937_64& random);

} // namespace DamagedCopy
