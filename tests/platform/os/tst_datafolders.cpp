/*
 * Checks how DataFolders decides where shipped data, pictures and tables live. choice builds a
 * separate fake install prefix for each data row, puts bank files beside the program or under
 * share, can make the program folder unwritable, and then compares the Layout that choose returns.
 * userFolder checks how XDG_DATA_HOME is read. currentLayout checks the folders in use before and
 * after setCurrent.
 */
#include "platform/os/DataFolders.h"
#include "support/ReadOnlyMount.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using DataFolders::Mode;

class DataFoldersTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Only the bank file's existence matters, so it is left empty. A failed QVERIFY here returns
    // from this helper only.
    static void putBank(const QString& folder) {
        QVERIFY(QDir().mkpath(folder));
        QFile bank(QDir(folder).filePath(QStringLiteral("halvard.DAT")));
        QVERIFY(bank.open(QIODevice::WriteOnly));
    }

private slots:
    // An installed program: <prefix>/bin/tarnwick with its data in <prefix>/share/tarnwick.
    void choice_data() {
        // A bank beside a writable program folder alone gives Portable, with tables beside the
        // program. Every other row is Installed with tables in the user folder. The shipped folder
        // is the program folder when a bank lies there, and the share folder otherwise.
        QTest::addColumn<bool>("bankBesideProgram");
        QTest::addColumn<bool>("programFolderWritable");
        QTest::addColumn<bool>("bankInShare");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("shipped"); // "bin", "share" or "user" (the tables' folder)
        QTest::newRow("build folder") << true << true << false << Mode::Portable << "bin";
        QTest::newRow("build folder, also installed")
            << true << true << true << Mode::Portable << "bin";
        QTest::newRow("installed") << false << false << true << Mode::Installed << "share";
        QTest::newRow("installed, folder writable (root)")
            << false << true << true << Mode::Installed << "share";
        QTest::newRow("read-only copy with its data beside it")
            << true << false << false << Mode::Installed << "bin";
        QTest::newRow("no bank anywhere") << false << true << false << Mode::Installed << "share";
    }
    void choice() {
        QFETCH(bool, bankBesideProgram);
        QFETCH(bool, programFolderWritable);
        QFETCH(bool, bankInShare);
        QFETCH(Mode, mode);
        QFETCH(QString, shipped);
        // Naming the prefix after the data tag keeps each row's files apart from the others' in
        // the shared temporary folder.
        const QString prefix = path(QString::fromLatin1(QTest::currentDataTag()));
        const QString bin = prefix + QStringLiteral("/bin");
        const QString share = prefix + QStringLiteral("/share/tarnwick");
        const QString user = prefix + QStringLiteral("/home/.local/share/Tarnwick");
        QVERIFY(QDir().mkpath(bin));
        if (bankBesideProgram)
            putBank(bin);
        if (bankInShare)
            putBank(share);
        // installedDataFolder maps <prefix>/bin to <prefix>/share/tarnwick.
        QCOMPARE(DataFolders::installedDataFolder(bin), share);

        // Where permissions do not stop the user (root, as in CI), a read-only mount does.
        QString program = bin;
        std::unique_ptr<ReadOnlyMount> mount;
        if (!programFolderWritable) {
            // Where clearing the write permission does not take effect, the folder is mounted
            // read-only at <prefix>/ro/bin and that path is used as the program folder.
            QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner);
            if (QFileInfo(bin).isWritable()) {
                mount = std::make_unique<ReadOnlyMount>(bin, prefix + QStringLiteral("/ro/bin"));
                if (!mount->active())
                    QSKIP("the folder is writable and no read-only mount can be made here");
                program = mount->target();
                QVERIFY(!QFileInfo(program).isWritable());
                // From the mounted program, the installed data folder is
                // <prefix>/ro/share/tarnwick, so rows that want a bank in share get one there too.
                if (bankInShare)
                    putBank(prefix + QStringLiteral("/ro/share/tarnwick"));
            }
        }

        const DataFolders::Layout layout = DataFolders::choose(program, user);
        // Write permission comes back before any QCOMPARE can end the test early, so the temporary
        // folder can still be removed.
        QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(layout.mode, mode);
        // A mounted program's own folder is its mount target, so the expected folders follow
        // program, not bin.
        const QString expectedShipped =
            shipped == u"bin" ? program : DataFolders::installedDataFolder(program);
        QCOMPARE(layout.shipped, expectedShipped);
        QCOMPARE(layout.pictures, expectedShipped);
        QCOMPARE(layout.tables, mode == Mode::Portable ? program : user);
    }

    void userFolder_data() {
        QTest::addColumn<QString>("xdgDataHome");
        QTest::addColumn<QString>("expected"); // ~ stands for the home folder
        // Only an absolute value counts: a trailing slash is dropped, and a relative value falls
        // back to ~/.local/share.
        QTest::newRow("set") << "/srv/data"
                             << "/srv/data/Tarnwick";
        QTest::newRow("trailing slash") << "/srv/data/"
                                        << "/srv/data/Tarnwick";
        QTest::newRow("unset") << QString() << "~/.local/share/Tarnwick";
        QTest::newRow("relative, ignored") << "data"
                                           << "~/.local/share/Tarnwick";
    }
    void userFolder() {
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, expected);
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        // A null QString in the data means the variable is unset, unlike an empty value.
        if (xdgDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", xdgDataHome.toUtf8());
        const QString folder = DataFolders::userDataFolder();
        // The saved value is put back before the check, so a failed QCOMPARE cannot leave the
        // test's value behind.
        qputenv("XDG_DATA_HOME", saved);
        QCOMPARE(folder, expected.replace(u'~', QDir::homePath()));
    }

    // Until start-up has chosen, tables open in the current directory and pictures come from
    // the program's folder, as in a portable program; afterwards from the chosen folders.
    void currentLayout() {
        QCOMPARE(DataFolders::tablesFolder(), QString());
        QCOMPARE(DataFolders::picturesFolder(), QCoreApplication::applicationDirPath());
        // The second member is the tables folder, and the share folder fills the two remaining
        // ones.
        DataFolders::setCurrent({Mode::Installed, path(QStringLiteral("user")),
                                 path(QStringLiteral("share")), path(QStringLiteral("share"))});
        QCOMPARE(DataFolders::tablesFolder(), path(QStringLiteral("user")));
        QCOMPARE(DataFolders::picturesFolder(), path(QStringLiteral("share")));
        DataFolders::setCurrent({});
    }
};

QTEST_GUILESS_MAIN(DataFoldersTest)
#include "tst_datafolders.moc"
