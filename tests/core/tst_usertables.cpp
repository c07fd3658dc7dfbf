/*
 * Tests that drive UserTables::prepare and UserTables::repairDamaged against a temporary layout
 * with a shipped folder and a user tables folder. Each test writes a shipped bank with a version
 * through ship, runs prepare once or more, and then checks the BankStep it reports, the bytes of
 * the user files, the notes carried over, the backups and damaged files set aside, the
 * permissions, and the error texts. The only state the tests share is m_layout, which init points
 * at a fresh numbered root before each test. bytesOf, OpenTable and saveNote read and write the
 * user tables the way a running program would.
 */
#include "bank/BankFile.h"
#include "core/BankNotes.h"
#include "core/Fields.h"
#include "core/Tables.h"
#include "core/UserTables.h"
#include "platform/os/AppError.h"
#include "platform/store/Table.h"
#include "support/ErrorOf.h"
#include "support/ReadOnlyMount.h"
#include "support/TestBank.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#endif

using DataFolders::Mode;
using UserTables::BankStep;

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file fails a
// comparison against a non-empty snapshot instead of raising an error.
QByteArray bytesOf(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Opens a table file as the program does, with the password registered.
struct OpenTable {
    // Each OpenTable has its own session and registers the password itself, so it stands for a
    // separate copy of the program. The tests put it in a block so that the handle is gone before
    // the step that expects no other handle.
    Session session{Tables::SessionName};
    std::unique_ptr<Table> table;
    OpenTable(const TableDefinition& definition, const QString& path) {
        session.addPassword(Tables::Password);
        table = std::make_unique<Table>(session, definition);
        table->setFilePath(path);
        table->open();
    }
};

// Opens a separate handle, finds the record whose key is id, and posts the new UMemo; the handle
// is dropped on return. A failing QVERIFY here records the failure but returns only from this
// helper.
void saveNote(const QString& bank, qint64 id, const QString& note) {
    OpenTable t(Tables::questionBank(), bank);
    QVERIFY(t.table->findKey(id));
    t.table->edit();
    t.table->setText(Field::UMemo, note);
    t.table->post();
}

} // namespace

// m_dir lives as long as the test object, so all tests share one temporary directory and init
// keeps them apart by subfolder.
class UserTablesTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Set anew by init for each test function and each data row.
    DataFolders::Layout m_layout;

    // The shipped bank lives in the shipped folder; user() gives the path of a file in the user
    // tables folder.
    QString shippedBank() const {
        return QDir(m_layout.shipped).filePath(Tables::QuestionBankFile);
    }
    QString user(const QString& file) const { return QDir(m_layout.tables).filePath(file); }

    // Writing again overwrites the shipped bank, which is how a test stages a newer or older
    // release.
    void ship(const QVector<BankItem>& items, int version) {
        BankFile::write(items, shippedBank(), version);
    }

private slots:
    void init() {
        // The static counter gives every run its own root, for example "<tmp>/1" and then
        // "<tmp>/2", because m_dir is never recreated and earlier tables would otherwise still be
        // there.
        static int run = 0;
        const QString root = m_dir.filePath(QString::number(++run));
        m_layout = {Mode::Installed, root + QStringLiteral("/home/.local/share/Tarnwick"),
                    root + QStringLiteral("/usr/share/tarnwick"),
                    root + QStringLiteral("/usr/share/tarnwick")};
        // Only the shipped folder is created; the user tables folder is left for prepare to make.
        QVERIFY(QDir().mkpath(m_layout.shipped));
    }

    void firstRunCreatesTheThreeTables() {
        const QVector<BankItem> items = TestBank::items(6, {1, 2});
        ship(items, 3);
        // No user bank exists yet, so the step is Copied, and the exam and user set files are
        // created beside it.
        QCOMPARE(UserTables::prepare(m_layout).step, BankStep::Copied);
        QCOMPARE(BankFile::read(user(Tables::QuestionBankFile)), items);
        // The copy records the shipped version, 3, which later starts compare against.
        QCOMPARE(BankNotes::version(user(Tables::QuestionBankFile)), 3);
        for (const auto& definition : {Tables::currentExam(), Tables::userSet()}) {
            OpenTable t(definition, user(definition.fileName));
            QVERIFY(t.table->isEmpty());
        }
        // The copy is the candidate's to write, whatever the shipped file allows.
        QFile::setPermissions(shippedBank(), QFile::ReadOwner | QFile::ReadOther);
        // The note can be saved although the shipped file is now read-only, which shows the copy
        // does not inherit those permissions.
        saveNote(user(Tables::QuestionBankFile), 2, QStringLiteral("mine"));

        // The next start finds everything in place and changes nothing.
        const QByteArray bank = bytesOf(user(Tables::QuestionBankFile));
        // Same version and every file present: step None, and the bank, with its note, stays byte
        // for byte the same.
        QCOMPARE(UserTables::prepare(m_layout).step, BankStep::None);
        QCOMPARE(bytesOf(user(Tables::QuestionBankFile)), bank);
        // No ".new" file may stay beside the bank after a start.
        QVERIFY(!QFileInfo::exists(user(Tables::QuestionBankFile) + QStringLiteral(".new")));
    }

    // The folder and the tables are the candidate's alone whatever the umask; a folder an
    // earlier version left open to others is closed on the next start.
    void privateFolderAndFiles() {
#ifdef Q_OS_UNIX
        ship(TestBank::items(3, {1}), 1);
        // With umask 0 nothing masks the mode of new files, so the 0700 and 0600 checked below
        // must come from prepare itself.
        const mode_t umaskBefore = ::umask(0);
        UserTables::prepare(m_layout);
        // Returns only the permission bits; a failed stat gives 0777, which fails every comparison
        // below.
        const auto modeOf = [](const QString& path) {
            struct stat info {};
            return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777
                                                                           : 0777u;
        };
        const QStringList files = {user(Tables::QuestionBankFile), user(Tables::CurrentExamFile),
                                   user(Tables::UserSetFile)};
        QCOMPARE(modeOf(m_layout.tables), 0700u);
        for (const QString& file : files)
            QCOMPARE(modeOf(file), 0600u);
        ::chmod(QFile::encodeName(m_layout.tables).constData(), 0755);
        for (const QString& file : files)
            ::chmod(QFile::encodeName(file).constData(), 0644);
        UserTables::prepare(m_layout);
        ::umask(umaskBefore);
        QCOMPARE(modeOf(m_layout.tables), 0700u);
        for (const QString& file : files)
            QCOMPARE(modeOf(file), 0600u);
#else
        // Permission bits and umask are checked only on Unix.
        QSKIP("Unix permissions");
#endif
    }

    // A higher shipped version replaces the candidate's bank with every note kept by Q_ID; the
    // user set and the current exam stay byte for byte as they were.
    void upgradeKeepsNotesAndTheUserSet() {
        QVector<BankItem> items = TestBank::items(5, {1});
        ship(items, 1);
        QCOMPARE(UserTables::prepare(m_layout).step, BankStep::Copied);
        // Item 2 will survive the upgrade, while item 5 will be removed, so its note becomes a
        // removed note.
        saveNote(user(Tables::QuestionBankFile), 2, QStringLiteral("remember subnet masks"));
        saveNote(user(Tables::QuestionBankFile), 5, QStringLiteral("gone with its item"));
        {
            OpenTable users(Tables::userSet(), user(Tables::UserSetFile));
            // The user set is filled through its own handle, and the block ends it before the
            // snapshots and the upgrade.
            users.table->insert();
            users.table->setText(Field::QText, QStringLiteral("my own question"));
            users.table->setInteger(Field::QSect, 2);
            users.table->post();
        }
        const QByteArray userSet = bytesOf(user(Tables::UserSetFile));
        const QByteArray exam = bytesOf(user(Tables::CurrentExamFile));

        // Version 2 rewords item 2 (index 1), puts a source memo on item 3 (index 2) and drops
        // item 5, the last one.
        items[1].text = QStringLiteral("Reworded question two");
        items[2].memo = QStringLiteral("a note from the source, not the candidate's");
        items.removeLast();
        ship(items, 2);
        const UserTables::Outcome outcome = UserTables::prepare(m_layout);
        QCOMPARE(outcome.step, BankStep::Upgraded);
        const QString bank = user(Tables::QuestionBankFile);
        const QString backup = bank + QStringLiteral(".v1");
        // One note lost its item, so exactly one message is given. It names the renewed bank and
        // the backup, whose ".v1" suffix is the version being replaced.
        QCOMPARE(outcome.news,
                 QStringList(
                     QStringLiteral("1 of your notes belonged to an item that is no longer in the "
                                    "question bank. They are kept in your bank %1, as notes of "
                                    "removed items, and your previous bank is kept as %2.")
                         .arg(QDir::toNativeSeparators(bank), QDir::toNativeSeparators(backup))));
        // The entry expected for item 5, with the text it had and the candidate's note.
        const QVector<BankNotes::RemovedNote> removed = {
            {5, TestBank::item(5, 1, 5).text, QStringLiteral("gone with its item"), 1}};
        QCOMPARE(BankNotes::removedNotes(bank), removed);
        // The backup still holds the old bank; index 4 is item 5, with its note.
        QCOMPARE(BankFile::read(backup)[4].memo, QStringLiteral("gone with its item"));
        QCOMPARE(BankNotes::version(backup), 1);

        const QVector<BankItem> upgraded = BankFile::read(user(Tables::QuestionBankFile));
        // Five items minus the removed one leave 4, and each keeps the candidate's note by Q_ID
        // over the shipped memo.
        QCOMPARE(upgraded.size(), 4);
        QCOMPARE(upgraded[1].text, QStringLiteral("Reworded question two"));
        QCOMPARE(upgraded[1].memo, QStringLiteral("remember subnet masks"));
        QCOMPARE(upgraded[2].memo, QString()); // the candidate's empty note wins
        QCOMPARE(BankNotes::version(user(Tables::QuestionBankFile)), 2);
        QCOMPARE(bytesOf(user(Tables::UserSetFile)), userSet);
        QCOMPARE(bytesOf(user(Tables::CurrentExamFile)), exam);
        QVERIFY(!QFileInfo::exists(user(Tables::QuestionBankFile) + QStringLiteral(".new")));

        // The next upgrade keeps the removed notes, says nothing new, and keeps only the bank
        // it replaced.
        ship(items, 3);
        // Version 3 removes nothing new, so there is no message; the removed note stays recorded,
        // and ".v1" is replaced by ".v2", the bank this upgrade replaced.
        const UserTables::Outcome next = UserTables::prepare(m_layout);
        QCOMPARE(next.step, BankStep::Upgraded);
        QVERIFY(next.news.isEmpty());
        QCOMPARE(BankNotes::removedNotes(bank), removed);
        QVERIFY(!QFileInfo::exists(backup));
        QCOMPARE(BankNotes::version(bank + QStringLiteral(".v2")), 2);
    }

    // The user bank is installed at version 4; neither the same version with changed text nor an
    // older one may replace it.
    void noUpgradeWithoutAHigherVersion_data() {
        QTest::addColumn<int>("shippedVersion");
        QTest::newRow("same version, other content") << 4;
        QTest::newRow("older version") << 3;
    }
    void noUpgradeWithoutAHigherVersion() {
        QFETCH(int, shippedVersion);
        QVector<BankItem> items = TestBank::items(3, {1});
        ship(items, 4);
        QCOMPARE(UserTables::prepare(m_layout).step, BankStep::Copied);
        saveNote(user(Tables::QuestionBankFile), 1, QStringLiteral("kept"));
        const QByteArray bank = bytesOf(user(Tables::QuestionBankFile));
        items[0].text = QStringLiteral("changed");
        ship(items, shippedVersion);
        // Step None, and the candidate's bank, with the note on item 1, stays byte for byte the
        // same.
        QCOMPARE(UserTables::prepare(m_layout).step, BankStep::None);
        QCOMPARE(bytesOf(user(Tables::QuestionBankFile)), bank);
    }

    // A copy still running has the bank open and would save its notes into a replaced file:
    // the upgrade waits for a start with no other copy, and then keeps those notes too.
    void noUpgradeWhileAnotherCopyHasTheBankOpen() {
        const QVector<BankItem> items = TestBank::items(3, {1});
        ship(items, 1);
        QCOMPARE(UserTables::prepare(m_layout).step, BankStep::Copied);
        const QString bank = user(Tables::QuestionBankFile);
        ship(items, 2);
        {
            // While this handle is open, prepare must leave the bank as it is although version 2
            // is shipped.
            OpenTable running(Tables::questionBank(), bank);
            const QByteArray before = bytesOf(bank);
            QCOMPARE(UserTables::prepare(m_layout).step, BankStep::None);
            QCOMPARE(bytesOf(bank), before);
            // The running copy then saves a note on item 3 into the old bank, before its handle
            // goes away.
            QVERIFY(running.table->findKey(3));
            running.table->edit();
            running.table->setText(Field::UMemo, QStringLiteral("saved by the running copy"));
            running.table->post();
        }
        // Once the handle is gone, the upgrade runs and keeps that note at index 2, item 3.
        QCOMPARE(UserTables::prepare(m_layout).step, BankStep::Upgraded);
        QCOMPARE(BankNotes::version(bank), 2);
        QCOMPARE(BankFile::read(bank)[2].memo, QStringLiteral("saved by the running copy"));
    }

    // A damaged bank is set aside, never deleted, and a new one made from the shipped bank
    // with every note that can be read: from the damaged copy where its pages allow, else from
    // the previous bank. The current exam and the user set are not touched.
    void damagedBankIsSetAsideAndRenewed_data() {
        // Damage either at the start of the file or inside the records near its end.
        QTest::addColumn<bool>("firstPage");
        QTest::newRow("a page of records") << false;
        QTest::newRow("the first page") << true;
    }
    void damagedBankIsSetAsideAndRenewed() {
        QFETCH(bool, firstPage);
        // Long items, so that the records fill several pages.
        QVector<BankItem> items = TestBank::items(24, {1});
        // 3000 characters per explanation, each a letter chosen by id modulo 26 (id 1 gives 'b'),
        // so the records fill many bytes and differ from one another.
        for (BankItem& item : items)
            item.explanation = QString(3000, QLatin1Char('a' + int(item.id % 26)));
        ship(items, 1);
        UserTables::prepare(m_layout);
        const QString bank = user(Tables::QuestionBankFile);
        for (const BankItem& item : items)
            saveNote(bank, item.id, QStringLiteral("old note %1").arg(item.id));
        ship(items, 2); // the upgrade keeps these notes in bank.v1
        QCOMPARE(UserTables::prepare(m_layout).step, BankStep::Upgraded);
        for (const BankItem& item : items)
            saveNote(bank, item.id, QStringLiteral("new note %1").arg(item.id));
        const QByteArray userSet = bytesOf(user(Tables::UserSetFile));
        const QByteArray exam = bytesOf(user(Tables::CurrentExamFile));

        QByteArray damaged = bytesOf(bank);
        // The first row overwrites bytes 2000 to 2099 of the file; the second starts 2000 bytes
        // into the last 16384, so in a file of 100000 bytes it overwrites bytes 85616 to 85715.
        const qsizetype page = firstPage ? 0 : damaged.size() - 16384;
        damaged.replace(page + 2000, 100, QByteArray(100, 'x'));
        {
            QFile file(bank);
            // WriteOnly truncates, so the file becomes exactly the damaged bytes.
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }
        // The next start finds nothing to upgrade; the check after its first window finds the
        // damage.
        QCOMPARE(UserTables::prepare(m_layout).step, BankStep::None);
        // The repair reports one message for the one damaged file.
        const QStringList news = UserTables::repairDamaged(m_layout);
        QCOMPARE(news.size(), 1);

        const QStringList aside =
            QDir(m_layout.tables)
                .entryList({Tables::QuestionBankFile + QStringLiteral(".damaged-*")});
        QCOMPARE(aside.size(), 1);
        // The set-aside file matches ".damaged-*" and keeps the damaged bytes unchanged.
        QCOMPARE(bytesOf(user(aside[0])), damaged);
        QCOMPARE(BankNotes::version(bank), 2);
        const QVector<BankItem> renewed = BankFile::read(bank);
        QCOMPARE(renewed.size(), items.size());
        // Each renewed item carries either the note read from the damaged file or the one from the
        // backup.
        int fromDamaged = 0, fromBackup = 0;
        for (const BankItem& item : renewed) {
            fromDamaged += item.memo == QStringLiteral("new note %1").arg(item.id);
            fromBackup += item.memo == QStringLiteral("old note %1").arg(item.id);
        }
        QCOMPARE(fromDamaged + fromBackup, int(items.size())); // no note lost, none misplaced
        // Damage at the start leaves nothing readable in the damaged copy, so every note comes
        // from the backup; the other row keeps some from the damaged file.
        QCOMPARE(fromDamaged == 0, firstPage);
        QVERIFY(fromBackup > 0);
        QCOMPARE(news[0],
                 QStringLiteral("Your question bank %1 was damaged. It has been set aside as %2, "
                                "and a new bank has been made from the one that comes with the "
                                "program; your own items and the current exam are as they were. "
                                "24 notes were carried over: %3 read from it, %4 from your "
                                "previous bank %5.")
                     .arg(QDir::toNativeSeparators(bank), QDir::toNativeSeparators(user(aside[0])))
                     .arg(fromDamaged)
                     .arg(fromBackup)
                     .arg(QDir::toNativeSeparators(bank + QStringLiteral(".v1"))));
        QCOMPARE(bytesOf(user(Tables::UserSetFile)), userSet);
        QCOMPARE(bytesOf(user(Tables::CurrentExamFile)), exam);
        QVERIFY(UserTables::repairDamaged(m_layout).isEmpty()); // told once
    }

    // Found damaged while an upgrade is due, the bank is renewed at once, at the new version.
    void damagedBankFoundByTheUpgrade() {
        ship(TestBank::items(3, {1}), 1);
        UserTables::prepare(m_layout);
        const QString bank = user(Tables::QuestionBankFile);
        QFile file(bank);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Keeps the first 16 bytes and overwrites the rest of the file with 'x', so no record can
        // be read.
        const QByteArray damaged = file.read(16) + QByteArray(int(file.size()) - 16, 'x');
        file.seek(0);
        file.write(damaged);
        file.close();
        // A version 2 with 4 items is shipped, so this start finds both an upgrade due and the
        // damage.
        ship(TestBank::items(4, {1}), 2);
        const UserTables::Outcome outcome = UserTables::prepare(m_layout);
        // The step is Repaired rather than Upgraded, and the new bank has the 4 items at version
        // 2.
        QCOMPARE(outcome.step, BankStep::Repaired);
        QCOMPARE(outcome.news.size(), 1);
        QVERIFY2(
            outcome.news[0].endsWith(QStringLiteral("None of your notes could be read from it.")),
            qPrintable(outcome.news[0]));
        QCOMPARE(BankFile::read(bank).size(), 4);
        QCOMPARE(BankNotes::version(bank), 2);
        const QStringList aside =
            QDir(m_layout.tables)
                .entryList({Tables::QuestionBankFile + QStringLiteral(".damaged-*")});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(bytesOf(user(aside[0])), damaged);
        // The damage was already reported by prepare, so the later check has nothing to add.
        QVERIFY(UserTables::repairDamaged(m_layout).isEmpty());
    }

    // Each row gives a file and the message expected for it, with %1 for its path and %2 for where
    // it is set aside.
    void damagedExamOrUserSetIsRenewed_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("told");
        QTest::newRow("current exam")
            << Tables::CurrentExamFile
            << QStringLiteral("The current exam file %1 was damaged. It has been set aside as %2, "
                              "and an empty one has been made in its place.");
        QTest::newRow("user set")
            << Tables::UserSetFile
            << QStringLiteral("The file of your own items %1 was damaged. It has been set aside "
                              "as %2, where its items may still be recovered, and an empty set of "
                              "own items has been made in its place.");
    }
    void damagedExamOrUserSetIsRenewed() {
        QFETCH(QString, file);
        QFETCH(QString, told);
        ship(TestBank::items(3, {1}), 1);
        UserTables::prepare(m_layout);
        // The bank gets a note so that it can be shown to be untouched when another file is
        // repaired.
        saveNote(user(Tables::QuestionBankFile), 2, QStringLiteral("kept"));
        const QByteArray bank = bytesOf(user(Tables::QuestionBankFile));
        QByteArray damaged = bytesOf(user(file));
        // Zeroes 50 bytes starting at offset 100.
        damaged.replace(100, 50, QByteArray(50, '\0'));
        {
            QFile out(user(file));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(damaged);
        }
        const QStringList news = UserTables::repairDamaged(m_layout);
        const QStringList aside =
            QDir(m_layout.tables).entryList({file + QStringLiteral(".damaged-*")});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(news, QStringList(told.arg(QDir::toNativeSeparators(user(file)),
                                            QDir::toNativeSeparators(user(aside[0])))));
        QCOMPARE(bytesOf(user(aside[0])), damaged);
        // The renewed file is opened with its own definition and must hold no records.
        OpenTable renewed(file == Tables::UserSetFile ? Tables::userSet() : Tables::currentExam(),
                          user(file));
        QVERIFY(renewed.table->isEmpty());
        QCOMPARE(bytesOf(user(Tables::QuestionBankFile)), bank);
    }

    // Two starts at once while an upgrade is due (a double click on the menu entry): one
    // upgrades, the other waits for it; neither fails and nothing half-made stays.
    void twoStartsDuringAnUpgrade() {
        ship(TestBank::items(6, {1}), 1);
        UserTables::prepare(m_layout);
        const QString bank = user(Tables::QuestionBankFile);
        saveNote(bank, 3, QStringLiteral("through every upgrade"));
        // Eight rounds, versions 2 to 9, each with two starts racing for the same upgrade.
        for (int version = 2; version <= 9; ++version) {
            ship(TestBank::items(6, {1}), version);
            QString errors[2];
            QThread* starts[2];
            for (int i = 0; i < 2; ++i) {
                // errors is captured by reference and i by value, so each thread writes only its
                // own slot.
                starts[i] = QThread::create([&, i] {
                    try {
                        UserTables::prepare(m_layout);
                    } catch (const AppError& error) {
                        errors[i] = error.text();
                    }
                });
                starts[i]->start();
            }
            // Both threads are waited for before the checks, and deleted afterwards.
            for (QThread* start : starts) {
                start->wait();
                delete start;
            }
            QCOMPARE(errors[0], QString());
            QCOMPARE(errors[1], QString());
            // After each round the bank is at that round's version, the note on item 3 (index 2)
            // has survived, and no ".new*" file is left.
            QCOMPARE(BankNotes::version(bank), version);
            QCOMPARE(BankFile::read(bank)[2].memo, QStringLiteral("through every upgrade"));
            QCOMPARE(QDir(m_layout.tables)
                         .entryList({Tables::QuestionBankFile + QStringLiteral(".new*")}),
                     QStringList());
        }
    }

    // The shipped bank belongs to the system: the program reads it, also as root, and writes
    // nothing to it or beside it, not even a lock file.
    void shippedFilesAreOnlyRead() {
#ifdef Q_OS_LINUX
        ship(TestBank::items(3, {1}), 1);
        // Non-blocking, so the read in changes returns -1 when no events are queued, which ends
        // its loop.
        const int watch = ::inotify_init1(IN_NONBLOCK);
        QVERIFY(watch >= 0);
        // Watches creation, change, attribute change, deletion and moves in the shipped folder.
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(m_layout.shipped).constData(),
                                    IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE |
                                        IN_MOVED_FROM | IN_MOVED_TO) >= 0);
        const auto changes = [&] {
            QStringList names;
            alignas(inotify_event) char buffer[4096];
            ssize_t length;
            // Each event is a fixed inotify_event header followed by len bytes of name, so at
            // moves on by both.
            while ((length = ::read(watch, buffer, sizeof buffer)) > 0)
                for (char* at = buffer; at < buffer + length;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(at);
                    names.append(QString::fromLocal8Bit(event->len ? event->name : ""));
                    at += sizeof(inotify_event) + event->len;
                }
            return names;
        };
        QCOMPARE(UserTables::prepare(m_layout).step, BankStep::Copied);
        QCOMPARE(changes(), QStringList());
        ship(TestBank::items(4, {1}), 2);
        // Shipping version 2 is itself a write; this call drains those events so that the next
        // check sees only prepare's.
        changes();
        QCOMPARE(UserTables::prepare(m_layout).step, BankStep::Upgraded);
        // The last start runs without this file beside the user bank; whatever it reads, the
        // shipped folder must still show no event.
        QFile::remove(user(Tables::QuestionBankFile) + QStringLiteral(".shipped"));
        QCOMPARE(UserTables::prepare(m_layout).step, BankStep::None); // versions compared again
        QCOMPARE(changes(), QStringList());
        ::close(watch);
#else
        QSKIP("inotify");
#endif
    }

    void portableChangesNothing() {
        // All three paths point at the shipped folder; prepare reports None and creates nothing
        // there, and ship was never called, so the folder stays empty.
        DataFolders::Layout portable{Mode::Portable, m_layout.shipped, m_layout.shipped,
                                     m_layout.shipped};
        QCOMPARE(UserTables::prepare(portable).step, BankStep::None);
        QVERIFY(QDir(m_layout.shipped).isEmpty());
    }

    // The error names the folder or file and says why.
    void failures() {
        // A plain file stands where a folder would have to be, so creating "a-file/..." fails with
        // the system's "Not a directory".
        const QString blocker = m_dir.filePath(QStringLiteral("a-file"));
        QFile(blocker).open(QIODevice::WriteOnly);
        DataFolders::Layout blocked = m_layout;
        blocked.tables = blocker + QStringLiteral("/Tarnwick");
        ship(TestBank::items(2, {1}), 1);
        QCOMPARE(errorOf([&] { UserTables::prepare(blocked); }),
                 QStringLiteral("The folder %1 for your tables cannot be created: Not a directory.")
                     .arg(QDir::toNativeSeparators(blocked.tables)));

        // m_layout.tables has not been created in this test, so with the shipped bank gone there
        // is nothing to copy, and the message names both paths.
        QFile::remove(shippedBank());
        QCOMPARE(errorOf([&] { UserTables::prepare(m_layout); }),
                 QStringLiteral("The question bank %1 that comes with the program is missing, so "
                                "there is no bank to copy into %2.")
                     .arg(QDir::toNativeSeparators(shippedBank()),
                          QDir::toNativeSeparators(m_layout.tables)));
    }

    void folderNotWritable() {
        ship(TestBank::items(2, {1}), 1);
        const QString folder = m_dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        // Read and search only, for the owner.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        DataFolders::Layout locked = m_layout;
        locked.tables = folder;
        std::unique_ptr<ReadOnlyMount> mount;
        // When the folder is still writable, as for root, it is mounted read-only instead; without
        // such a mount the test is skipped.
        if (QFileInfo(folder).isWritable()) { // root: permissions do not stop it
            mount =
                std::make_unique<ReadOnlyMount>(folder, m_dir.filePath(QStringLiteral("mounted")));
            if (!mount->active())
                QSKIP("the folder is writable and no read-only mount can be made here");
            locked.tables = mount->target();
        }
        const QString error = errorOf([&] { UserTables::prepare(locked); });
        // Write permission is restored so that the temporary directory can be removed.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString expected = QStringLiteral("The folder %1 for your tables cannot be written: ")
                                     .arg(QDir::toNativeSeparators(locked.tables));
        // The message is the fixed prefix followed by the system's reason, which differs between
        // the permission case and the read-only mount.
        QVERIFY2(error.startsWith(expected), qPrintable(error));
        QVERIFY2(error.contains(mount ? QStringLiteral("Read-only file system")
                                      : QStringLiteral("Permission denied")),
                 qPrintable(error));
    }
};

// QTEST_GUILESS_MAIN: no GUI application object is needed for these tests.
QTEST_GUILESS_MAIN(UserTablesTest)
#include "tst_usertables.moc"
