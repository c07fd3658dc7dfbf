#include "platform/os/DataFolders.h"

#include "platform/os/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The file that makes a folder a bank's folder; the other two tables can be created anew.
const QString BankFile = QStringLiteral("halvard.DAT");

DataFolders::Layout& chosen() {
    static DataFolders::Layout layout;
    return layout;
}

bool holdsBank(const QString& folder) {
    return QFileInfo(QDir(folder).filePath(BankFile)).isFile();
}

} // namespace

namespace DataFolders {

QString installedDataFolder(const QString& programFolder) {
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/tarnwick"));
}

QString userDataFolder() {
#ifdef Q_OS_WIN
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Tarnwick");
#else
    // A relative XDG_DATA_HOME is invalid and is ignored, as the base-directory rules say.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/Tarnwick"));
#endif
}

Layout choose(const QString& programFolder, const QString& userFolder) {
    Layout layout;
    if (holdsBank(programFolder) && QFileInfo(programFolder).isWritable()) {
        layout.mode = Mode::Portable;
        layout.tables = layout.pictures = layout.shipped = programFolder;
        return layout;
    }
    layout.mode = Mode::Installed;
    layout.tables = userFolder;
    const QString installed = installedDataFolder(programFolder);
    // A read-only copy with its data beside the program (Windows, a locked-down folder) ships
    // from its own folder.
    layout.pictures = layout.shipped =
        !holdsBank(installed) && holdsBank(programFolder) ? programFolder : installed;
    return layout;
}

const Layout& current() {
    return chosen();
}

void setCurrent(const Layout& layout) {
    chosen() = layout;
}

QString tablesFolder() {
    return chosen().tables;
}

QString picturesFolder() {
    return chosen().pictures.isEmpty() ? ProgramFolder::path() : chosen().pictures;
}

} // namespace DataFolders
