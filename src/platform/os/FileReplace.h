#pragma once

#include <QString>

namespace FileReplace {

// Puts `source` in the place of `target` in one step, so that `target` is at every moment
// either the old file or the complete new one. The rename itself is made durable. Returns
// an empty string on success, otherwise the system's reason.
QString replace(const QString& source, const QString& target);

} // namespace FileReplace
