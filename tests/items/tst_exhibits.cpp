// The exhibit windows, opened from the item area of a running or reviewed exam.

#include "app/Startup.h"
#include "core/Fields.h"
#include "exam/TestUnit.h"
#include "items/ItemArea.h"
#include "items/PictUnit1.h"
#include "items/PictUnit2.h"
#include "platform/os/DataFolders.h"
#include "support/ActWhen.h"
#include "support/ExamWindow.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestBank.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Exam A of the fixture, by Q_ID.
enum : qint64 { LargeFirst = 1, SmallFirst = 2, Missing = 3, Damaged = 4, Metafile = 5, Huge = 6 };

// The three sizes all differ, so a client size tells which file was shown;
// largerThanTheScreenScrolls expects the window for HugeSize to be capped below the screen while
// its image keeps the full 1500x1000.
const QSize LargeSize(700, 500);
const QSize SmallSize(40, 30);
const QSize HugeSize(1500, 1000);

// Writes a plain dark green picture of the given size; qFatal stops the whole run if the write
// fails, because every size check after it would then compare against a file that is not there.
void savePicture(const QString& path, QSize size, const char* format) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    if (!picture.save(path, format))
        qFatal("cannot write the fixture picture");
}

// Builds six items with ids 1 to 6, so each enum value minus one is its index in the vector, and
// gives each its picture names; an empty name means the item has no such exhibit, so Huge offers
// only the second button. Missing gets no file at all, damaged.bmp is 500 bytes of text rather
// than a bitmap, and chart.wmf carries the extension the failures test expects to be refused.
QVector<BankItem> fixture(const QString& folder) {
    QVector<BankItem> items;
    for (qint64 id = 1; id <= 6; ++id)
        items.append(TestBank::item(id, 1, 1));
    auto pictures = [&](qint64 id, const char* first, const char* second) {
        items[id - 1].picture1 = QString::fromLatin1(first);
        items[id - 1].picture2 = QString::fromLatin1(second);
    };
    // LargeFirst and SmallFirst hold the same two files in swapped order, so either exhibit can be
    // shown large and then small by moving between these two items.
    pictures(LargeFirst, "large.bmp", "small.BMP");
    pictures(SmallFirst, "small.BMP", "large.bmp");
    pictures(Missing, "missing.bmp", "");
    pictures(Damaged, "damaged.bmp", "");
    pictures(Metafile, "chart.wmf", "");
    pictures(Huge, "", "huge.png");
    const QDir dir(folder);
    savePicture(dir.filePath(QStringLiteral("large.bmp")), LargeSize, "bmp");
    savePicture(dir.filePath(QStringLiteral("small.BMP")), SmallSize, "bmp");
    savePicture(dir.filePath(QStringLiteral("huge.png")), HugeSize, "png");
    QFile damaged(dir.filePath(QStringLiteral("damaged.bmp")));
    if (!damaged.open(QIODevice::WriteOnly) || damaged.write(QByteArray(500, 'x')) != 500)
        qFatal("cannot write the damaged picture");
    QFile metafile(dir.filePath(QStringLiteral("chart.wmf")));
    if (!metafile.open(QIODevice::WriteOnly) || metafile.write(QByteArray(64, '\1')) != 64)
        qFatal("cannot write the metafile");
    return items;
}

// What the candidate saw of an exhibit window while it was open.
struct Opening {
    // opened stays false when the window never became visible during the press; client is the
    // window's own size, frame includes the window manager's decorations, and imageAt is Image1's
    // top-left in the window's coordinates.
    bool opened = false;
    bool modal = false;
    QSize client;
    QRect frame;
    QPoint imageAt;
    QSize image;
    bool scrollsAcross = false;
    bool scrollsDown = false;
};

} // namespace

// Each test runs against a fresh ExamWindow made by init and dropped by cleanup, while m_folder,
// filled once by initTestCase, keeps the tables and pictures for all tests; m_form points into the
// window and is only valid between init and cleanup.
class ExhibitsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_folder;
    std::unique_ptr<ExamWindow> m_window;
    TTestForm* m_form = nullptr;

    ItemArea& area() { return *m_form->Item; }
    TPict1Form* pict1() { return m_window->forms().Pict1Form.get(); }
    TPict2Form* pict2() { return m_window->forms().Pict2Form.get(); }

    void goToItem(qint64 id) { QVERIFY2(m_window->goToItem(id), "no such item"); }

    // Presses the button; a window that opens is looked at and closed again.
    Opening press(QPushButton* button, ExhibitForm* window) {
        // seen is filled only by the ActWhen action, which runs once the window is visible, reads
        // its geometry and scroll bars and closes it; if no window appears before click() returns,
        // the default Opening with opened false comes back, which is what failures checks for.
        // watch is the local context object handed to ActWhen for this call.
        Opening seen;
        QObject watch;
        ActWhen(
            &watch, [window] { return window->isVisible(); },
            [&seen, window] {
                seen.opened = true;
                seen.modal = window->isModal();
                seen.client = window->size();
                seen.frame = window->frameGeometry();
                seen.imageAt = window->Image1->mapTo(window, QPoint(0, 0));
                seen.image = window->Image1->size();
                seen.scrollsAcross = window->ScrollBox->horizontalScrollBar()->isVisible();
                seen.scrollsDown = window->ScrollBox->verticalScrollBar()->isVisible();
                window->close();
            });
        button->click();
        return seen;
    }

    // Compares the frame's centre with the centre of the primary screen's available area, allowing
    // 8 pixels across and 30 down for the title bar added above the client; a 700x500 client on a
    // 1920x1040 area should have its frame centred near (960, 520).
    static void checkCentred(const Opening& seen) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The frame is drawn by the window manager: allow for its title bar.
        QVERIFY2(std::abs(seen.frame.center().x() - screen.center().x()) <= 8 &&
                     std::abs(seen.frame.center().y() - screen.center().y()) <= 30,
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(seen.frame.x())
                                .arg(seen.frame.y())
                                .arg(seen.frame.width())
                                .arg(seen.frame.height())));
    }

private slots:
    // The tables and pictures are written once into m_folder, which lasts for the whole test case,
    // so every test reads the same six items.
    void initTestCase() {
        Startup::substituteFonts();
        TestBank::writeTables(m_folder.path(), fixture(m_folder.path()));
    }
    // Each test gets a new window that is exposed on screen before the exam starts with
    // Action1Execute, and cleanup destroys it, so no window state carries over between tests.
    void init() {
        m_window = std::make_unique<ExamWindow>(m_folder.path());
        m_form = m_window->form();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        m_window->startExam(&TTestForm::Action1Execute);
    }
    void cleanup() { m_window.reset(); }

    void frames() {
        // Exhibit 1 has only a close button and Exhibit 2 also has minimise and maximise, matching
        // the fixed and sizeable frames that sizeFollowsThePicture checks.
        QCOMPARE(pict1()->windowTitle(), QStringLiteral("Exhibit 1"));
        QCOMPARE(pict2()->windowTitle(), QStringLiteral("Exhibit 2"));
        const Qt::WindowFlags minMax = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
        QVERIFY(pict1()->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(pict1()->windowFlags() & minMax));
        QVERIFY((pict2()->windowFlags() & minMax) == minMax);
        QVERIFY(pict2()->windowFlags() & Qt::WindowCloseButtonHint);
    }

    // The client area takes the size of each picture, the small one after the large one too.
    void sizeFollowsThePicture_data() {
        QTest::addColumn<bool>("second");
        QTest::newRow("Exhibit 1") << false;
        QTest::newRow("Exhibit 2") << true;
    }
    void sizeFollowsThePicture() {
        QFETCH(bool, second);
        // Exhibit 1 shows picture1 behind ExhBtnA, and Exhibit 2 shows picture2 behind ExhBtnB.
        ExhibitForm* window = second ? static_cast<ExhibitForm*>(pict2()) : pict1();
        QPushButton* button = second ? area().ExhBtnB : area().ExhBtnA;
        struct Step {
            qint64 item;
            QSize size;
        };
        const QSize firstOf[] = {LargeSize, SmallSize};
        // The items are chosen per row so that both exhibits go large, small, large: for Exhibit
        // 2, SmallFirst's second picture is large.bmp. Shrinking in the middle step and growing in
        // the last shows that the size is set anew each time, not only enlarged.
        for (const Step step : {Step{second ? SmallFirst : LargeFirst, firstOf[0]},
                                Step{second ? LargeFirst : SmallFirst, firstOf[1]},
                                Step{second ? SmallFirst : LargeFirst, firstOf[0]}}) {
            goToItem(step.item);
            const Opening seen = press(button, window);
            QVERIFY(seen.opened && seen.modal);
            QCOMPARE(seen.client, step.size);
            QCOMPARE(seen.image, step.size);
            QCOMPARE(seen.imageAt, QPoint(0, 0));
            QVERIFY(!seen.scrollsAcross && !seen.scrollsDown);
            checkCentred(seen);
            // Only Exhibit 1 has its minimum and maximum sizes pinned together, so its frame
            // cannot be resized.
            if (!second)
                QCOMPARE(window->minimumSize(), window->maximumSize()); // fixed frame
            else
                QVERIFY(window->minimumSize() != window->maximumSize());
        }
        // Closing keeps the last picture.
        QCOMPARE(window->Image1->pixmap().size(), LargeSize);
    }

    // A candidate who enlarged or maximised "Exhibit 2" gets the next picture's size again.
    void sizeableExhibitStartsAtThePictureSize() {
        // The first opening shows small.BMP, LargeFirst's second picture, and is maximised before
        // closing; the second opening, on SmallFirst, must show large.bmp at exactly LargeSize
        // with no maximised state left over.
        goToItem(LargeFirst);
        QObject watch;
        TPict2Form* window = pict2();
        ActWhen(
            &watch, [window] { return window->isVisible(); },
            [window] {
                window->showMaximized();
                window->close();
            });
        area().ExhBtnB->click();
        goToItem(SmallFirst);
        const Opening seen = press(area().ExhBtnB, window);
        QVERIFY(seen.opened);
        QCOMPARE(seen.client, LargeSize);
        QVERIFY(!(window->windowState() & Qt::WindowMaximized));
    }

    void largerThanTheScreenScrolls() {
        goToItem(Huge);
        // Huge has no first picture, so only the second exhibit button is offered.
        QVERIFY(area().ExhBtnA->isHidden() && !area().ExhBtnB->isHidden());
        const Opening seen = press(area().ExhBtnB, pict2());
        QVERIFY(seen.opened);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The window is smaller than the available screen yet wider than half of it, and the
        // scroll box shows both bars over the full-size image placed at its top-left.
        QVERIFY(seen.client.width() < screen.width() && seen.client.height() < screen.height());
        QVERIFY(seen.client.width() > screen.width() / 2);
        QVERIFY(seen.scrollsAcross && seen.scrollsDown);
        QCOMPARE(seen.image, HugeSize);
        QCOMPARE(seen.imageAt, QPoint(0, 0));
    }

    // A picture that cannot be shown: the error box naming the file, no window, the previous
    // picture kept, and the exam goes on.
    void failures_data() {
        QTest::addColumn<qint64>("item");
        QTest::addColumn<QString>("text"); // %1: the file
        // Each expected text gets the file path at %1, and \r separates the error line from the
        // path.
        QTest::newRow("missing") << qint64(Missing) << "Cannot open file %1";
        QTest::newRow("damaged") << qint64(Damaged) << "Bitmap image is not valid\r%1";
        QTest::newRow("metafile") << qint64(Metafile)
                                  << "Unknown picture file extension (.wmf)\r%1";
    }
    void failures() {
        QFETCH(qint64, item);
        QFETCH(QString, text);
        goToItem(LargeFirst);
        // Opening the large picture first gives Exhibit 1 a known earlier picture, so the checks
        // below show that a failed load leaves both the pixmap and the window at LargeSize.
        QVERIFY(press(area().ExhBtnA, pict1()).opened);

        goToItem(item);
        MessageBoxRecorder boxes;
        const Opening seen = press(area().ExhBtnA, pict1());
        QVERIFY(!seen.opened);
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Error);
        // The expected path is the program folder joined with the item's Pict1 field, in native
        // separators, as the message shows it.
        const QString file = QDir::toNativeSeparators(
            QDir(m_folder.path()).filePath(m_form->dtCurrentSet->text(Field::Pict1)));
        QCOMPARE(boxes.records[0].text, text.arg(file));
        QCOMPARE(pict1()->Image1->pixmap().size(), LargeSize);
        QCOMPARE(pict1()->size(), LargeSize);

        // The exam stays in Testing and can still move: Next is used unless it is disabled on the
        // last record, and Prev otherwise, and the record number must change either way.
        QCOMPARE(m_form->ExamMode, TTestForm::Testing);
        const int r = m_form->dtCurrentSet->recNo();
        m_form->NextButton->isEnabled() ? m_form->NextButton->click() : m_form->PrevButton->click();
        QVERIFY(m_form->dtCurrentSet->recNo() != r);
    }

    // Relative names are the program folder's, even once another folder has become current.
    void namesBelongToTheProgramFolder() {
        // The current folder is moved away so that a name looked up against it would fail; it is
        // set back before the checks, because a failing check returns from the test and would
        // leave later tests in the temporary folder.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
        goToItem(SmallFirst);
        MessageBoxRecorder boxes;
        const Opening seen = press(area().ExhBtnA, pict1());
        QDir::setCurrent(before);
        QVERIFY(boxes.records.isEmpty());
        QVERIFY(seen.opened);
        QCOMPARE(seen.client, SmallSize);
    }

    // Installed, the pictures that come with the program lie in its data folder, apart from
    // the candidate's tables.
    void installedNamesBelongToTheShippedFolder() {
        QTemporaryDir shipped;
        // 57x23 differs from SmallSize, so the client size shows that the shipped copy of
        // small.BMP was used rather than the one in m_folder. The folders are reset before the
        // checks so that a failing check cannot leave the installed mode set for later tests.
        const QSize shippedSize(57, 23);
        savePicture(shipped.filePath(QStringLiteral("small.BMP")), shippedSize, "bmp");
        DataFolders::setCurrent(
            {DataFolders::Mode::Installed, QString(), shipped.path(), shipped.path()});
        goToItem(SmallFirst);
        MessageBoxRecorder boxes;
        const Opening seen = press(area().ExhBtnA, pict1());
        DataFolders::setCurrent({});
        QVERIFY(boxes.records.isEmpty());
        QVERIFY(seen.opened);
        QCOMPARE(seen.client, shippedSize);
    }

    void opensWhileReviewing() {
        // In review, SmallFirst's second picture is large.bmp, so the window must open at
        // LargeSize and the exam must still be in Reviewing after it closes.
        m_form->BeginReview();
        goToItem(SmallFirst);
        const Opening seen = press(area().ExhBtnB, pict2());
        QVERIFY(seen.opened);
        QCOMPARE(seen.client, LargeSize);
        QCOMPARE(m_form->ExamMode, TTestForm::Reviewing);
    }
};

QTEST_MAIN(ExhibitsTest)
#include "tst_exhibits.moc"
