// What a screen reader finds in the exam window, the review, an exhibit, the items review list
// and the score window: every control that takes the focus named, the Tab stops all visible,
// and the texts that the pictures and colours of these windows stand for.

#include "app/Startup.h"
#include "core/Fields.h"
#include "exam/TestUnit.h"
#include "grading/ReviewUnit.h"
#include "grading/ScoreUnit.h"
#include "items/ItemArea.h"
#include "items/PictUnit1.h"
#include "platform/ui/OutlinedLabel.h"
#include "support/ActWhen.h"
#include "support/ExamWindow.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestBank.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString ExhibitText = QStringLiteral("Table: Share permissions. Row 1: Everyone, Read.");

QString describe(QAccessibleInterface* node) {
    const QObject* object = node->object();
    return QStringLiteral("%1 %2 (role %3)")
        .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?"),
             object ? object->objectName() : QString())
        .arg(int(node->role()));
}

// The controls a screen reader can land on without hearing a name: focusable, shown, unnamed.
void collectUnnamed(QAccessibleInterface* node, QStringList& unnamed, int depth = 0) {
    if (!node || depth > 40)
        return;
    const QAccessible::State state = node->state();
    if (state.invisible)
        return;
    if (state.focusable && node->text(QAccessible::Name).trimmed().isEmpty())
        unnamed.append(describe(node));
    for (int i = 0; i < node->childCount(); ++i)
        collectUnnamed(node->child(i), unnamed, depth + 1);
}

QStringList unnamedIn(QWidget* window) {
    QStringList unnamed;
    collectUnnamed(QAccessible::queryAccessibleInterface(window), unnamed);
    return unnamed;
}

// The Tab stops of the window, once round from its focused control, that a sighted candidate
// could not see: hidden, disabled, covered (a scroll area under its own viewport) or outside.
QStringList invisibleTabStops(QWidget* window) {
    QStringList invisible;
    QWidget* at = window->focusWidget();
    QSet<QWidget*> seen;
    while (at && !seen.contains(at) && seen.size() < 200) {
        seen.insert(at);
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        if (at && (!at->isVisible() || !at->isEnabled() || at->visibleRegion().isEmpty() ||
                   !window->isAncestorOf(at)))
            invisible.append(QString::fromLatin1(at->metaObject()->className()) + u' ' +
                             at->objectName());
    }
    if (!at)
        invisible.append(QStringLiteral("Tab left the window without a focus"));
    invisible.removeDuplicates();
    return invisible;
}

QString nameOf(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

QString descriptionOf(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
}

// The names of the list's entries as a screen reader reads them.
QStringList entryNames(QListWidget* list) {
    QStringList names;
    // The offscreen platform has no accessibility bridge, so Qt sends the list's interface no
    // model changes and it would keep the entries of an earlier filling: read it afresh.
    QAccessible::deleteAccessibleInterface(
        QAccessible::uniqueId(QAccessible::queryAccessibleInterface(list)));
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    for (int i = 0; i < view->childCount(); ++i) {
        QAccessibleInterface* child = view->child(i);
        if (child->role() == QAccessible::ListItem || child->role() == QAccessible::Cell)
            names.append(child->text(QAccessible::Name));
    }
    return names;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ExamWindow> m_window;
    TTestForm* m_form = nullptr;

    Table& exam() { return *m_form->dtCurrentSet; }
    TReviewForm& list() { return *m_window->forms().ReviewForm; }

    // Runs `act` on the modal window once it shows, after `open` opened it.
    static void whileShown(QWidget* window, const std::function<void()>& open,
                           const std::function<void()>& act) {
        bool acted = false;
        ActWhen(
            window, [window] { return window->isVisible() && window->isActiveWindow(); },
            [&] {
                acted = true;
                act();
                if (window->isVisible())
                    window->close();
            });
        QTimer::singleShot(5000, window, [window] { window->close(); }); // never hangs the run
        open();
        QVERIFY(acted);
    }
    // Answers bank item `id`; gives its position in the exam, from 1.
    int answer(qint64 id, int choice, bool mark = false) {
        if (!m_window->goToItem(id))
            return 0;
        m_form->Item->RadioButton[choice]->click();
        if (mark)
            m_form->MarkBox->click();
        return exam().recNo();
    }

private slots:
    void initTestCase() {
        Startup::substituteFonts();
        QAccessible::setActive(true);
    }
    void init() {
        m_folder = std::make_unique<QTemporaryDir>();
        QVector<BankItem> items = TestBank::items(8, {1});
        items[0].picture1 = QStringLiteral("share.bmp");
        items[0].picture1Text = ExhibitText;
        QImage picture(200, 120, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QVERIFY(picture.save(QDir(m_folder->path()).filePath(QStringLiteral("share.bmp")), "bmp"));
        TestBank::writeTables(m_folder->path(), items);
        m_window = std::make_unique<ExamWindow>(m_folder->path());
        m_form = m_window->form();
        m_window->startExam(&TTestForm::Action1Execute);
        QCOMPARE(exam().recordCount(), 8);
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form));
    }
    void cleanup() {
        m_window.reset();
        m_folder.reset();
    }

    // The running exam, before and after an answer, and in review.
    void examWindowControlsAreNamed() {
        QVERIFY(m_window->goToItem(1));
        QStringList unnamed = unnamedIn(m_form);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u"; ")));
        const QStringList invisible = invisibleTabStops(m_form);
        QVERIFY2(invisible.isEmpty(), qPrintable(invisible.join(u"; ")));
        m_form->BeginReview();
        unnamed = unnamedIn(m_form);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u"; ")));
    }

    // In review each choice says whether it is the key and whether it was chosen, and the
    // verdict is read with the question; while testing the choices are their letters only.
    void reviewSaysKeyChoiceAndVerdict() {
        QVERIFY(answer(1, 0)); // a: wrong, the key is b
        QVERIFY(answer(2, 1)); // b: right
        QVERIFY(m_window->goToItem(1));
        QCOMPARE(nameOf(m_form->Item->RadioButton[0]), QStringLiteral("a."));
        QCOMPARE(nameOf(m_form->Item->RadioButton[1]), QStringLiteral("b."));
        QCOMPARE(descriptionOf(m_form->Item->QText), QString());

        m_form->BeginReview();
        QVERIFY(m_window->goToItem(1));
        QCOMPARE(nameOf(m_form->Item->RadioButton[0]),
                 QStringLiteral("a., your answer, not correct"));
        QCOMPARE(nameOf(m_form->Item->RadioButton[1]),
                 QStringLiteral("b., correct answer, not chosen"));
        QCOMPARE(nameOf(m_form->Item->RadioButton[2]), QStringLiteral("c."));
        QCOMPARE(descriptionOf(m_form->Item->QText), QStringLiteral("Incorrect"));
        QCOMPARE(descriptionOf(m_form->Item->ScrollBox1), QStringLiteral("Incorrect"));
        QVERIFY(m_window->goToItem(2));
        QCOMPARE(nameOf(m_form->Item->RadioButton[0]), QStringLiteral("a."));
        QCOMPARE(nameOf(m_form->Item->RadioButton[1]),
                 QStringLiteral("b., correct answer, your answer"));
        QCOMPARE(descriptionOf(m_form->Item->QText), QStringLiteral("Correct"));
        QVERIFY(m_window->goToItem(3)); // never answered
        QCOMPARE(nameOf(m_form->Item->RadioButton[1]),
                 QStringLiteral("b., correct answer, not chosen"));
    }

    // The exhibit: the picture and the focused scroll area carry the bank's text, Ctrl+D
    // shows it, and the window has no unnamed stop.
    void exhibitCarriesItsText() {
        QVERIFY(m_window->goToItem(1));
        TPict1Form* exhibit = m_window->forms().Pict1Form.get();
        MessageBoxRecorder boxes;
        whileShown(
            exhibit, [this] { m_form->Item->ExhBtnA->click(); },
            [&] {
                const QStringList unnamed = unnamedIn(exhibit);
                QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u"; ")));
                QCOMPARE(descriptionOf(exhibit->Image1), ExhibitText);
                QCOMPARE(descriptionOf(exhibit->ScrollBox), ExhibitText);
                QVERIFY(exhibit->ScrollBox->hasFocus());
                QTest::keyClick(exhibit->ScrollBox, Qt::Key_D, Qt::ControlModifier);
                QCOMPARE(boxes.records.size(), 1);
                QCOMPARE(boxes.records[0].text, ExhibitText);
                QVERIFY(exhibit->actions().contains(exhibit->DescribeAction));
                QCOMPARE(exhibit->contextMenuPolicy(), Qt::ActionsContextMenu);
            });
    }

    // The list's entries in words, while testing and in review; its controls named.
    void reviewListEntriesInWords() {
        const int marked = answer(7, 1, true);
        const int wrong = answer(3, 0);
        QVERIFY(marked && wrong);
        const int never = marked != 1 && wrong != 1 ? 1 : marked != 2 && wrong != 2 ? 2 : 3;
        auto entry = [](int position, const char* words) {
            return QStringLiteral("Item %1: %2").arg(position).arg(QLatin1String(words));
        };
        whileShown(
            &list(), [this] { m_form->Button1->click(); },
            [&] {
                const QStringList unnamed = unnamedIn(&list());
                QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u"; ")));
                const QStringList names = entryNames(list().ListView1);
                QCOMPARE(names.size(), 8);
                QCOMPARE(names[marked - 1], entry(marked, "answered B, marked"));
                QCOMPARE(names[wrong - 1], entry(wrong, "answered A"));
                QCOMPARE(names[never - 1], entry(never, "unanswered"));
            });
        m_form->BeginReview();
        whileShown(
            &list(), [this] { m_form->Button1->click(); },
            [&] {
                const QStringList names = entryNames(list().ListView1);
                QCOMPARE(names.size(), 8);
                QCOMPARE(names[marked - 1], entry(marked, "correct, your answer B"));
                QCOMPARE(names[wrong - 1], entry(wrong, "incorrect, your answer A"));
                QCOMPARE(names[never - 1], entry(never, "incorrect, not answered"));
            });
    }

    // The score window: the section bars' figures as text, the buttons named.
    void scoreWindowBarsInWords() {
        QVERIFY(answer(1, 1)); // section 1, right
        QVERIFY(answer(2, 0)); // section 2, wrong
        MessageBoxRecorder boxes;
        TScoreForm* score = m_window->score();
        whileShown(
            score, [this] { m_form->GradeButton->click(); },
            [&] {
                // View Answers, also when a check fails: the score window has no other way out.
                const auto leave = qScopeGuard([score] { score->BitBtn1->click(); });
                const QStringList unnamed = unnamedIn(score);
                QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u"; ")));
                const QStringList bars = descriptionOf(score->Chart1).split(u'\n');
                QCOMPARE(bars.size(), 6);
                QCOMPARE(bars[0], QStringLiteral("Section 1, Planning (1/2): 50 %"));
                QVERIFY2(bars[1].startsWith(QStringLiteral("Section 2, ")) &&
                             bars[1].endsWith(QStringLiteral("(0/2): 0 %")),
                         qPrintable(bars[1]));
            });
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
