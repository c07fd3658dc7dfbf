#pragma once

#include "core/Options.h"

#include <QString>

// The per-user store of the options: on Windows the registry key HKEY_CURRENT_USER\Tarnwick,
// elsewhere the file Tarnwick.ini in the user's configuration folder; in both the section
// "Options", one text value per setting. The store is opened for one read or one write and
// closed again; nothing keeps it open.
namespace OptionsStore {

// The INI file the options live in (not used on Windows).
QString filePath();
// Tests point the store at a file of their own; an empty path restores the user's.
void setPathForTesting(const QString& file);

// Every value, in the start-up order. A missing value, or an integer that is not a signed
// decimal number, gives its default; a flag is on when its number is not 0; a text is taken
// as it stands. `defaultCalcPath` is what CalcPath holds when the store has none.
OptionValues read(const QString& defaultCalcPath);

// Writes all twenty values as text. A store that cannot be written raises AppError with
// the reason; the values in memory are not touched.
void write(const OptionValues& options);

} // namespace OptionsStore
