// Dragging simulation boxes with a real pointer: runs on an X display (see run_on_x.sh), where
// xdotool moves the pointer and the platform's own drag and drop carries the box.

#include "app/Startup.h"
#include "items/SimBox.h"
#include "items/SimUnit1.h"
#include "items/SimUnit2.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QTest>

namespace {

// Presses on one point, moves in small steps to another and releases there.
bool dragWithThePointer(QPoint from, QPoint to) {
    auto number = [](int n) { return QString::number(n); };
    QStringList args = {
        QStringLiteral("mousemove"), number(from.x()),      number(from.y()),
        QStringLiteral("sleep"),     QStringLiteral("0.2"), QStringLiteral("mousedown"),
        QStringLiteral("1")};
    constexpr int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        const QPoint at = from + (to - from) * i / steps;
        args << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove")
             << number(at.x()) << number(at.y());
    }
    args << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup")
         << QStringLiteral("1");
    // The drag runs its own event loop inside this process: xdotool goes on beside it.
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    if (!xdotool.waitForStarted())
        return false;
    if (!QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 20000))
        return false;
    // The drop is over once the release has reached the program.
    if (!QTest::qWaitFor([] { return QGuiApplication::mouseButtons() == Qt::NoButton; }, 5000))
        return false;
    return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

QPoint middleOf(const QWidget* w) {
    return w->mapToGlobal(w->rect().center());
}

} // namespace

class SimDragTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        Startup::substituteFonts();
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    void dropOnABoxSwaps() {
        TSimForm2 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(dragWithThePointer(middleOf(w.DP[3]), middleOf(w.DP[4])));
        QTRY_COMPARE(w.DP[4]->boxText(), QStringLiteral("255.255.0.0"));
        QCOMPARE(w.DP[3]->boxText(), QString());
        // A target back onto a source that holds a text: the two swap.
        QVERIFY(dragWithThePointer(middleOf(w.DP[4]), middleOf(w.DP[0])));
        QTRY_COMPARE(w.DP[0]->boxText(), QStringLiteral("255.255.0.0"));
        QCOMPARE(w.DP[4]->boxText(), QStringLiteral("255.255.255.252"));
    }

    void dropElsewhereChangesNothing() {
        TSimForm1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QStringList before = {w.LP[0]->boxText(), w.LP[1]->boxText()};
        // Onto the diagram, between the boxes, and onto the window's lower face.
        QVERIFY(dragWithThePointer(middleOf(w.LP[0]), w.Image1->mapToGlobal(QPoint(280, 170))));
        QVERIFY(dragWithThePointer(middleOf(w.LP[1]), w.LowerPanel->mapToGlobal(QPoint(340, 20))));
        // And a real drop, so the gesture itself is known to work here; once it shows, the
        // drops before it have been handled too.
        QVERIFY(dragWithThePointer(middleOf(w.LP[2]), middleOf(w.LP[4])));
        QTRY_COMPARE(w.LP[4]->boxText(), QStringLiteral("LPQ"));
        QCOMPARE(QStringList({w.LP[0]->boxText(), w.LP[1]->boxText()}), before);
        for (int i = 5; i < 8; ++i)
            QCOMPARE(w.LP[i]->boxText(), QString());
    }
};

QTEST_MAIN(SimDragTest)
#include "tst_simdrag.moc"
