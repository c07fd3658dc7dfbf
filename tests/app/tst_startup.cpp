#include "app/Startup.h"
#include "core/Tables.h"
#include "platform/os/DataFolders.h"
#include "platform/os/ProgramFolder.h"
#include "platform/store/Table.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestBank.h"

#include "bank/BankFile.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

// Start-up of an installed program: <prefix>/bin without tables, the shipped bank in
// <prefix>/share/tarnwick, the candidate's folder under XDG_DATA_HOME.
class StartupTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_bin, m_share, m_dataHome;

private slots:
    void initTestCase() {
        m_bin = m_dir.filePath(QStringLiteral("usr/bin"));
        m_share = m_dir.filePath(QStringLiteral("usr/share/tarnwick"));
        m_dataHome = m_dir.filePath(QStringLiteral("home/.local/share"));
        QVERIFY(QDir().mkpath(m_bin));
        QVERIFY(QDir().mkpath(m_share));
        BankFile::write(TestBank::items(4, {1}), QDir(m_share).filePath(Tables::QuestionBankFile),
                        1);
        ProgramFolder::setPathForTesting(m_bin);
    }
    void cleanup() { DataFolders::setCurrent({}); }

    // Every table opened through the definitions lands in the candidate's folder, whoever
    // opens it; the pictures come from the shipped folder.
    void installedStartRoutesEveryTable() {
        qputenv("XDG_DATA_HOME", m_dataHome.toUtf8());
        MessageBoxRecorder boxes;
        QVERIFY(Startup::prepareData());
        QVERIFY(boxes.records.isEmpty());
        const QString tables = m_dataHome + QStringLiteral("/Tarnwick");
        QCOMPARE(DataFolders::current().mode, DataFolders::Mode::Installed);
        QCOMPARE(DataFolders::picturesFolder(), m_share);
        QDir::setCurrent(m_bin); // the launcher's working folder: no table lies there
        Session session(Tables::SessionName);
        session.addPassword(Tables::Password);
        for (const auto& definition :
             {Tables::questionBank(), Tables::currentExam(), Tables::userSet()}) {
            Table table(session, definition);
            QCOMPARE(table.filePath(), QDir(tables).filePath(definition.fileName));
            table.open();
            QCOMPARE(table.recordCount(), definition.fileName == Tables::QuestionBankFile ? 4 : 0);
        }
    }

    // The window icon comes from the icon theme when the program runs installed. Run from its
    // own folder it has none there, and the theme is not searched at all: that search reads
    // the theme's whole index, a good part of the time to the first window.
    void windowIconFromTheThemeOnlyWhenInstalled() {
        const QDir theme(m_dir.filePath(QStringLiteral("icons/hicolor")));
        QVERIFY(theme.mkpath(QStringLiteral("48x48/apps")));
        QFile index(theme.filePath(QStringLiteral("index.theme")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=hicolor\nDirectories=48x48/apps\n\n"
                    "[48x48/apps]\nSize=48\nType=Fixed\n");
        index.close();
        QImage picture(48, 48, QImage::Format_ARGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(
            theme.filePath(QStringLiteral("48x48/apps/%1.png").arg(Startup::ApplicationId))));
        QIcon::setThemeSearchPaths({m_dir.filePath(QStringLiteral("icons"))});
        QIcon::setThemeName(QStringLiteral("hicolor"));
        qputenv("XDG_DATA_HOME", m_dataHome.toUtf8());

        QApplication::setWindowIcon(QIcon());
        Startup::initialise(); // installed: the program's folder holds no bank
        QCOMPARE(QApplication::windowIcon().name(), QString::fromLatin1(Startup::ApplicationId));
        QVERIFY(!QApplication::windowIcon().pixmap(48, 48).isNull());

        const QString portable = m_dir.filePath(QStringLiteral("portable"));
        QVERIFY(QDir().mkpath(portable));
        QVERIFY(QFile::copy(QDir(m_share).filePath(Tables::QuestionBankFile),
                            QDir(portable).filePath(Tables::QuestionBankFile)));
        ProgramFolder::setPathForTesting(portable);
        const auto backToInstalled =
            qScopeGuard([this] { ProgramFolder::setPathForTesting(m_bin); });
        QApplication::setWindowIcon(QIcon());
        Startup::initialise();
        QVERIFY(QApplication::windowIcon().isNull());
    }

    void unusableDataFolderStopsWithABox() {
        const QString blocker = m_dir.filePath(QStringLiteral("not-a-folder"));
        QFile(blocker).open(QIODevice::WriteOnly);
        qputenv("XDG_DATA_HOME", blocker.toUtf8());
        MessageBoxRecorder boxes;
        QVERIFY(!Startup::prepareData());
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Error);
        QCOMPARE(boxes.records[0].text,
                 QStringLiteral("The folder %1 for your tables cannot be created: Not a directory.")
                     .arg(QDir::toNativeSeparators(blocker + QStringLiteral("/Tarnwick"))));
        QCOMPARE(DataFolders::tablesFolder(), QString()); // nothing chosen
    }

    // What the start did to the candidate's files is told once, in one box over the first
    // window, after the window is shown; a damaged table found then is repaired and told too.
    void newsAreToldOverTheFirstWindow() {
        qputenv("XDG_DATA_HOME", m_dataHome.toUtf8());
        QVERIFY(Startup::prepareData());
        const QString exam =
            QDir(m_dataHome + QStringLiteral("/Tarnwick")).filePath(Tables::CurrentExamFile);
        {
            QFile file(exam);
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.seek(200);
            file.write(QByteArray(64, 'x'));
        }
        MessageBoxRecorder boxes;
        QWidget window;
        Startup::tellAfterShow({QStringLiteral("The bank was upgraded.")}, &window);
        window.show();
        QTRY_COMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Information);
        const QStringList paragraphs = boxes.records[0].text.split(QStringLiteral("\n\n"));
        QCOMPARE(paragraphs.size(), 2);
        QCOMPARE(paragraphs[0], QStringLiteral("The bank was upgraded."));
        QVERIFY2(paragraphs[1].startsWith(QStringLiteral("The current exam file %1 was damaged.")
                                              .arg(QDir::toNativeSeparators(exam))),
                 qPrintable(paragraphs[1]));

        // Nothing to tell: no box.
        QWidget again;
        Startup::tellAfterShow({}, &again);
        again.show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents(); // a zero timer's turn comes in the first

        QCOMPARE(boxes.records.size(), 1);
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
