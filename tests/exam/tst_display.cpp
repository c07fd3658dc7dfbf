// The exam window on a small screen with large scaling and under a dark desktop palette. The
// scaling is the process's own (QT_SCALE_FACTOR, set in main before the application exists):
// the offscreen screen of 800 x 600 pixels is then 533 x 400 at 150 %, smaller than the window's
// design size of 724 x 475.
#include "app/Startup.h"
#include "exam/TestUnit.h"
#include "items/ItemArea.h"
#include "platform/ui/Colours.h"
#include "platform/ui/OutlinedLabel.h"
#include "platform/ui/ScreenFit.h"
#include "support/ExamWindow.h"
#include "support/TestBank.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What a dark desktop theme gives the application before the program starts.
QPalette darkDesktop() {
    QPalette dark(QColor(220, 220, 220), QColor(40, 40, 40));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    return dark;
}

int lightness(QRgb pixel) {
    return QColor(pixel).lightness();
}

// The darkest and lightest pixels of a widget as drawn.
std::pair<int, int> lightnessRange(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    int darkest = 255;
    int lightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            darkest = std::min(darkest, lightness(image.pixel(x, y)));
            lightest = std::max(lightest, lightness(image.pixel(x, y)));
        }
    return {darkest, lightest};
}

} // namespace

class DisplayTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_folder;
    std::unique_ptr<ExamWindow> m_window;
    TTestForm* m_form = nullptr;

private slots:
    void initTestCase() {
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().width() < 600);
        QVector<BankItem> items;
        for (int id = 1; id <= 130; ++id)
            items.append(TestBank::item(id, id % 6 + 1, id % 6 + 1));
        TestBank::writeTables(m_folder.path(), items);
    }
    void init() {
        m_window = std::make_unique<ExamWindow>(m_folder.path());
        m_form = m_window->form();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
    }
    void cleanup() { m_window.reset(); }

    // The welcome text and "Mark this item" are black on their white and face-coloured panels,
    // not the dark desktop's light text (invisible on white) or dark panels (black on black).
    void darkDesktopKeepsTheDesignedColours() {
        QCOMPARE(m_form->WelcomeText->palette().color(QPalette::WindowText), Colour::Black);
        const auto [welcomeDarkest, welcomeLightest] = lightnessRange(m_form->WelcomeText);
        QCOMPARE(welcomeLightest, 255); // the white panel
        QVERIFY2(welcomeDarkest < 60, qPrintable(QString::number(welcomeDarkest)));

        m_window->startExam(&TTestForm::Action1Execute);
        QVERIFY(m_form->MarkBox->isVisible());
        QCOMPARE(m_form->MarkBox->palette().color(QPalette::WindowText), Colour::Black);
        const QImage header = m_form->HeaderBar->grab().toImage();
        const QRect box = m_form->MarkBox->geometry();
        // Beside the box and below the counter: the bar's own face colour.
        QCOMPARE(QColor(header.pixel(box.right() + 4, box.center().y())), Colour::Face);
        const auto [markDarkest, markLightest] = lightnessRange(m_form->MarkBox);
        QVERIFY2(markDarkest < 60 && markLightest > 200,
                 qPrintable(QStringLiteral("%1 %2").arg(markDarkest).arg(markLightest)));
    }

    // Capped to the screen, the window keeps the exam title, the time and the right-hand
    // buttons inside it, no two buttons overlapping and none narrower than its caption; a
    // three-digit counter does not run into "Item ID".
    void smallScreenKeepsEverythingInside() {
        m_window->startExam(&TTestForm::AllQActExecute);
        QTRY_VERIFY(m_form->isVisible());
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(available.contains(m_form->frameGeometry()),
                 qPrintable(QStringLiteral("%1x%2").arg(m_form->width()).arg(m_form->height())));
        const int width = m_form->width();
        QVERIFY(width < 724);
        // A window manager keeps a window at least its minimum size, maximised or not.
        QVERIFY2(
            m_form->minimumWidth() < available.width() &&
                m_form->minimumHeight() < available.height(),
            qPrintable(
                QStringLiteral("%1x%2").arg(m_form->minimumWidth()).arg(m_form->minimumHeight())));

        for (QWidget* label :
             {static_cast<QWidget*>(m_form->Label3), static_cast<QWidget*>(m_form->TimeLabel),
              static_cast<QWidget*>(m_form->ReviewLabel)}) {
            QVERIFY2(label->x() >= 0 && label->geometry().right() < width,
                     qPrintable(label->objectName()));
        }
        const QList<QPushButton*> buttons = {
            m_form->PrevButton, m_form->NextButton,  m_form->LearnButton, m_form->Button1,
            m_form->NoteButton, m_form->GradeButton, m_form->Button3};
        for (int i = 0; i < buttons.size(); ++i) {
            const QRect at = buttons[i]->geometry();
            QVERIFY2(at.x() >= 0 && at.right() < m_form->Panel2->width() &&
                         at.bottom() < m_form->Panel2->height(),
                     qPrintable(buttons[i]->objectName()));
            QVERIFY2(at.width() >= AtLeastCaption(buttons[i], {}).width(),
                     qPrintable(buttons[i]->objectName()));
            for (int j = 0; j < i; ++j)
                QVERIFY2(!at.intersects(buttons[j]->geometry()),
                         qPrintable(buttons[i]->objectName() + u' ' + buttons[j]->objectName()));
        }
        QVERIFY(m_form->Panel2->geometry().bottom() < m_form->height());

        // Verdana itself is wider than its stand-in here: a pixel more between letters.
        QFont wider = m_form->Label1->font();
        wider.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        m_form->Label1->setFont(wider);
        m_form->dtCurrentSet->last();
        QVERIFY(m_form->Label1->text().contains(u"130 of 130"));
        QVERIFY(m_form->Label1->width() >= m_form->Label1->sizeHint().width());
        QVERIFY(m_form->Label2->x() > m_form->Label1->geometry().right());
    }

    // A larger answer font widens the item's buttons instead of clipping their captions
    // ("elect and Plac"), and the choices keep below them.
    void largerAnswerFontWidensTheItemButtons() {
        m_window->startExam(&TTestForm::Action1Execute);
        QFont larger = m_form->ScrollBox1->font();
        larger.setPixelSize(26);
        m_form->ScrollBox1->setFont(larger);
        m_form->dtCurrentSet->next();
        ItemArea& item = *m_form->Item;
        for (QPushButton* button : {item.ExhBtnA, item.ExhBtnB, item.SPButton}) {
            const QSize caption = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
            QVERIFY2(button->width() > caption.width() && button->height() > caption.height(),
                     qPrintable(button->text()));
        }
        QVERIFY(item.ExhBtnB->x() > item.ExhBtnA->geometry().right());
        const int rowBottom =
            std::max(item.ExhBtnA->geometry().bottom(), item.SPButton->geometry().bottom());
        QVERIFY(item.RadioButton[0]->y() > rowBottom || item.CheckBox[0]->y() > rowBottom);
    }
};

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", "1.5");
    QApplication app(argc, argv);
    QApplication::setPalette(darkDesktop());
    Startup::initialise();
    DisplayTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_display.moc"
