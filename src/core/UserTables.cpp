#include "core/UserTables.h"

#include "core/BankNotes.h"
#include "core/Tables.h"
#include "platform/os/AppError.h"
#include "platform/store/PresenceLock.h"
#include "platform/store/Table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

namespace UserTables {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("UserTables", text);
}

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The candidate's folder and tables are theirs alone, whatever the umask, and also when an
// earlier version made them open to others: the key of the files is the same in every copy of
// the program, so the permissions are what keeps other local users out.
constexpr QFile::Permissions PrivateFolder = QFile::ReadOwner | QFile::WriteOwner |
                                             QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
                                             QFile::ExeUser;
constexpr QFile::Permissions PrivateFile =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

void makeFolder(const QString& folder) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder.toStdU16String()), error);
    if (error)
        throw AppError(tr("The folder %1 for your tables cannot be created: %2.")
                           .arg(shown(folder), QString::fromStdString(error.message())));
    if (!QFileInfo(folder).isDir())
        throw AppError(tr("The folder %1 for your tables cannot be created: a file of that "
                          "name is in the way.")
                           .arg(shown(folder)));
    QFile::setPermissions(folder, PrivateFolder);
    // Access rights alone do not tell (a read-only mount, a full disk): try it.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-test-XXXXXX")));
    if (!probe.open() || probe.write("x", 1) != 1 || !probe.flush())
        throw AppError(tr("The folder %1 for your tables cannot be written: %2.")
                           .arg(shown(folder), probe.errorString()));
}

// The new bank is written beside the old one and renamed over it once it is complete, so that
// a crash leaves the old bank or the new one, never a part of it.
QString copyBeside(const QString& shipped, const QString& bank) {
    const QString temporary = bank + QStringLiteral(".new");
    QFile::remove(temporary); // left by a start that was killed
    QFile::remove(temporary + QStringLiteral("-journal"));
    QFile source(shipped);
    if (!source.copy(temporary))
        throw AppError(
            tr("The question bank %1 cannot be copied into %2: %3.")
                .arg(shown(shipped), shown(QFileInfo(bank).absolutePath()), source.errorString()));
    // The shipped file belongs to the system and may be read-only; the copy is the candidate's.
    QFile::setPermissions(temporary, PrivateFile);
    return temporary;
}

} // namespace

QStringList createEmpty(const QString& folder) {
    QStringList created;
    const QDir dir(folder);
    for (const auto& definition : {Tables::currentExam(), Tables::userSet()}) {
        const QString path = dir.filePath(definition.fileName);
        if (QFileInfo::exists(path))
            continue;
        Table::createFile(path, definition, Tables::Password);
        created.append(path);
    }
    return created;
}

BankStep prepare(const DataFolders::Layout& layout) {
    if (layout.mode == DataFolders::Mode::Portable)
        return BankStep::None;
    makeFolder(layout.tables);
    const QString bank = QDir(layout.tables).filePath(Tables::QuestionBankFile);
    const QString shipped = QDir(layout.shipped).filePath(Tables::QuestionBankFile);
    BankStep step = BankStep::None;
    if (!QFileInfo::exists(bank)) {
        if (!QFileInfo::exists(shipped))
            throw AppError(tr("The question bank %1 that comes with the program is missing, so "
                              "there is no bank to copy into %2.")
                               .arg(shown(shipped), shown(layout.tables)));
        BankNotes::replace(copyBeside(shipped, bank), bank);
        step = BankStep::Copied;
    } else if (QFileInfo::exists(shipped)) {
        const int shippedVersion = BankNotes::version(shipped);
        QString temporary;
        try {
            // Replaced under a copy that has it open, the bank would take that copy's notes
            // into the old file: the upgrade waits for a start with no other copy running.
            if (BankNotes::version(bank) < shippedVersion && !PresenceLock::inUseElsewhere(bank)) {
                temporary = copyBeside(shipped, bank);
                BankNotes::carryOver(bank, temporary);
            }
        } catch (const AppError& error) {
            if (!temporary.isEmpty())
                QFile::remove(temporary);
            throw AppError(tr("The question bank %1 could not be brought up to the version that "
                              "comes with the program; it was left as it is. %2")
                               .arg(shown(bank), error.text()));
        }
        if (!temporary.isEmpty()) {
            BankNotes::replace(temporary, bank);
            step = BankStep::Upgraded;
        }
    }
    createEmpty(layout.tables);
    for (const QString& file :
         {Tables::QuestionBankFile, Tables::CurrentExamFile, Tables::UserSetFile})
        QFile::setPermissions(QDir(layout.tables).filePath(file), PrivateFile);
    return step;
}

} // namespace UserTables
