#pragma once

#include <QString>

// Where the program's data lies. Portable: the program's own folder holds the three table files
// and the pictures, and the candidate may write there (the build folder, a copy on a stick).
// Installed: the program's folder belongs to the system; the bank and the pictures that come
// with the program are read from its data folder, and the candidate's tables live in a folder
// of the candidate's own, where they outlive upgrades and removal of the program.
namespace DataFolders {

enum class Mode { Portable, Installed };

struct Layout {
    Mode mode = Mode::Portable;
    // The folder of the three table files; empty: the current directory.
    QString tables;
    // The folder of the exhibit pictures, the diagram and the logo; empty: the program's folder.
    QString pictures;
    // The folder of the bank that comes with the program (in portable mode the tables folder).
    QString shipped;
};

// The data folder of an installed program: <prefix>/share/tarnwick beside <prefix>/bin.
QString installedDataFolder(const QString& programFolder);
// The candidate's own folder: $XDG_DATA_HOME/Tarnwick, else ~/.local/share/Tarnwick; on Windows
// the per-user application-data folder.
QString userDataFolder();

// Portable when the program's folder holds the bank and may be written; otherwise installed,
// with the bank and pictures of the installed data folder if it holds a bank, else those of the
// program's folder.
Layout choose(const QString& programFolder, const QString& userFolder);

// The layout chosen at start-up. Until one is set: the tables in the current directory, the
// pictures in the program's folder, as in a portable program.
const Layout& current();
void setCurrent(const Layout& layout);

// The folders of current().
QString tablesFolder();
QString picturesFolder();

} // namespace DataFolders
