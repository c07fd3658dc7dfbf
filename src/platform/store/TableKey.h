#pragma once

#include <QByteArray>
#include <QString>

// How the table files are keyed. SQLCipher would derive the key from the password with
// PBKDF2 on every open, which costs more than the rest of an exam start; instead the key
// is derived once per process, with SQLCipher's own PBKDF2 parameters and one fixed salt,
// and every file is opened with that raw key. Since SQLCipher stores the salt in the
// file's first 16 bytes, the stock sqlcipher shell still opens the files with the password
// (and the page size below).
namespace TableKey {

// Cipher page size of the files: of those the benchmark compares, the fastest for writing
// large exams without slowing a small exam start.
inline constexpr int PageSize = 16384;
// The first 16 bytes of every file of the current format.
QByteArray salt();
// SQLCipher's raw key form x'<key hex><salt hex>' for the password; derived on first use
// and kept for the rest of the process.
QByteArray rawKey(const QString& password);
// Whether the file starts with the salt; cheap, it reads 16 bytes.
bool hasCurrentSalt(const QString& path);
// How many keys this process has derived so far: tests check that opening does not derive.
int derivationCount();

} // namespace TableKey
