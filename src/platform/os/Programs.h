#pragma once

#include <QString>

// Starting other programs, and the few facts about program files that the options need.
namespace Programs {

// Whether the file name's extension, from the last dot, keeps ".EXE" in its first four
// characters whatever their case: "calc.exe", "CALC.Exe" and "calc.exe2" pass.
bool HasExeExtension(const QString& path);
// A file this system can run: the ".exe" rule, or on Linux a regular file with the execute
// permission. A folder is none, whatever its name.
bool IsExecutableFile(const QString& path);
// The file-name pattern of programs in a file dialog: "*.exe" on Windows, any name elsewhere
// (there the execute permission tells).
QString ProgramNamePattern();

// The calculator a first run offers: on Windows Calc.exe in the Windows folder; elsewhere the
// first desktop calculator on the PATH, else none (empty).
QString DefaultCalculatorPath();

// Starts `program` with no arguments, in the caller's folder and environment, and returns
// at once: nothing waits for it or watches it. Gives 0, or the system's error number when
// it could not be started.
int StartDetached(const QString& program);

// The desktop icon name and the picture file of a program, from its desktop entry, when
// the system has one; empty otherwise.
QString DesktopIconOf(const QString& program);

} // namespace Programs
