// The two drag-and-drop simulations, opened from the item area.

#include "app/Startup.h"
#include "core/Fields.h"
#include "exam/TestUnit.h"
#include "grading/ReviewUnit.h"
#include "items/ItemArea.h"
#include "items/SimBox.h"
#include "items/SimUnit1.h"
#include "items/SimUnit2.h"
#include "support/ActWhen.h"
#include "support/ExamWindow.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestBank.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Exam A of the fixture, by Q_ID.
enum : qint64 { Print = 1, Subnets = 2, LowerCase = 3, PrintAgain = 4, Plain = 5 };

QVector<BankItem> fixture() {
    QVector<BankItem> items;
    for (qint64 id = 1; id <= 5; ++id)
        items.append(TestBank::item(id, 1, 4));
    // Simulation items have no choices and the key F alone.
    for (const qint64 id : {Print, Subnets, LowerCase, PrintAgain}) {
        items[id - 1].choices = {};
        items[id - 1].key = QStringLiteral("F");
    }
    items[Print - 1].simulation = QStringLiteral("SIM1");
    items[Subnets - 1].simulation = QStringLiteral("SIM2");
    items[LowerCase - 1].simulation = QStringLiteral("sim1");
    items[PrintAgain - 1].simulation = QStringLiteral("SIM1");
    return items;
}

QStringList textsOf(SimBox* const (&boxes)[8]) {
    QStringList texts;
    for (const SimBox* box : boxes)
        texts << box->boxText();
    return texts;
}

const QStringList PrintStart = {
    "TCP/IP Printing Service", "LPR", "LPQ", "LPD Service", "", "", "", ""};
const QStringList SubnetsStart = {
    "255.255.255.252", "255.255.252.0", "255.255.255.240", "255.255.0.0", "", "", "", ""};

// Moves the four texts onto their targets, as a candidate who knows the answer would.
void arrangeRight(TSimForm1& window) {
    window.LP1DragDrop(window.LP[4], window.LP[2]); // LPQ, upper left
    window.LP1DragDrop(window.LP[5], window.LP[0]); // TCP/IP Printing Service, upper right
    window.LP1DragDrop(window.LP[6], window.LP[1]); // LPR, lower left
    window.LP1DragDrop(window.LP[7], window.LP[3]); // LPD Service, lower middle
}
void arrangeRight(TSimForm2& window) {
    window.DP1DragDrop(window.DP[4], window.DP[3]); // A: 255.255.0.0
    window.DP1DragDrop(window.DP[5], window.DP[2]); // B: 255.255.255.240
    window.DP1DragDrop(window.DP[6], window.DP[1]); // C: 255.255.252.0
    window.DP1DragDrop(window.DP[7], window.DP[0]); // D: 255.255.255.252
}

} // namespace

class SimulationsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_folder;
    std::unique_ptr<ExamWindow> m_window;
    TTestForm* m_form = nullptr;

    TSimForm1& sim1() { return *m_window->forms().SimForm1; }
    TSimForm2& sim2() { return *m_window->forms().SimForm2; }
    ItemState& state() { return *m_form->currentItemState(); }

    void goToItem(qint64 id) { QVERIFY2(m_window->goToItem(id), "no such item"); }

    // Presses "Select and Place"; `act` runs in the simulation window once it is shown and
    // closes it. Returns whether a window opened.
    bool selectAndPlace(std::function<void(SimulationForm&)> act) {
        bool opened = false;
        QObject watch;
        for (SimulationForm* window :
             {static_cast<SimulationForm*>(&sim1()), static_cast<SimulationForm*>(&sim2())})
            ActWhen(
                &watch,
                [window, shown = QElapsedTimer()]() mutable {
                    // Focus reaches a box with the window's activation, which may follow its
                    // showing by a few events on a busy machine; a window that never takes
                    // it is still acted on, and the test then sees where focus is.
                    if (!window->isVisible())
                        return false;
                    if (!shown.isValid())
                        shown.start();
                    return window->isAncestorOf(QApplication::focusWidget()) ||
                           shown.hasExpired(2000);
                },
                [&opened, window, act] {
                    opened = true;
                    act(*window);
                    if (window->isVisible())
                        window->close();
                });
        m_form->Item->SPButton->click();
        return opened;
    }

private slots:
    void initTestCase() {
        Startup::substituteFonts();
        TestBank::writeTables(m_folder.path(), fixture());
    }
    void init() {
        m_window = std::make_unique<ExamWindow>(m_folder.path());
        m_form = m_window->form();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        m_window->startExam(&TTestForm::Action1Execute);
    }
    void cleanup() { m_window.reset(); }

    void subnetWindowLayout() {
        TSimForm2& w = sim2();
        QCOMPARE(w.windowTitle(), QStringLiteral("Simulation"));
        QCOMPARE(w.size(), QSize(579, 291));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(w.InstructionLabel->text(),
                 QStringLiteral("Match the subnet masks on the left to fit the network IDs on the "
                                "right so that the minimum number of subnets required is met."));
        QCOMPARE(w.TopPanel->geometry(), QRect(0, 0, 579, 46));
        QCOMPARE(w.TopPanel->frameWidth(), 0);
        QCOMPARE(w.InstructionLabel->geometry(), QRect(3, 3, 573, 40)); // the 3-pixel border
        QVERIFY(w.InstructionLabel->wordWrap());
        QCOMPARE(w.InstructionLabel->alignment(), Qt::AlignCenter);
        QCOMPARE(w.MaskTitle->text(), QStringLiteral("Subnet Masks"));
        QCOMPARE(w.MaskTitle->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(w.NetworkIdTitle->text(), QStringLiteral("Network ID"));
        QCOMPARE(w.SubnetsTitle->text(), QStringLiteral("Minimum subnets required"));
        QCOMPARE(w.MaskPanel->geometry(), QRect(0, 46, 150, 208));
        QCOMPARE(w.NetworkPanel->geometry(), QRect(150, 46, 429, 208));
        const int sourceTops[] = {29, 62, 94, 127};
        const int rowTops[] = {42, 78, 114, 150};
        const char* rows[4][3] = {{"A", "90.0.0.0", "223"},
                                  {"B", "200.165.6.0", "14"},
                                  {"C", "142.109.222.0", "58"},
                                  {"D", "221.201.64.0", "60"}};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(w.DP[i]->parentWidget(), w.MaskPanel);
            QCOMPARE(w.DP[i]->geometry(), QRect(3, sourceTops[i], 141, 30));
            QCOMPARE(w.DP[4 + i]->parentWidget(), w.NetworkPanel);
            QCOMPARE(w.DP[4 + i]->geometry(), QRect(10, rowTops[i], 140, 30));
            QCOMPARE(w.Row[i]->geometry(), QRect(156, rowTops[i], 258, 30));
            QStringList cells;
            for (const QLabel* cell : w.Row[i]->findChildren<QLabel*>())
                cells << cell->text();
            QCOMPARE(cells, QStringList({rows[i][0], rows[i][1], rows[i][2]}));
            QCOMPARE(
                w.Row[i]->findChildren<QLabel*>().first()->palette().color(QPalette::WindowText),
                QColor(128, 0, 0));
        }
        for (SimBox* box : w.DP) {
            QCOMPARE(box->font().family(), QStringLiteral("MS Sans Serif"));
            QCOMPARE(box->font().pixelSize(), 13);
            QCOMPARE(box->alignment(), Qt::AlignCenter);
        }
        QCOMPARE(textsOf(w.DP), SubnetsStart);
        QCOMPARE(w.OKBtn->mapTo(&w, QPoint(0, 0)), QPoint(408, 258));
        QCOMPARE(w.OKBtn->size(), QSize(81, 29));
        QCOMPARE(w.CancelBtn->mapTo(&w, QPoint(0, 0)), QPoint(492, 258));
        QCOMPARE(w.CancelBtn->size(), QSize(82, 29));
        QVERIFY(w.OKBtn->isDefault());
    }

    void printWindowLayout() {
        TSimForm1& w = sim1();
        QCOMPARE(w.windowTitle(), QStringLiteral("SimForm1"));
        QCOMPARE(w.size(), QSize(592, 431));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.DiagramPanel->geometry(), QRect(0, 0, 592, 361));
        QCOMPARE(w.LowerPanel->geometry(), QRect(0, 361, 592, 70));
        QCOMPARE(w.Image1->geometry(), QRect(9, 11, 573, 339)); // centred in the upper part
        const QPoint sources[] = {{4, 8}, {168, 8}, {4, 40}, {168, 40}};
        const QPoint targets[] = {{52, 46}, {334, 33}, {41, 275}, {291, 298}};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(w.LP[i]->parentWidget(), w.LowerPanel);
            QCOMPARE(w.LP[i]->geometry(), QRect(sources[i], QSize(158, 27)));
            QCOMPARE(w.LP[4 + i]->parentWidget(), w.DiagramPanel);
            QCOMPARE(w.LP[4 + i]->geometry(), QRect(targets[i], QSize(157, 27)));
        }
        QCOMPARE(textsOf(w.LP), PrintStart);
        QCOMPARE(w.OKBtn->geometry(), QRect(399, 36, 91, 30));
        QCOMPARE(w.CancelBtn->geometry(), QRect(495, 36, 92, 30));
        QCOMPARE(w.OKBtn->parentWidget(), w.LowerPanel);
        QVERIFY(w.OKBtn->isDefault());
    }

    // The diagram is read when the window is first shown, not when it is made at the start:
    // a picture put in place in between is the one shown, and a missing one is named in its
    // place.
    void diagramReadWhenFirstShown_data() {
        QTest::addColumn<bool>("present");
        QTest::newRow("present") << true;
        QTest::newRow("missing") << false;
    }
    void diagramReadWhenFirstShown() {
        QFETCH(bool, present);
        const QString diagram = QDir(m_folder.path()).filePath(QStringLiteral("sim1net.bmp"));
        QImage picture(573, 339, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QVERIFY(!present || picture.save(diagram));
        const auto removeDiagram = qScopeGuard([&diagram] { QFile::remove(diagram); });
        goToItem(Print);
        QSize shown;
        QString text;
        MessageBoxRecorder boxes;
        QVERIFY(selectAndPlace([&](SimulationForm&) {
            shown = sim1().Image1->pixmap().size();
            text = sim1().Image1->text();
        }));
        if (present) {
            QCOMPARE(shown, QSize(573, 339));
        } else {
            QVERIFY(shown.isEmpty());
            QVERIFY2(text.contains(QDir::toNativeSeparators(diagram)), qPrintable(text));
        }
    }

    // Each way of leaving the window, and what it records for the item.
    void outcomes_data() {
        QTest::addColumn<qint64>("item");
        QTest::addColumn<bool>("right"); // arranged right before leaving
        // ok, cancel, close, enter (on a box), escape, enter on cancel, enter on ok
        QTest::addColumn<QString>("leave");
        QTest::addColumn<bool>("choice5");
        QTest::addColumn<bool>("choice6");
        QTest::addColumn<QString>("message");
        const QString saved = QStringLiteral("Your response has been saved.");
        const QString incomplete = QStringLiteral("Your response is not complete.");
        for (const qint64 item : {qint64(Print), qint64(Subnets)}) {
            const QString name = item == Print ? QStringLiteral("SIM1 ") : QStringLiteral("SIM2 ");
            QTest::newRow(qPrintable(name + u"right, OK"))
                << item << true << "ok" << false << true << saved;
            QTest::newRow(qPrintable(name + u"empty targets, OK"))
                << item << false << "ok" << true << false << saved;
            QTest::newRow(qPrintable(name + u"right, Enter on a box"))
                << item << true << "enter" << false << true << saved;
            QTest::newRow(qPrintable(name + u"right, Cancel"))
                << item << true << "cancel" << false << false << incomplete;
            QTest::newRow(qPrintable(name + u"right, Enter on Cancel"))
                << item << true << "enter on cancel" << false << false << incomplete;
            QTest::newRow(qPrintable(name + u"right, Enter on OK"))
                << item << true << "enter on ok" << false << true << saved;
            QTest::newRow(qPrintable(name + u"right, Escape"))
                << item << true << "escape" << false << false << incomplete;
            QTest::newRow(qPrintable(name + u"right, closed by the frame"))
                << item << true << "close" << false << false << incomplete;
        }
    }
    void outcomes() {
        QFETCH(qint64, item);
        QFETCH(bool, right);
        QFETCH(QString, leave);
        QFETCH(bool, choice5);
        QFETCH(bool, choice6);
        QFETCH(QString, message);
        goToItem(item);
        // A stale outcome of an earlier attempt is replaced.
        state().Choice5 = !choice5;
        state().Choice6 = !choice6;
        MessageBoxRecorder boxes;
        QVERIFY(selectAndPlace([&](SimulationForm& window) {
            if (right) {
                if (auto* print = qobject_cast<TSimForm1*>(&window))
                    arrangeRight(*print);
                else
                    arrangeRight(*qobject_cast<TSimForm2*>(&window));
            }
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(qobject_cast<SimBox*>(focused));
            if (leave == u"ok")
                window.OKBtn->click();
            else if (leave == u"cancel")
                window.CancelBtn->click();
            else if (leave == u"enter")
                QTest::keyClick(focused, Qt::Key_Return);
            else if (leave == u"escape")
                QTest::keyClick(focused, Qt::Key_Escape);
            else if (leave.startsWith(u"enter on ")) {
                QPushButton* button = leave == u"enter on ok" ? window.OKBtn : window.CancelBtn;
                button->setFocus(Qt::TabFocusReason);
                QTest::keyClick(button, Qt::Key_Return);
            }
        }));
        QCOMPARE(state().Choice5, choice5);
        QCOMPARE(state().Choice6, choice6);
        QVERIFY(!state().Choice1 && !state().Choice2 && !state().Choice3 && !state().Choice4);
        QCOMPARE(state().Correct, choice6); // the key is F alone
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Information);
        QCOMPARE(boxes.records[0].buttons, AppMessageBox::Buttons(AppMessageBox::Ok));
        QCOMPARE(boxes.records[0].text, message);
    }

    void swapRules() {
        TSimForm1& w = sim1();
        // A source onto an empty target: the source is left empty.
        w.LP1DragDrop(w.LP[4], w.LP[1]);
        QCOMPARE(w.LP[4]->boxText(), QStringLiteral("LPR"));
        QCOMPARE(w.LP[1]->boxText(), QString());
        // A target onto a source that holds a text: the two swap.
        w.LP1DragDrop(w.LP[0], w.LP[4]);
        QCOMPARE(w.LP[0]->boxText(), QStringLiteral("LPR"));
        QCOMPARE(w.LP[4]->boxText(), QStringLiteral("TCP/IP Printing Service"));
        // A box onto itself changes nothing.
        const QStringList before = textsOf(w.LP);
        w.LP1DragDrop(w.LP[0], w.LP[0]);
        QCOMPARE(textsOf(w.LP), before);

        // Only the boxes of the same window take a drop.
        for (SimBox* box : w.LP)
            QVERIFY(w.LP1DragOver(w.LP[5], box));
        for (QObject* other : {static_cast<QObject*>(w.Image1), static_cast<QObject*>(&w),
                               static_cast<QObject*>(w.OKBtn), static_cast<QObject*>(sim2().DP[0]),
                               static_cast<QObject*>(nullptr)})
            QVERIFY(!w.LP1DragOver(w.LP[5], other));
        QVERIFY(!sim2().DP1DragOver(sim2().DP[4], w.LP[0]));
        QVERIFY(sim2().DP1DragOver(sim2().DP[4], sim2().DP[7]));
    }

    // However the boxes are swapped, the window holds its four texts and four empty boxes.
    void swapsKeepTheTexts() {
        QRandomGenerator random(12);
        for (int n = 0; n < 300; ++n)
            sim2().DP1DragDrop(sim2().DP[random.bounded(8)], sim2().DP[random.bounded(8)]);
        QStringList texts = textsOf(sim2().DP);
        texts.sort();
        QStringList start = SubnetsStart;
        start.sort();
        QCOMPARE(texts, start);
    }

    // Without a mouse: Tab from box to box, Space to pick a box up and Space to swap it with
    // another; a screen reader hears each box's role and text.
    void keyboard() {
        goToItem(Subnets);
        MessageBoxRecorder boxes;
        QStringList names, order;
        QVERIFY(selectAndPlace([&](SimulationForm& window) {
            auto& w = static_cast<TSimForm2&>(window);
            QCOMPARE(QApplication::focusWidget(), w.DP[0]);
            for (int n = 0; n < 10; ++n) {
                order << QApplication::focusWidget()->objectName();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            QCOMPARE(QApplication::focusWidget(), w.DP[0]); // round again
            QTest::keyClick(w.DP[0], Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), w.CancelBtn);

            auto press = [](SimBox* box) {
                box->setFocus(Qt::TabFocusReason);
                QTest::keyClick(box, Qt::Key_Space);
            };
            // Picked up, and put down again: nothing changes.
            press(w.DP[3]);
            QVERIFY(w.DP[3]->isPicked());
            QCOMPARE(w.pickedBox(), w.DP[3]);
            names << w.DP[3]->accessibleName();
            QVERIFY(w.DP[3]->palette().color(QPalette::Window) != QColor(Qt::white));
            press(w.DP[3]);
            QVERIFY(!w.DP[3]->isPicked() && !w.pickedBox());
            QCOMPARE(w.DP[3]->palette().color(QPalette::Window), QColor(Qt::white));
            QCOMPARE(textsOf(w.DP), SubnetsStart);
            // Source 4 onto target A.
            press(w.DP[3]);
            press(w.DP[4]);
            QVERIFY(!w.pickedBox() && !w.DP[3]->isPicked() && !w.DP[4]->isPicked());
            names << w.DP[4]->accessibleName() << w.DP[3]->accessibleName();
            // A target onto a source: the two swap, whichever is picked first.
            press(w.DP[4]);
            press(w.DP[0]);
            names << w.DP[0]->accessibleName() << w.DP[4]->accessibleName();
            press(w.DP[4]);
            press(w.DP[0]);
            // The rest, then Enter on a box: OK.
            for (const auto& [source, target] : {std::pair{2, 5}, {1, 6}, {0, 7}}) {
                press(w.DP[source]);
                press(w.DP[target]);
            }
            QTest::keyClick(w.DP[7], Qt::Key_Return);
        }));
        QCOMPARE(order, QStringList({"DP1", "DP2", "DP3", "DP4", "DP5", "DP6", "DP7", "DP8",
                                     "OKBtn", "CancelBtn"}));
        QCOMPARE(names, QStringList({"Source 4: 255.255.0.0, picked up", "Target A: 255.255.0.0",
                                     "Source 4: empty", "Source 1: 255.255.0.0",
                                     "Target A: 255.255.255.252"}));
        QVERIFY(state().Correct && state().Choice6);
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].text, QStringLiteral("Your response has been saved."));
    }

    // Each opening starts with nothing picked, at the first source; a pick left over from the
    // last opening is gone.
    void reopeningDropsThePick() {
        goToItem(Print);
        MessageBoxRecorder boxes;
        selectAndPlace([](SimulationForm& window) {
            auto& w = static_cast<TSimForm1&>(window);
            w.LP[6]->setFocus();
            QTest::keyClick(w.LP[6], Qt::Key_Space);
            QVERIFY(w.LP[6]->isPicked());
            w.CancelBtn->click();
        });
        bool picked = true;
        QWidget* focused = nullptr;
        selectAndPlace([&](SimulationForm& window) {
            picked = window.pickedBox() != nullptr;
            focused = QApplication::focusWidget();
            window.CancelBtn->click();
        });
        QVERIFY(!picked);
        QCOMPARE(focused, sim1().LP[0]);
        QCOMPARE(sim1().LP[4]->accessibleName(), QStringLiteral("Target upper left: empty"));
        QVERIFY(!sim1().LP[4]->accessibleDescription().isEmpty());
        QCOMPARE(sim2().DP[4]->accessibleDescription(),
                 QStringLiteral("Network ID 90.0.0.0, minimum subnets required 223"));
    }

    // The practice, all-questions and random exams start from the starting arrangement; the
    // user exam and a start cancelled in the name dialog leave it.
    void startsReset_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("reset");
        QTest::newRow("practice exam") << "practice" << true;
        QTest::newRow("all questions") << "all" << true;
        QTest::newRow("random exam") << "random" << true;
        QTest::newRow("user exam") << "user" << false;
        QTest::newRow("practice exam, cancelled") << "cancelled" << false;
    }
    void startsReset() {
        QFETCH(QString, start);
        QFETCH(bool, reset);
        m_form->CloseCurrentExam();
        arrangeRight(sim1());
        arrangeRight(sim2());
        const QStringList left1 = textsOf(sim1().LP), left2 = textsOf(sim2().DP);
        if (start == u"practice") {
            m_window->startExam(&TTestForm::Action2Execute);
        } else if (start == u"all") {
            m_window->startExam(&TTestForm::AllQActExecute);
        } else if (start == u"random") {
            m_window->startExam(&TTestForm::RandActExecute);
        } else if (start == u"cancelled") {
            m_window->answerNameDialog(false);
            m_form->Action1Execute();
        } else {
            m_form->dtUserSet->open();
            m_form->dtUserSet->insert();
            m_form->dtUserSet->setInteger(Field::QSect, 2);
            m_form->dtUserSet->post();
            m_form->dtUserSet->close();
            m_window->startExam(&TTestForm::UserActExecute);
            m_form->CloseCurrentExam();
            m_form->dtUserSet->open();
            m_form->dtUserSet->emptyTable();
            m_form->dtUserSet->close();
        }
        QCOMPARE(textsOf(sim1().LP), reset ? PrintStart : left1);
        QCOMPARE(textsOf(sim2().DP), reset ? SubnetsStart : left2);
    }

    // One target off is wrong, whichever; the mask of the old row A no longer exists.
    void anyTargetOffIsWrong() {
        arrangeRight(sim2());
        QVERIFY(sim2().RightArrangement());
        for (int i = 4; i < 8; ++i) {
            const int other = i == 7 ? 4 : i + 1;
            sim2().DP1DragDrop(sim2().DP[i], sim2().DP[other]);
            QVERIFY(!sim2().RightArrangement());
            sim2().DP1DragDrop(sim2().DP[i], sim2().DP[other]);
        }
        QVERIFY(!textsOf(sim2().DP).contains(QStringLiteral("255.0.0.0")));
        arrangeRight(sim1());
        QVERIFY(sim1().RightArrangement());
        sim1().LP1DragDrop(sim1().LP[5], sim1().LP[7]); // the two server places swapped
        QVERIFY(!sim1().RightArrangement());
    }

    // Cancel keeps the drops: reopening shows them, and OK records them then.
    void cancelledThenConfirmed() {
        goToItem(Print);
        MessageBoxRecorder boxes;
        selectAndPlace([](SimulationForm& window) {
            arrangeRight(static_cast<TSimForm1&>(window));
            window.CancelBtn->click();
        });
        QVERIFY(!state().Choice5 && !state().Choice6 && !state().Correct);
        QStringList seen;
        selectAndPlace([&seen](SimulationForm& window) {
            seen = textsOf(static_cast<TSimForm1&>(window).LP);
            window.OKBtn->click();
        });
        QCOMPARE(seen, QStringList({"", "", "", "", "LPQ", "TCP/IP Printing Service", "LPR",
                                    "LPD Service"}));
        QVERIFY(!state().Choice5 && state().Choice6 && state().Correct);
        QCOMPARE(boxes.records.size(), 2);
        QCOMPARE(boxes.records[1].text, QStringLiteral("Your response has been saved."));
    }

    // Items with the same simulation share its window, and each records its own outcome.
    void oneWindowForItemsOfOneKind() {
        goToItem(Print);
        MessageBoxRecorder boxes;
        selectAndPlace([](SimulationForm& window) {
            arrangeRight(static_cast<TSimForm1&>(window));
            window.OKBtn->click();
        });
        QVERIFY(state().Correct);
        goToItem(PrintAgain);
        QStringList seen;
        selectAndPlace([&seen](SimulationForm& window) {
            seen = textsOf(static_cast<TSimForm1&>(window).LP);
            window.CancelBtn->click();
        });
        QCOMPARE(seen.mid(4),
                 QStringList({"LPQ", "TCP/IP Printing Service", "LPR", "LPD Service"}));
        QVERIFY(!state().Correct && !state().Choice6);
        goToItem(Print);
        QVERIFY(state().Correct && state().Choice6);
    }

    // Any other Q_SIM opens nothing; the answer is checked all the same.
    void unknownSimulationOpensNothing() {
        goToItem(LowerCase);
        QVERIFY(!m_form->Item->SPButton->isHidden());
        state().Choice6 = true; // as the key wants, but not yet checked
        QVERIFY(!state().Correct);
        MessageBoxRecorder boxes;
        QVERIFY(!selectAndPlace([](SimulationForm&) {}));
        QVERIFY(boxes.records.isEmpty());
        QVERIFY(state().Correct);
    }

    // While reviewing, the window shows the exam's arrangement and records nothing.
    void reviewRecordsNothing() {
        goToItem(Subnets);
        MessageBoxRecorder boxes;
        selectAndPlace([](SimulationForm& window) {
            arrangeRight(static_cast<TSimForm2&>(window));
            window.OKBtn->click();
        });
        QVERIFY(state().Correct);
        // The review list keeps the verdict for review: while testing an answered
        // simulation shows only a neutral mark.
        const int row = m_form->dtCurrentSet->recNo() - 1;
        QListWidget* list = m_window->forms().ReviewForm->ListView1;
        m_form->FillProgressList();
        QCOMPARE(list->item(row)->text(), QStringLiteral("%1  *").arg(row + 1));
        m_form->BeginReview();
        m_form->FillResultList();
        QCOMPARE(list->item(row)->text(), QStringLiteral("%1  F").arg(row + 1));
        goToItem(Subnets);
        QStringList seen;
        for (const bool ok : {true, false}) {
            QVERIFY(selectAndPlace([&seen, ok](SimulationForm& window) {
                auto& subnets = static_cast<TSimForm2&>(window);
                seen = textsOf(subnets.DP);
                subnets.DP1DragDrop(subnets.DP[0], subnets.DP[4]);
                (ok ? window.OKBtn : window.CancelBtn)->click();
            }));
            QCOMPARE(seen.mid(4), QStringList({"255.255.0.0", "255.255.255.240", "255.255.252.0",
                                               "255.255.255.252"}));
            QCOMPARE(boxes.records.size(), 1);
            QVERIFY(state().Choice6 && !state().Choice5 && state().Correct);
            sim2().DP1DragDrop(sim2().DP[0], sim2().DP[4]); // back as the exam left it
        }
    }

    // The exam may be closed while the window is open (the clock ran out, the candidate
    // graded and left): the attempt then records nothing.
    void examClosedMeanwhile() {
        goToItem(Print);
        MessageBoxRecorder boxes;
        selectAndPlace([this](SimulationForm& window) {
            m_form->CloseCurrentExam();
            window.OKBtn->click();
        });
        QVERIFY(boxes.records.isEmpty());
        QCOMPARE(m_form->ExamMode, TTestForm::NoExam);
    }
};

QTEST_MAIN(SimulationsTest)
#include "tst_simulations.moc"
