#include "platform/os/AppError.h"
#include "platform/ui/AppMessageBox.h"
#include "platform/ui/Colours.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Form.h"
#include "platform/ui/OutlinedLabel.h"
#include "platform/ui/PageReport.h"
#include "platform/ui/ScreenFit.h"
#include "support/MessageBoxRecorder.h"

#include <QImage>
#include <QPainter>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace AppMessageBox;

namespace {

class QueryForm : public Form {
public:
    bool allow = false;
    int closes = 0;

protected:
    bool FormCloseQuery() override { return allow; }
    void FormClose() override { ++closes; }
};

} // namespace

class UiTest : public QObject {
    Q_OBJECT
    // The application's palette as Qt gave it, before any test changed it.
    const QPalette m_ordinary = QApplication::palette();

private slots:
    // Every window of the program, at each screen and scaling a candidate may have, fits the
    // screen's available area; what fits keeps its designed sizes, and a fixed window stays
    // fixed.
    void windowsFitTheScreen_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<double>("scale");
        for (const QSize screen : {QSize(1024, 768), QSize(1280, 720), QSize(1920, 1080)})
            for (const double scale : {1.0, 1.25, 1.5, 2.0})
                QTest::addRow("%dx%d at %d%%", screen.width(), screen.height(), int(scale * 100))
                    << screen << scale;
    }
    void windowsFitTheScreen() {
        QFETCH(QSize, screen);
        QFETCH(double, scale);
        const int panel = 30; // a task bar, in screen pixels
        const QSize available(int(screen.width() / scale), int((screen.height() - panel) / scale));
        const QMargins frame(4, 24, 4, 4);
        const QSize room = available.shrunkBy(frame);
        const QSize unlimited(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        struct Window {
            const char* name;
            WindowSizes asked;
        };
        auto fixed = [](QSize size) { return WindowSizes{size, size, size}; };
        const Window windows[] = {
            {"exam window", {QSize(724, 475), QSize(724, 478), unlimited}},
            {"launcher", fixed(QSize(232, 196))},
            {"name dialog", fixed(QSize(305, 204))},
            {"simulation 1", fixed(QSize(592, 431))},
            {"simulation 2", fixed(QSize(579, 291))},
            {"exhibit", {QSize(0, 0), QSize(1400, 900), unlimited}},
        };
        for (const Window& window : windows) {
            const WindowSizes fitted = FitToScreen(window.asked, available, frame);
            const char* name = window.name;
            QVERIFY2(fitted.size.width() <= room.width() && fitted.size.height() <= room.height(),
                     name);
            QVERIFY2(fitted.minimum.width() <= room.width() &&
                         fitted.minimum.height() <= room.height(),
                     name);
            QVERIFY2(fitted.minimum.width() <= fitted.size.width() &&
                         fitted.size.width() <= fitted.maximum.width() &&
                         fitted.minimum.height() <= fitted.size.height() &&
                         fitted.size.height() <= fitted.maximum.height(),
                     name);
            const bool fits = window.asked.size.width() <= room.width() &&
                              window.asked.size.height() <= room.height();
            if (fits) // as designed
                QVERIFY2(fitted == window.asked, name);
            else // capped side by side: what fits keeps its length
                QCOMPARE(fitted.size, window.asked.size.boundedTo(room));
            if (window.asked.minimum == window.asked.maximum)
                QVERIFY2(fitted.minimum == fitted.maximum && fitted.size == fitted.minimum, name);
        }
        // The case reported: 150 % on 1024 x 768 made the exam window 1086 screen pixels wide.
        if (screen == QSize(1024, 768) && scale == 1.5) {
            const WindowSizes exam = FitToScreen(windows[0].asked, available, frame);
            QCOMPARE(exam.minimum, QSize(682 - 8, 492 - 28));
            QVERIFY((exam.size.width() + 8) * scale <= screen.width());
        }
    }

    // A window placed partly off the screen comes back onto it.
    void keptOnScreen() {
        const QRect available(0, 0, 683, 492);
        QCOMPARE(KeepOnScreen(QRect(300, 200, 500, 400), available), QPoint(183, 92));
        QCOMPARE(KeepOnScreen(QRect(-20, -5, 100, 100), available), QPoint(0, 0));
        QCOMPARE(KeepOnScreen(QRect(10, 20, 100, 100), available), QPoint(10, 20));
        QCOMPARE(KeepOnScreen(QRect(10, 20, 800, 100), available), QPoint(0, 20));
    }

    // The exam window's button bar: as designed at the design width and wider, closed up when
    // narrower, and split over two rows when one cannot hold the captions.
    void barButtonsKeepInside_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("needed");
        QTest::addColumn<int>("rows");
        QTest::newRow("designed") << 724 << 80 << 1;
        QTest::newRow("wider") << 1000 << 80 << 1;
        QTest::newRow("narrower") << 660 << 80 << 1;
        QTest::newRow("captions need more") << 660 << 92 << 2;
        QTest::newRow("much narrower") << 500 << 70 << 2;
    }
    void barButtonsKeepInside() {
        QFETCH(int, width);
        QFETCH(int, needed);
        QFETCH(int, rows);
        const int lefts[] = {4, 116, 236, 332, 428, 533, 629};
        const int widths[] = {109, 109, 93, 93, 93, 93, 93};
        QVector<BarButton> bar;
        for (int i = 0; i < 7; ++i)
            bar.append({lefts[i], widths[i], needed, i >= 5});
        const QVector<QRect> placed = PlaceBarButtons(bar, 724, width);
        int usedRows = 1;
        for (int i = 0; i < 7; ++i) {
            const QRect at = placed[i];
            usedRows = std::max(usedRows, at.y() + 1);
            QVERIFY(at.x() >= 0 && at.x() + at.width() <= width);
            QVERIFY(at.width() >= needed);
            for (int j = 0; j < i; ++j)
                QVERIFY(at.y() != placed[j].y() || at.x() >= placed[j].x() + placed[j].width());
            if (width >= 724)
                QCOMPARE(at, QRect(i >= 5 ? lefts[i] + width - 724 : lefts[i], 0, widths[i], 1));
        }
        QCOMPARE(usedRows, rows);
        // Exit Exam keeps to the right edge.
        QVERIFY(width - (placed[6].x() + placed[6].width()) <= 724 - (629 + 93));
    }

    // The outline goes all round the text: no pixel of a white text on a white face touches
    // the face, as it would with a shadow down and right only.
    void outlineGoesAllRound() {
        QImage image(80, 30, QImage::Format_RGB32);
        image.fill(Colour::White);
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(16);
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        DrawOutlinedText(painter, image.rect(), Qt::AlignCenter, QStringLiteral("T 10"),
                         Colour::Red, Colour::Shadow, 1);
        painter.end();
        int text = 0;
        for (int y = 1; y < image.height() - 1; ++y)
            for (int x = 1; x < image.width() - 1; ++x) {
                if (QColor(image.pixel(x, y)) != Colour::Red)
                    continue;
                ++text;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        QVERIFY2(QColor(image.pixel(x + dx, y + dy)) != Colour::White,
                                 qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        QVERIFY(text > 20);

        // The label sizes itself with room for the outline.
        OutlinedLabel label(QStringLiteral("Item 100 of 120"));
        const int shadowed = label.sizeHint().width();
        label.setOutlined(true);
        QCOMPARE(label.sizeHint().width(), shadowed + label.shadowDepth());
    }

    // The windows' own palette is the light one Qt gives a desktop without a scheme of its own,
    // so an ordinary screen looks as it did.
    void fixedPaletteIsTheOrdinaryOne() {
        const QPalette fixed = FixedPalette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled})
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                if (role == QPalette::NoRole)
                    continue;
                const auto r = QPalette::ColorRole(role);
                QVERIFY2(fixed.color(group, r) == m_ordinary.color(group, r),
                         qPrintable(QStringLiteral("group %1 role %2: %3 for %4")
                                        .arg(group)
                                        .arg(role)
                                        .arg(fixed.color(group, r).name(QColor::HexArgb),
                                             m_ordinary.color(group, r).name(QColor::HexArgb))));
            }
    }

    void buttonRules_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("byDefault");
        QTest::addColumn<int>("onEscape");
        QTest::newRow("OK") << int(Ok) << int(Ok) << int(Ok);
        QTest::newRow("OK Cancel") << int(Ok | Cancel) << int(Ok) << int(Cancel);
        QTest::newRow("Yes No") << int(Yes | No) << int(Yes) << int(No);
        QTest::newRow("No OK") << int(No | Ok) << int(Ok) << int(No);
        QTest::newRow("Yes No Cancel") << int(Yes | No | Cancel) << int(Yes) << int(Cancel);
    }
    void buttonRules() {
        QFETCH(int, buttons);
        QFETCH(int, byDefault);
        QFETCH(int, onEscape);
        QCOMPARE(int(defaultButton(Buttons(buttons))), byDefault);
        QCOMPARE(int(escapeButton(Buttons(buttons))), onEscape);

        // The real box: its buttons in the order Yes, No, OK, Cancel, Enter and Escape as above.
        for (const bool pressEscape : {false, true}) {
            QStringList captions;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                QCOMPARE(box->windowTitle(), QStringLiteral("Confirm"));
                QCOMPARE(box->text(), QStringLiteral("first\nsecond"));
                for (QAbstractButton* b : box->buttons())
                    captions << b->text().remove(u'&');
                QTest::keyClick(box, pressEscape ? Qt::Key_Escape : Qt::Key_Return);
            });
            const Button answer =
                show(Type::Confirmation, QStringLiteral("first\rsecond"), Buttons(buttons));
            QCOMPARE(int(answer), pressEscape ? onEscape : byDefault);
            QStringList expected;
            for (auto [b, caption] :
                 {std::pair{Yes, "Yes"}, {No, "No"}, {Ok, "OK"}, {Cancel, "Cancel"}})
                if (buttons & b)
                    expected << QString::fromLatin1(caption);
            QCOMPARE(captions, expected);
        }
    }

    // The title bar's close box is neither button: the answer is NoButton.
    void closedByTitleBar() {
        QTimer::singleShot(0, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            box->close();
        });
        QCOMPARE(int(show(Type::Information, QStringLiteral("x"), No | Ok)), int(NoButton));
    }

    // Page elements in millimetres: a memo wraps at its width and grows below its height; an
    // opaque label hides the rule under it, a transparent one does not.
    void pageReportElements() {
        PageReport page;
        const QFont font(QStringLiteral("Arial"), 10);
        page.add(QStringLiteral("memo"), PageReport::Memo{QRectF(10, 10, 40, 5), QString(), font});
        page.memo(QStringLiteral("memo")).text = QStringLiteral("word ").repeated(60);
        for (const qreal y : {80.0, 90.0})
            page.add(QStringLiteral("rule"), PageReport::Rule{QPointF(10, y), 60, 0.75});
        page.add(QStringLiteral("opaque"),
                 PageReport::Label{QRectF(20, 78, 30, 4), QStringLiteral("x"), font,
                                   Qt::AlignLeft | Qt::AlignVCenter, Qt::black, Qt::white});
        page.add(QStringLiteral("clear"),
                 PageReport::Label{QRectF(20, 88, 30, 4), QStringLiteral("x"), font});
        const qreal dots = 4; // per mm
        QImage image(int(210 * dots), int(296 * dots), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        page.render(painter, dots);
        painter.end();
        auto inkIn = [&](const QRectF& mm) {
            for (int y = int(mm.top() * dots); y < int(mm.bottom() * dots); ++y)
                for (int x = int(mm.left() * dots); x < int(mm.right() * dots); ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        QVERIFY(inkIn(QRectF(10, 10, 40, 5)));
        QVERIFY(inkIn(QRectF(10, 30, 40, 5)));   // grown well below its 5 mm
        QVERIFY(!inkIn(QRectF(51, 10, 40, 60))); // never past its width
        QVERIFY(!inkIn(QRectF(40, 79, 8, 2)));   // the opaque label covers the rule
        QVERIFY(inkIn(QRectF(40, 89, 8, 2)));    // the transparent one does not
    }

    void titles() {
        QCOMPARE(titleOf(Type::Information), QStringLiteral("Information"));
        QCOMPARE(titleOf(Type::Warning), QStringLiteral("Warning"));
        QCOMPARE(titleOf(Type::Confirmation), QStringLiteral("Confirm"));
        QCOMPARE(titleOf(Type::Error), QStringLiteral("Error"));
    }

    void guardShowsTheErrorAndGoesOn() {
        MessageBoxRecorder boxes;
        int steps = 0;
        ErrorGuard::run([&] {
            ++steps;
            throw AppError(QStringLiteral("The table file x.DAT does not exist."));
        });
        ErrorGuard::run([&] { ++steps; });
        QCOMPARE(steps, 2);
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].type, Type::Error);
        QCOMPARE(boxes.records[0].text, QStringLiteral("The table file x.DAT does not exist."));
        QCOMPARE(boxes.records[0].buttons, Buttons(Ok));
    }

    void closeQueryDecides() {
        QueryForm form;
        QTimer::singleShot(0, [&] {
            form.close(); // refused
            QVERIFY(form.isVisible());
            form.allow = true;
            form.setModalResult(Form::mrOk);
        });
        QCOMPARE(form.ShowModal(), int(Form::mrOk));
        QCOMPARE(form.closes, 1);
        QTimer::singleShot(0, [&] { QTest::keyClick(&form, Qt::Key_Escape); });
        QCOMPARE(form.ShowModal(), int(Form::mrCancel));
        QCOMPARE(form.closes, 2);
    }
};

QTEST_MAIN(UiTest)
#include "tst_ui.moc"
