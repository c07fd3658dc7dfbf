#include "items/LPositionsUnit.h"

#include "core/ExamSource.h"
#include "core/Fields.h"
#include "items/ItemArea.h"
#include "platform/store/Table.h"
#include "platform/ui/Colours.h"
#include "platform/ui/OutlinedLabel.h"
#include "platform/ui/RunButton.h"
#include "platform/ui/ScreenFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr int PanelBorder = 8;
constexpr int ButtonHeight = 25;
constexpr int ChoiceGap = 15;
constexpr int ChoiceLeft = 80;
constexpr int RightMargin = 30;

// Sizes a word-wrapping label to its text wrapped at `width`, narrowed to its widest line.
// The height is the label's own measure, so tabs and line breaks count as the label draws
// them (a question that can be selected is laid out with other tab stops than a plain label).
void fitLabel(QLabel* label, int left, int top, int width, bool narrow) {
    width = std::max(1, width);
    if (narrow) {
        // Plain labels draw with tabs expanded; measured without that, a tab counts as a blank.
        const QRect bounds = label->fontMetrics().boundingRect(
            QRect(0, 0, width, 1 << 24), Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignLeft,
            label->text());
        width = std::clamp(bounds.width() + 1, 1, width);
    }
    // An empty text keeps the height of one line.
    const int height = std::max(label->heightForWidth(width), label->fontMetrics().height());
    label->setGeometry(left, top, width, height);
}

} // namespace

namespace {

// Places the item's controls for a content width; texts and visibility are already set.
void PlaceControls(ItemArea& area, int contentWidth) {
    const int areaWidth = area.ScrollBox1->width();
    area.Content->resize(contentWidth, area.Content->height());

    // Question.
    fitLabel(area.QText, PanelBorder, PanelBorder, contentWidth - 2 * PanelBorder, false);
    const int panelHeight = area.QText->height() + 2 * PanelBorder;
    area.QPanel->setGeometry(0, 0, contentWidth, panelHeight);
    area.Shape1->setGeometry(0, panelHeight, contentWidth, 1);

    // The button row is reserved whether or not a button shows.
    const int rowTop = panelHeight + 2;
    // A larger answer font widens the buttons rather than clipping their captions.
    const QSize exhibitA = AtLeastCaption(area.ExhBtnA, {93, ButtonHeight});
    const QSize exhibitB = AtLeastCaption(area.ExhBtnB, {93, ButtonHeight});
    const QSize place = AtLeastCaption(area.SPButton, {129, ButtonHeight});
    area.ExhBtnA->setGeometry(QRect(QPoint(1, rowTop), exhibitA));
    area.ExhBtnB->setGeometry(QRect(QPoint(1 + exhibitA.width() + 2, rowTop), exhibitB));
    area.SPButton->setGeometry(QRect(QPoint(4, rowTop), place));
    const int rowHeight = std::max({exhibitA.height(), exhibitB.height(), place.height()});
    // 684 in a 722-wide area: it keeps its distance from the right edge.
    area.CalcButton->move(contentWidth - 38, rowTop);

    // Only the choices the item has take a place in the chain.
    const int labelWidth = areaWidth - ChoiceLeft - RightMargin;
    int top = rowTop + rowHeight + ChoiceGap;
    int lowestBottom = rowTop + rowHeight;
    for (int n = 0; n < 6; ++n) {
        if (area.ALabel[n]->isHidden())
            continue;
        fitLabel(area.ALabel[n], ChoiceLeft, top, labelWidth, true);
        QWidget* selector = area.selector(n);
        selector->move(40, top);
        lowestBottom = area.ALabel[n]->geometry().bottom() + 1;
        top = lowestBottom + ChoiceGap;
    }

    // Explanation, 40 pixels below the last choice; its visibility is the status's.
    fitLabel(area.ExpText, PanelBorder, lowestBottom + 40, areaWidth - PanelBorder - RightMargin,
             false);
    area.updateContentHeight();
}

// Lays the item out for the width it will have. The scroll bar is decided here: the scroll
// area decides it only later, after the question would have been wrapped for the width of
// the previous item.
void FitToArea(ItemArea& area) {
    PlaceControls(area, area.visibleWidth(false));
    const bool scrolls = area.Content->height() > area.visibleHeight();
    if (scrolls)
        PlaceControls(area, area.visibleWidth(true)); // narrower, so taller: it still scrolls
    area.ScrollBox1->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn
                                                        : Qt::ScrollBarAlwaysOff);
}

// The explanation counts in the content height only while shown: the layout is fitted
// again only when that changes, not on every move.
void SetExplanationVisible(ItemArea& area, bool visible) {
    if (area.ExpText->isHidden() != visible)
        return;
    area.ExpText->setVisible(visible);
    FitToArea(area);
}

// The choices' accessible names: the letter, and once the answer is shown whether the choice
// is keyed and, in review, whether the candidate chose it, which the colours alone tell.
// `key` and `chosen` are null where that is not shown.
void NameChoices(ItemArea& area, const bool* key, const ItemState* chosen) {
    for (int n = 0; n < 6; ++n) {
        QString name = QStringLiteral("%1.").arg(QChar(u'a' + n));
        const bool keyed = key && key[n];
        const bool picked = chosen && chosen->choice(n);
        if (keyed)
            name += QObject::tr(", correct answer");
        if (keyed && chosen)
            name += picked ? QObject::tr(", your answer") : QObject::tr(", not chosen");
        else if (picked)
            name += QObject::tr(", your answer, not correct");
        area.RadioButton[n]->setAccessibleName(name);
        area.CheckBox[n]->setAccessibleName(name);
    }
}

} // namespace

void LayoutItem(ItemArea& area, const Table& currentExam, const ItemState* state,
                QCheckBox* markBox) {
    // Hiding the area takes the keyboard focus out of it; it comes back below.
    QWidget* focused = QApplication::focusWidget();
    const bool focusInArea = focused && area.ScrollBox1->isAncestorOf(focused);
    area.ScrollBox1->hide();
    area.ScrollBox1->verticalScrollBar()->setValue(0);

    area.QText->setText(currentExam.text(Field::QText));
    const bool multiple = currentExam.boolean(Field::QType);
    bool present[6];
    for (int n = 0; n < 6; ++n) {
        const QString text = currentExam.text(Field::Choice[std::size_t(n)]);
        present[n] = !text.isEmpty();
        if (present[n])
            area.ALabel[n]->setText(text);
        // A screen reader reads the choice's text with its letter.
        area.RadioButton[n]->setAccessibleDescription(text);
        area.CheckBox[n]->setAccessibleDescription(text);
        area.ALabel[n]->setVisible(present[n]);
        area.RadioButton[n]->setVisible(present[n] && !multiple);
        area.CheckBox[n]->setVisible(present[n] && multiple);
    }
    area.ExhBtnA->setVisible(!currentExam.text(Field::Pict1).isEmpty());
    area.ExhBtnB->setVisible(!currentExam.text(Field::Pict2).isEmpty());
    area.SPButton->setVisible(!currentExam.text(Field::QSim).isEmpty());
    area.ExpText->setText(currentExam.text(Field::QExpl));

    FitToArea(area);

    // The recorded response back into the controls.
    if (state) {
        if (!multiple) {
            bool states[6];
            for (int n = 0; n < 6; ++n)
                states[n] = state->choice(n);
            area.setRadioStates(states);
        } else {
            for (int n = 0; n < 6; ++n)
                area.CheckBox[n]->setChecked(state->choice(n));
        }
        if (markBox)
            markBox->setChecked(state->Marked);
    }

    area.ScrollBox1->show();
    // A hidden scroll area takes the scroll-bar choice without laying itself out; now it can.
    area.ScrollBox1->setVerticalScrollBarPolicy(area.ScrollBox1->verticalScrollBarPolicy());
    area.ScrollBox1->verticalScrollBar()->setValue(0);
    if (focusInArea) {
        if (!focused->isVisibleTo(area.ScrollBox1))
            focused = area.firstSelector();
        if (focused)
            focused->setFocus(Qt::OtherFocusReason);
    }
}

void ShowAnswer(ItemArea& area, const Table& currentExam) {
    bool key[6];
    ReadKey(currentExam, key);
    for (int n = 0; n < 6; ++n)
        area.setHighlight(n, key[n]);
    NameChoices(area, key, nullptr);
    SetExplanationVisible(area, true);
}

void ShowItemStatus(ItemArea& area, const Table& currentExam, bool reviewing,
                    const ItemState* state, OutlinedLabel* correctLabel) {
    const bool correct = state && state->Correct;
    correctLabel->setText(correct ? QObject::tr("Correct") : QObject::tr("Incorrect"));
    correctLabel->setAccessibleName(correctLabel->text());
    if (reviewing) {
        ShowAnswer(area, currentExam);
        bool key[6];
        ReadKey(currentExam, key);
        const ItemState none;
        NameChoices(area, key, state ? state : &none);
    } else {
        for (int n = 0; n < 6; ++n)
            area.setHighlight(n, false);
        NameChoices(area, nullptr, nullptr);
        SetExplanationVisible(area, false);
    }
    // The verdict is read with the question, not only where the header shows it.
    const QString verdict = reviewing ? correctLabel->text() : QString();
    area.QText->setAccessibleDescription(verdict);
    area.ScrollBox1->setAccessibleDescription(verdict);
    correctLabel->setColor(correct ? Colour::Blue : Colour::Red);
}
