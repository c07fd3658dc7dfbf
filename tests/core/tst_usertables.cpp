#include "bank/BankFile.h"
#include "core/BankNotes.h"
#include "core/Fields.h"
#include "core/Tables.h"
#include "core/UserTables.h"
#include "platform/store/Table.h"
#include "support/ErrorOf.h"
#include "support/ReadOnlyMount.h"
#include "support/TestBank.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using DataFolders::Mode;
using UserTables::BankStep;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Opens a table file as the program does, with the password registered.
struct OpenTable {
    Session session{Tables::SessionName};
    std::unique_ptr<Table> table;
    OpenTable(const TableDefinition& definition, const QString& path) {
        session.addPassword(Tables::Password);
        table = std::make_unique<Table>(session, definition);
        table->setFilePath(path);
        table->open();
    }
};

void saveNote(const QString& bank, qint64 id, const QString& note) {
    OpenTable t(Tables::questionBank(), bank);
    QVERIFY(t.table->findKey(id));
    t.table->edit();
    t.table->setText(Field::UMemo, note);
    t.table->post();
}

} // namespace

class UserTablesTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    DataFolders::Layout m_layout;

    QString shippedBank() const {
        return QDir(m_layout.shipped).filePath(Tables::QuestionBankFile);
    }
    QString user(const QString& file) const { return QDir(m_layout.tables).filePath(file); }

    void ship(const QVector<BankItem>& items, int version) {
        BankFile::write(items, shippedBank(), version);
    }

private slots:
    void init() {
        static int run = 0;
        const QString root = m_dir.filePath(QString::number(++run));
        m_layout = {Mode::Installed, root + QStringLiteral("/home/.local/share/Tarnwick"),
                    root + QStringLiteral("/usr/share/tarnwick"),
                    root + QStringLiteral("/usr/share/tarnwick")};
        QVERIFY(QDir().mkpath(m_layout.shipped));
    }

    void firstRunCreatesTheThreeTables() {
        const QVector<BankItem> items = TestBank::items(6, {1, 2});
        ship(items, 3);
        QCOMPARE(UserTables::prepare(m_layout), BankStep::Copied);
        QCOMPARE(BankFile::read(user(Tables::QuestionBankFile)), items);
        QCOMPARE(BankNotes::version(user(Tables::QuestionBankFile)), 3);
        for (const auto& definition : {Tables::currentExam(), Tables::userSet()}) {
            OpenTable t(definition, user(definition.fileName));
            QVERIFY(t.table->isEmpty());
        }
        // The copy is the candidate's to write, whatever the shipped file allows.
        QFile::setPermissions(shippedBank(), QFile::ReadOwner | QFile::ReadOther);
        saveNote(user(Tables::QuestionBankFile), 2, QStringLiteral("mine"));

        // The next start finds everything in place and changes nothing.
        const QByteArray bank = bytesOf(user(Tables::QuestionBankFile));
        QCOMPARE(UserTables::prepare(m_layout), BankStep::None);
        QCOMPARE(bytesOf(user(Tables::QuestionBankFile)), bank);
        QVERIFY(!QFileInfo::exists(user(Tables::QuestionBankFile) + QStringLiteral(".new")));
    }

    // The folder and the tables are the candidate's alone whatever the umask; a folder an
    // earlier version left open to others is closed on the next start.
    void privateFolderAndFiles() {
#ifdef Q_OS_UNIX
        ship(TestBank::items(3, {1}), 1);
        const mode_t umaskBefore = ::umask(0);
        UserTables::prepare(m_layout);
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
        QSKIP("Unix permissions");
#endif
    }

    // A higher shipped version replaces the candidate's bank with every note kept by Q_ID; the
    // user set and the current exam stay byte for byte as they were.
    void upgradeKeepsNotesAndTheUserSet() {
        QVector<BankItem> items = TestBank::items(5, {1});
        ship(items, 1);
        QCOMPARE(UserTables::prepare(m_layout), BankStep::Copied);
        saveNote(user(Tables::QuestionBankFile), 2, QStringLiteral("remember subnet masks"));
        saveNote(user(Tables::QuestionBankFile), 5, QStringLiteral("gone with its item"));
        {
            OpenTable users(Tables::userSet(), user(Tables::UserSetFile));
            users.table->insert();
            users.table->setText(Field::QText, QStringLiteral("my own question"));
            users.table->setInteger(Field::QSect, 2);
            users.table->post();
        }
        const QByteArray userSet = bytesOf(user(Tables::UserSetFile));
        const QByteArray exam = bytesOf(user(Tables::CurrentExamFile));

        items[1].text = QStringLiteral("Reworded question two");
        items[2].memo = QStringLiteral("a note from the source, not the candidate's");
        items.removeLast();
        ship(items, 2);
        QCOMPARE(UserTables::prepare(m_layout), BankStep::Upgraded);

        const QVector<BankItem> upgraded = BankFile::read(user(Tables::QuestionBankFile));
        QCOMPARE(upgraded.size(), 4);
        QCOMPARE(upgraded[1].text, QStringLiteral("Reworded question two"));
        QCOMPARE(upgraded[1].memo, QStringLiteral("remember subnet masks"));
        QCOMPARE(upgraded[2].memo, QString()); // the candidate's empty note wins
        QCOMPARE(BankNotes::version(user(Tables::QuestionBankFile)), 2);
        QCOMPARE(bytesOf(user(Tables::UserSetFile)), userSet);
        QCOMPARE(bytesOf(user(Tables::CurrentExamFile)), exam);
        QVERIFY(!QFileInfo::exists(user(Tables::QuestionBankFile) + QStringLiteral(".new")));
    }

    void noUpgradeWithoutAHigherVersion_data() {
        QTest::addColumn<int>("shippedVersion");
        QTest::newRow("same version, other content") << 4;
        QTest::newRow("older version") << 3;
    }
    void noUpgradeWithoutAHigherVersion() {
        QFETCH(int, shippedVersion);
        QVector<BankItem> items = TestBank::items(3, {1});
        ship(items, 4);
        QCOMPARE(UserTables::prepare(m_layout), BankStep::Copied);
        saveNote(user(Tables::QuestionBankFile), 1, QStringLiteral("kept"));
        const QByteArray bank = bytesOf(user(Tables::QuestionBankFile));
        items[0].text = QStringLiteral("changed");
        ship(items, shippedVersion);
        QCOMPARE(UserTables::prepare(m_layout), BankStep::None);
        QCOMPARE(bytesOf(user(Tables::QuestionBankFile)), bank);
    }

    // A copy still running has the bank open and would save its notes into a replaced file:
    // the upgrade waits for a start with no other copy, and then keeps those notes too.
    void noUpgradeWhileAnotherCopyHasTheBankOpen() {
        const QVector<BankItem> items = TestBank::items(3, {1});
        ship(items, 1);
        QCOMPARE(UserTables::prepare(m_layout), BankStep::Copied);
        const QString bank = user(Tables::QuestionBankFile);
        ship(items, 2);
        {
            OpenTable running(Tables::questionBank(), bank);
            const QByteArray before = bytesOf(bank);
            QCOMPARE(UserTables::prepare(m_layout), BankStep::None);
            QCOMPARE(bytesOf(bank), before);
            QVERIFY(running.table->findKey(3));
            running.table->edit();
            running.table->setText(Field::UMemo, QStringLiteral("saved by the running copy"));
            running.table->post();
        }
        QCOMPARE(UserTables::prepare(m_layout), BankStep::Upgraded);
        QCOMPARE(BankNotes::version(bank), 2);
        QCOMPARE(BankFile::read(bank)[2].memo, QStringLiteral("saved by the running copy"));
    }

    // A bank the candidate's notes cannot be read from is left alone, and nothing half-made
    // stays beside it.
    void upgradeOverAnUnreadableBankStops() {
        ship(TestBank::items(3, {1}), 1);
        QCOMPARE(UserTables::prepare(m_layout), BankStep::Copied);
        QFile bank(user(Tables::QuestionBankFile));
        QVERIFY(bank.open(QIODevice::ReadWrite));
        const QByteArray damaged = bank.read(16) + QByteArray(int(bank.size()) - 16, 'x');
        bank.seek(0);
        bank.write(damaged);
        bank.close();
        ship(TestBank::items(3, {1}), 2);
        const QString error = errorOf([&] { UserTables::prepare(m_layout); });
        QVERIFY2(error.startsWith(QStringLiteral("The question bank %1 could not be brought up to "
                                                 "the version that comes with the program")
                                      .arg(QDir::toNativeSeparators(bank.fileName()))),
                 qPrintable(error));
        QCOMPARE(bytesOf(bank.fileName()), damaged);
        QVERIFY(!QFileInfo::exists(bank.fileName() + QStringLiteral(".new")));
    }

    void portableChangesNothing() {
        DataFolders::Layout portable{Mode::Portable, m_layout.shipped, m_layout.shipped,
                                     m_layout.shipped};
        QCOMPARE(UserTables::prepare(portable), BankStep::None);
        QVERIFY(QDir(m_layout.shipped).isEmpty());
    }

    // The error names the folder or file and says why.
    void failures() {
        const QString blocker = m_dir.filePath(QStringLiteral("a-file"));
        QFile(blocker).open(QIODevice::WriteOnly);
        DataFolders::Layout blocked = m_layout;
        blocked.tables = blocker + QStringLiteral("/Tarnwick");
        ship(TestBank::items(2, {1}), 1);
        QCOMPARE(errorOf([&] { UserTables::prepare(blocked); }),
                 QStringLiteral("The folder %1 for your tables cannot be created: Not a directory.")
                     .arg(QDir::toNativeSeparators(blocked.tables)));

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
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        DataFolders::Layout locked = m_layout;
        locked.tables = folder;
        std::unique_ptr<ReadOnlyMount> mount;
        if (QFileInfo(folder).isWritable()) { // root: permissions do not stop it
            mount =
                std::make_unique<ReadOnlyMount>(folder, m_dir.filePath(QStringLiteral("mounted")));
            if (!mount->active())
                QSKIP("the folder is writable and no read-only mount can be made here");
            locked.tables = mount->target();
        }
        const QString error = errorOf([&] { UserTables::prepare(locked); });
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString expected = QStringLiteral("The folder %1 for your tables cannot be written: ")
                                     .arg(QDir::toNativeSeparators(locked.tables));
        QVERIFY2(error.startsWith(expected), qPrintable(error));
        QVERIFY2(error.contains(mount ? QStringLiteral("Read-only file system")
                                      : QStringLiteral("Permission denied")),
                 qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(UserTablesTest)
#include "tst_usertables.moc"
