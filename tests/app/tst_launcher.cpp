/*
 * Checks the launcher window through a fresh AppForms that is built before each test and dropped
 * after it. initTestCase makes a temporary program folder that holds a 221×48 logo picture and
 * points ProgramFolder at it, so every later form set loads from there. init first moves the
 * working folder to the system temp folder, so a test can see whether creating the forms moved it
 * back. The tests cover the move into the program folder, the error box when that folder is
 * missing, the look of the three buttons, the round trip into the modal exam window, and both ways
 * of ending the program.
 */
#include "app/AppForms.h"
#include "app/MainUnit.h"
#include "app/Startup.h"
#include "exam/TestUnit.h"
#include "platform/os/ProgramFolder.h"
#include "platform/ui/ShapeButton.h"
#include "support/ActWhen.h"
#include "support/MessageBoxRecorder.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class LauncherTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_programFolder;
    // Held by pointer so cleanup can destroy the forms between tests, and so
    // stopsWhenTheProgramFolderIsGone can drop them before creating its own.
    std::unique_ptr<AppForms> m_forms;

private slots:
    void initTestCase() {
        Startup::initialise();
        QImage logo(221, 48, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        // The logo's size is what looksAsDesigned expects of the Logo label's pixmap, which ties
        // that label to this file.
        QVERIFY(logo.save(m_programFolder.filePath(QStringLiteral("tarnwick-logo.bmp"))));
        // Set only after the logo is saved, so every AppForms built afterwards finds the picture
        // in this folder.
        ProgramFolder::setPathForTesting(m_programFolder.path());
    }
    void init() {
        QDir::setCurrent(QDir::tempPath()); // started from elsewhere
        m_forms = std::make_unique<AppForms>();
    }
    void cleanup() { m_forms.reset(); }

    void startsInTheProgramFolder() {
        // Passes only if building AppForms in init moved the working folder away from the temp
        // path; the expected path is taken in canonical form because the temporary folder's path
        // may run through a symbolic link.
        QCOMPARE(QDir::currentPath(), QDir(m_programFolder.path()).canonicalPath());
    }

    // A program folder that cannot be entered stops the start with the error box, instead
    // of using the tables of the folder it was started from.
    void stopsWhenTheProgramFolderIsGone() {
        // Drops the forms built by init, so the only forms alive are the ones this test creates
        // through AppForms::create.
        m_forms.reset();
        const QString gone = m_programFolder.filePath(QStringLiteral("gone"));
        // A path inside the temporary folder that is never created.
        ProgramFolder::setPathForTesting(gone);
        MessageBoxRecorder boxes;
        QVERIFY(!AppForms::create());
        // Restored before the checks, because a failing QCOMPARE returns at once and would
        // otherwise leave later tests pointed at the missing folder.
        ProgramFolder::setPathForTesting(m_programFolder.path());
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Error);
        QCOMPARE(boxes.records[0].text,
                 QStringLiteral("The program's folder %1 cannot be opened, so its tables and "
                                "pictures cannot be found.")
                     .arg(QDir::toNativeSeparators(gone)));
        m_forms = AppForms::create(); // and the next start works again
        QVERIFY(m_forms);
    }

    // Each row names a button by its caption, where & marks the Alt shortcut letter, and gives its
    // colour and top edge; the buttons sit 36 and then 52 pixels apart.
    void looksAsDesigned_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("top");
        QTest::newRow("start") << "Start &Testing" << QColor(0, 0, 128) << 14;
        QTest::newRow("sampler") << "Test &Sampler" << QColor(128, 0, 128) << 50;
        QTest::newRow("exit") << "E&xit" << QColor(0, 128, 128) << 102;
    }
    void looksAsDesigned() {
        QFETCH(QString, caption);
        QFETCH(QColor, color);
        QFETCH(int, top);
        TMainForm* launcher = m_forms->MainForm.get();
        QCOMPARE(launcher->windowTitle(), QStringLiteral("Tarnwick"));
        QCOMPARE(launcher->size(), QSize(232, 196));
        QCOMPARE(launcher->Logo->pixmap().size(), QSize(221, 48));
        ShapeButton* button = nullptr;
        // Picks the button whose text matches the caption among the ShapeButtons in Panel1; with
        // no match, button stays null and the QVERIFY below fails.
        for (ShapeButton* b : launcher->Panel1->findChildren<ShapeButton*>())
            if (b->text() == caption)
                button = b;
        QVERIFY(button);
        QCOMPARE(button->geometry(), QRect(47, top, 138, 34));
        QCOMPARE(button->color(), color);
        QCOMPARE(button->font().pixelSize(), 13);
        QVERIFY(button->isEnabled());
        // The accessible name drops the shortcut marker, e.g. "Start &Testing" gives "Start
        // Testing".
        QCOMPARE(button->accessibleName(), QString(caption).remove(u'&'));
    }

    void startTestingShowsTheExamWindowAndComesBack() {
        TMainForm* launcher = m_forms->MainForm.get();
        TTestForm* exam = m_forms->TestForm.get();
        launcher->show();
        launcher->activateWindow();
        // The Alt shortcut below reaches the launcher only once it is the active window.
        QVERIFY(QTest::qWaitForWindowActive(launcher));
        bool launcherHidden = false;
        // Answers the modal exam window once it is up.
        ActWhen(
            exam, [exam] { return exam->isVisible(); },
            [&] {
                // Taken while the exam window is up, because the launcher is expected to be
                // visible again once the exam closes.
                launcherHidden = !launcher->isVisible();
                QVERIFY(exam->isModal());
                exam->close();
            });
        // Alt+T presses the Start &Testing button.
        QTest::keyClick(launcher->windowHandle(), Qt::Key_T, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(launcherHidden, 5000);
        QTRY_VERIFY(launcher->isVisible());
        QVERIFY(launcher->isVisible());
        QCOMPARE(launcher->windowTitle(), QStringLiteral("Tarnwick"));
        // After the exam window closes, its mode is back to NoExam.
        QCOMPARE(exam->ExamMode, TTestForm::NoExam);
    }

    void exitAndCloseBoxEndTheProgram() {
        // The first pass leaves through the Exit button, the second by closing the window.
        for (const bool viaButton : {true, false}) {
            TMainForm* launcher = m_forms->MainForm.get();
            launcher->show();
            launcher->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(launcher));
            QTest::keyClick(launcher, Qt::Key_Escape); // not a way out
            QVERIFY(launcher->isVisible());
            // Queued on a zero timer so the action runs inside the event loop started below, which
            // it is meant to end.
            QTimer::singleShot(0, launcher, [&] {
                if (viaButton)
                    QTest::keyClick(launcher->windowHandle(), Qt::Key_X, Qt::AltModifier);
                else
                    launcher->close();
            });
            // The program's loop ends with 0; a launcher that did not quit ends it with 1.
            QTimer::singleShot(5000, launcher, [] { QCoreApplication::exit(1); });
            QCOMPARE(QCoreApplication::exec(), 0);
            QVERIFY(!launcher->isVisible());
        }
    }
};

// QTEST_MAIN gives a full QApplication, which the window tests need.
QTEST_MAIN(LauncherTest)
#include "tst_launcher.moc"
