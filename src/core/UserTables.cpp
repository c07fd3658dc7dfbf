#include "core/UserTables.h"

#include "core/BankNotes.h"
#include "core/Tables.h"
#include "platform/os/AppError.h"
#include "platform/os/FileReplace.h"
#include "platform/store/PresenceLock.h"
#include "platform/store/Table.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <filesystem>
#include <optional>
#include <system_error>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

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

// A start that finds another one preparing the folder waits this long for it at most.
constexpr LockRetry PrepareWait{100, 100};

struct Paths {
    QDir folder;
    QString bank;
    QString shipped;
    explicit Paths(const DataFolders::Layout& layout)
        : folder(layout.tables), bank(folder.filePath(Tables::QuestionBankFile)),
          shipped(QDir(layout.shipped).filePath(Tables::QuestionBankFile)) {}
    // What the last start that brought the bank up to date saw of the shipped bank.
    QString stamp() const { return bank + QStringLiteral(".shipped"); }
    QString backup(int version) const { return bank + QStringLiteral(".v%1").arg(version); }
};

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

void makePrivate(const Paths& paths) {
    for (const QString& file :
         {Tables::QuestionBankFile, Tables::CurrentExamFile, Tables::UserSetFile})
        QFile::setPermissions(paths.folder.filePath(file), PrivateFile);
}

// Which file the shipped bank is: a package upgrade puts a new one in its place.
QByteArray identityOf(const QString& shipped) {
    const QFileInfo info(shipped);
    QByteArray identity = QByteArray::number(info.size()) + ' ' +
                          QByteArray::number(info.lastModified().toMSecsSinceEpoch());
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::stat(QFile::encodeName(shipped).constData(), &status) == 0)
        identity += ' ' + QByteArray::number(qulonglong(status.st_dev)) + ' ' +
                    QByteArray::number(qulonglong(status.st_ino)) + ' ' +
                    QByteArray::number(qlonglong(status.st_mtim.tv_nsec));
#endif
    return identity + '\n';
}

QByteArray bytesOf(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.read(256) : QByteArray();
}

// Up to date without opening anything: every table is there and the shipped bank is the one
// the last start compared the candidate's with. Opening either derives the tables' key, the
// largest part of a start.
bool upToDate(const Paths& paths) {
    for (const QString& file :
         {Tables::QuestionBankFile, Tables::CurrentExamFile, Tables::UserSetFile})
        if (!QFileInfo::exists(paths.folder.filePath(file)))
            return false;
    return QFileInfo::exists(paths.shipped) && bytesOf(paths.stamp()) == identityOf(paths.shipped);
}

void writeStamp(const Paths& paths) {
    QString error;
    // Without it the next start only compares the versions again.
    FileReplace::writeWhole(paths.stamp(), identityOf(paths.shipped), &error);
}

// The new bank is written beside the old one under a name of this process's own and renamed
// over it once it is complete, so that a crash leaves the old bank or the new one, never a
// part of it.
QString copyBeside(const Paths& paths) {
    const QString temporary =
        paths.bank + QStringLiteral(".new-%1").arg(QCoreApplication::applicationPid());
    QFile::remove(temporary);
    QFile source(paths.shipped);
    if (!source.copy(temporary))
        throw AppError(tr("The question bank %1 cannot be copied into %2: %3.")
                           .arg(shown(paths.shipped), shown(paths.folder.absolutePath()),
                                source.errorString()));
    // The shipped file belongs to the system and may be read-only; the copy is the candidate's.
    QFile::setPermissions(temporary, PrivateFile);
    return temporary;
}

// Banks half-written by starts that were killed; called under the folder's lock, so no other
// start is writing one.
void removeLeftovers(const Paths& paths) {
    const QString prefix = QFileInfo(paths.bank).fileName() + QStringLiteral(".new");
    for (const QString& name : paths.folder.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden))
        QFile::remove(paths.folder.filePath(name));
}

// The previous banks kept beside the candidate's, newest first.
QStringList backups(const Paths& paths) {
    static const QRegularExpression versioned(QStringLiteral("\\.v(\\d+)$"));
    QList<std::pair<int, QString>> found;
    const QString name = QFileInfo(paths.bank).fileName();
    for (const QString& file :
         paths.folder.entryList({name + QStringLiteral(".v*")}, QDir::Files)) {
        const auto match = versioned.match(file);
        if (match.hasMatch() && file.size() == name.size() + match.capturedLength())
            found.append({match.captured(1).toInt(), paths.folder.filePath(file)});
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList newestFirst;
    for (const auto& [version, path] : found)
        newestFirst.append(path);
    return newestFirst;
}

// Keeps the bank about to be replaced as "<bank>.v<version>": a link to the same file where
// the file system allows, so that it costs nothing and the replacement leaves it whole.
QString keepBackup(const Paths& paths, int version) {
    const QString backup = paths.backup(version);
    QFile::remove(backup);
    std::error_code error;
    std::filesystem::create_hard_link(std::filesystem::path(paths.bank.toStdU16String()),
                                      std::filesystem::path(backup.toStdU16String()), error);
    if (error && !QFile::copy(paths.bank, backup))
        throw AppError(tr("Your question bank %1 cannot be kept as %2 before it is replaced.")
                           .arg(shown(paths.bank), shown(backup)));
    return backup;
}

QString setAside(const QString& file) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = file + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = file + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(file, aside))
        throw AppError(tr("The damaged table file %1 cannot be set aside as %2.")
                           .arg(shown(file), shown(aside)));
    // A journal belongs to its file: SQLite finds it by the file's name.
    for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal")})
        if (QFileInfo::exists(file + suffix))
            QFile::rename(file + suffix, aside + suffix);
    QFile::remove(PresenceLock::lockPathOf(file));
    return aside;
}

QString notesCount(int notes) {
    return notes == 1 ? tr("1 note") : tr("%1 notes").arg(notes);
}

QString removedNews(const Paths& paths, int setAside, const QString& backup) {
    return (setAside == 1 ? tr("1 of your notes belonged to an item that is no longer in the "
                               "question bank.")
                          : tr("%1 of your notes belonged to items that are no longer in the "
                               "question bank.")
                                .arg(setAside)) +
           u' ' +
           tr("They are kept in your bank %1, as notes of removed items, and your previous bank "
              "is kept as %2.")
               .arg(shown(paths.bank), shown(backup));
}

// Rebuilds the bank from the shipped one with the notes of the bank being replaced.
BankNotes::Carried rebuild(const Paths& paths, const BankNotes::Notes& notes) {
    const QString temporary = copyBeside(paths);
    try {
        const BankNotes::Carried carried = BankNotes::carryOver(notes, temporary);
        BankNotes::replace(temporary, paths.bank);
        return carried;
    } catch (...) {
        QFile::remove(temporary);
        QFile::remove(temporary + QStringLiteral("-journal"));
        throw;
    }
}

QString repairBank(const Paths& paths) {
    if (!QFileInfo::exists(paths.shipped))
        throw AppError(tr("Your question bank %1 is damaged, and the question bank %2 that comes "
                          "with the program is missing, so no new one can be made.")
                           .arg(shown(paths.bank), shown(paths.shipped)));
    const QString aside = setAside(paths.bank);
    BankNotes::Notes notes = BankNotes::salvage(aside);
    const int fromDamaged = notes.count();
    int fromBackup = 0;
    QString backupUsed;
    for (const QString& backup : backups(paths)) {
        try {
            const BankNotes::Notes older = BankNotes::read(backup);
            for (auto item = older.byItem.cbegin(); item != older.byItem.cend(); ++item) {
                if (notes.byItem.contains(item.key()))
                    continue;
                notes.byItem.insert(item.key(), *item);
                fromBackup += !item->note.isEmpty();
            }
            notes.removed = older.removed;
            notes.version = older.version;
            backupUsed = backup;
            break;
        } catch (const AppError&) {
            continue; // an older backup may still read
        }
    }
    rebuild(paths, notes);
    QString news = tr("Your question bank %1 was damaged. It has been set aside as %2, and a new "
                      "bank has been made from the one that comes with the program; your own "
                      "items and the current exam are as they were.")
                       .arg(shown(paths.bank), shown(aside));
    if (fromDamaged + fromBackup == 0)
        news += u' ' + tr("None of your notes could be read from it.");
    else if (fromBackup == 0)
        news += u' ' + tr("%1 read from it were carried over.").arg(notesCount(fromDamaged));
    else
        news += u' ' + tr("%1 were carried over: %2 read from it, %3 from your previous bank %4.")
                           .arg(notesCount(fromDamaged + fromBackup))
                           .arg(fromDamaged)
                           .arg(fromBackup)
                           .arg(shown(backupUsed));
    return news;
}

QString repairTable(const QString& file) {
    const QString aside = setAside(file);
    createEmpty(QFileInfo(file).absolutePath());
    QFile::setPermissions(file, PrivateFile);
    if (QFileInfo(file).fileName() == Tables::UserSetFile)
        return tr("The file of your own items %1 was damaged. It has been set aside as %2, where "
                  "its items may still be recovered, and an empty set of own items has been made "
                  "in its place.")
            .arg(shown(file), shown(aside));
    return tr("The current exam file %1 was damaged. It has been set aside as %2, and an empty "
              "one has been made in its place.")
        .arg(shown(file), shown(aside));
}

// Holds the candidate's folder for one start's preparation or repair.
class FolderLock {
public:
    explicit FolderLock(const Paths& paths)
        : m_lock(paths.folder.filePath(QStringLiteral("tarnwick-prepare"))) {
        if (!m_lock.acquire(PresenceLock::Kind::Alone, PrepareWait))
            throw AppError(tr("Another copy of the program is still preparing the folder %1. "
                              "Wait a moment and start the program again.")
                               .arg(shown(paths.folder.absolutePath())));
    }

private:
    PresenceLock m_lock;
};

bool damaged(const TableDefinition& definition, const QString& path) {
    try {
        Session session(Tables::SessionName);
        session.addPassword(Tables::Password);
        Table table(session, definition);
        table.setFilePath(path);
        table.open();
        table.checkEveryPage();
        table.close();
    } catch (const AppError& error) {
        return error.cause() == AppError::Cause::Damaged;
    }
    return false;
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

Outcome prepare(const DataFolders::Layout& layout) {
    if (layout.mode == DataFolders::Mode::Portable)
        return {};
    makeFolder(layout.tables);
    const Paths paths(layout);
    if (upToDate(paths)) {
        makePrivate(paths);
        return {};
    }
    const FolderLock lock(paths);
    removeLeftovers(paths);
    Outcome outcome;
    bool current = true;
    if (!QFileInfo::exists(paths.bank)) {
        if (!QFileInfo::exists(paths.shipped))
            throw AppError(tr("The question bank %1 that comes with the program is missing, so "
                              "there is no bank to copy into %2.")
                               .arg(shown(paths.shipped), shown(layout.tables)));
        const QString temporary = copyBeside(paths);
        BankNotes::replace(temporary, paths.bank);
        outcome.step = BankStep::Copied;
    } else if (QFileInfo::exists(paths.shipped)) {
        const int shippedVersion = BankNotes::version(paths.shipped, BankNotes::Access::ReadOnly);
        std::optional<BankNotes::Notes> notes;
        try {
            // Replaced under a copy that has it open, the bank would take that copy's notes
            // into the old file: the upgrade waits for a start with no other copy running.
            if (BankNotes::version(paths.bank) < shippedVersion) {
                current = false;
                if (!PresenceLock::inUseElsewhere(paths.bank))
                    notes = BankNotes::read(paths.bank);
            }
        } catch (const AppError& error) {
            if (error.cause() != AppError::Cause::Damaged)
                throw AppError(tr("The question bank %1 could not be brought up to the version "
                                  "that comes with the program; it was left as it is. %2")
                                   .arg(shown(paths.bank), error.text()));
            if (PresenceLock::inUseElsewhere(paths.bank))
                throw;
            outcome.news.append(repairBank(paths));
            outcome.step = BankStep::Repaired;
            current = true;
        }
        if (notes) {
            try {
                const QString backup = keepBackup(paths, notes->version);
                const BankNotes::Carried carried = rebuild(paths, *notes);
                // The backup of the one before is no longer needed once this one is in place.
                for (const QString& older : backups(paths))
                    if (older != backup)
                        QFile::remove(older);
                if (carried.setAside > 0)
                    outcome.news.append(removedNews(paths, carried.setAside, backup));
            } catch (const AppError& error) {
                throw AppError(tr("The question bank %1 could not be brought up to the version "
                                  "that comes with the program; it was left as it is. %2")
                                   .arg(shown(paths.bank), error.text()));
            }
            outcome.step = BankStep::Upgraded;
            current = true;
        }
    }
    createEmpty(layout.tables);
    makePrivate(paths);
    if (current && QFileInfo::exists(paths.shipped))
        writeStamp(paths);
    return outcome;
}

QStringList repairDamaged(const DataFolders::Layout& layout) {
    if (layout.mode == DataFolders::Mode::Portable)
        return {};
    const Paths paths(layout);
    const QList<TableDefinition> tables = {Tables::questionBank(), Tables::currentExam(),
                                           Tables::userSet()};
    QList<TableDefinition> found;
    for (const TableDefinition& definition : tables)
        if (damaged(definition, paths.folder.filePath(definition.fileName)))
            found.append(definition);
    if (found.isEmpty())
        return {};
    const FolderLock lock(paths);
    QStringList news;
    bool bankRenewed = false;
    for (const TableDefinition& definition : found) {
        const QString file = paths.folder.filePath(definition.fileName);
        // Another copy may have repaired it meanwhile, or have it open: left to a later start.
        if (PresenceLock::inUseElsewhere(file) || !damaged(definition, file))
            continue;
        removeLeftovers(paths);
        const bool bank = definition.fileName == Tables::QuestionBankFile;
        news.append(bank ? repairBank(paths) : repairTable(file));
        bankRenewed = bankRenewed || bank;
    }
    // The new bank is a copy of the shipped one.
    if (bankRenewed)
        writeStamp(paths);
    return news;
}

} // namespace UserTables
