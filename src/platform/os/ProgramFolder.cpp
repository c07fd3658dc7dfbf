/*
 * Uses the folder a test has set when there is one, else the folder Qt reports for the running
 * program; makeCurrent changes to whichever of the two applies.
 */
#include "platform/os/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& overridePath() {
    static QString folder;
    return folder;
}
} // namespace

namespace ProgramFolder {

QString path() {
    return overridePath().isEmpty() ? QCoreApplication::applicationDirPath() : overridePath();
}

void setPathForTesting(const QString& folder) {
    overridePath() = folder;
}

bool makeCurrent() {
    return QDir::setCurrent(path());
}

} // namespace ProgramFolder
