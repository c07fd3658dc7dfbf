#pragma once

#include <QString>

// Replacing a file as a whole: the new content is written beside it, made durable, and renamed
// over it in one step, so that a reader, or a crash, finds the old file or the new one, never a
// part of either and never none.
namespace FileReplace {

// Writes the file's content through to the disk. False, with the reason, on failure.
bool sync(const QString& path, QString* error);
// Renames `from` to `to`, replacing an existing `to` in one step, and makes the rename durable.
// False, with the reason, on failure; `to` is then left as it was.
bool replace(const QString& from, const QString& to, QString* error);
// Writes `content` as the whole of the file at `path`: written beside it, made durable and
// renamed over it, so a failure part way leaves the old file (or none) and no part of the new.
// A device or pipe at that path is written directly. False, with the reason, on failure.
bool writeWhole(const QString& path, const QByteArray& content, QString* error);

} // namespace FileReplace
