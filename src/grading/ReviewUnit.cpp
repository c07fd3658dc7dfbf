/*
 * Builds and runs the modal items review list: a legend that switches between progress and result
 * keys, a wrapping icon list of the exam's items, and Go to and Return buttons. fillList loads the
 * entries, drawing the four icons on first need, and showList opens the list with nothing
 * selected. Choosing an entry calls the exam window's GoToItem with the entry's row plus one, then
 * closes with mrOk. Hovering an entry tints it and, after a short rest, makes it current. The
 * hovered item in m_hovered is dropped whenever the list is cleared, left or closed, so the timer
 * never acts on an old entry.
 */
#include "grading/ReviewUnit.h"

#include "exam/TestUnit.h"
#include "platform/ui/Colours.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Mnemonics.h"
#include "platform/ui/ObjectNames.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int ClientWidth = 442;
constexpr int ClientHeight = 372;
// How long the pointer rests on an entry before hot tracking selects it.
constexpr int HoverSelectMs = 400;

} // namespace

TReviewForm::TReviewForm(TTestForm* testForm, QWidget* parent)
    : Form(parent), m_testForm(testForm) {
    setWindowTitle(tr("Items Review"));
    // A dialog frame without title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ClientWidth, ClientHeight);
    setFont(PixelFont("MS Sans Serif", 13));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    LegendPanel = new QFrame(this);
    auto* legend = new QVBoxLayout(LegendPanel);
    legend->setContentsMargins(4, 4, 4, 4);
    legend->setSpacing(0);
    // legendRow only makes empty 16 by 16 labels and records them with their icon; drawPictures
    // paints them later. The result key reuses the Complete tick for a correct item.
    ProgressLegend = legendRow({{ReviewEntry::Incomplete, tr(" - incomplete   ")},
                                {ReviewEntry::Complete, tr(" - complete   ")},
                                {ReviewEntry::Marked, tr(" - marked   ")}},
                               25);
    ResultLegend = legendRow({{ReviewEntry::Incorrect, tr(" - incorrect item   ")},
                              {ReviewEntry::Complete, tr(" - correct item   ")}},
                             30);
    legend->addWidget(ProgressLegend);
    legend->addWidget(ResultLegend);
    // Only one key shows at a time; fillList swaps them by its reviewing flag.
    ResultLegend->hide();
    layout->addWidget(LegendPanel);

    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(4, 4, 4, 4);
    ListView1 = new QListWidget(this);
    ListView1->setViewMode(QListView::ListMode);
    ListView1->setFlow(QListView::TopToBottom);
    // Top-to-bottom flow with wrapping fills a column, then starts the next, and Adjust reflows
    // the columns when the view's size changes.
    ListView1->setWrapping(true);
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setIconSize(QSize(16, 16));
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tracking on both the list and its viewport makes itemEntered fire while no button is
    // pressed, which the hover selection needs.
    ListView1->setMouseTracking(true);
    ListView1->viewport()->setMouseTracking(true);
    ListView1->setFont(PixelFont("MS Sans Serif", 13));
    ListView1->setAccessibleName(tr("Items"));
    // The list's filter sees key presses; the viewport's sees the pointer leaving.
    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
    middle->addWidget(ListView1);
    layout->addLayout(middle, 1);

    ButtonPanel = new QFrame(this);
    ButtonPanel->setFixedHeight(36);
    BitBtn2 = new QPushButton(tr("&Go to the selected question"), ButtonPanel);
    BitBtn2->setGeometry(4, 3, 309, 30);
    BitBtn1 = new QPushButton(tr("&Return"), ButtonPanel);
    BitBtn1->setGeometry(317, 3, 121, 30);
    for (QPushButton* button : {BitBtn2, BitBtn1}) {
        // Return in the list goes to the selected item; it presses no button for it.
        button->setAutoDefault(false);
        // The spoken name is the caption without its mnemonic ampersand.
        button->setAccessibleName(WithoutMnemonic(button->text()));
    }
    // Nothing is selected when the list opens; ListView1SelectItem enables this button once an
    // entry is chosen.
    BitBtn2->setEnabled(false);
    layout->addWidget(ButtonPanel);

    // One single-shot timer, restarted by hoverOver for each new entry, so only an entry the
    // pointer rests on for the whole interval becomes current.
    m_hoverTimer = new QTimer(this);
    m_hoverTimer->setSingleShot(true);
    m_hoverTimer->setInterval(HoverSelectMs);
    connect(m_hoverTimer, &QTimer::timeout, this, [this] {
        // The hovered entry may have been dropped since the timer started, so only a remaining one
        // is made current.
        if (m_hovered)
            ListView1->setCurrentItem(m_hovered);
    });
    connect(ListView1, &QListWidget::itemEntered, this,
            [this](QListWidgetItem* item) { hoverOver(item); });
    connect(ListView1, &QListWidget::itemSelectionChanged, this,
            ErrorGuard::guarded(this, &TReviewForm::ListView1SelectItem));
    connect(ListView1, &QListWidget::itemDoubleClicked, this,
            ErrorGuard::guarded(this, &TReviewForm::ListView1DblClick));
    connect(BitBtn2, &QPushButton::clicked, this,
            ErrorGuard::guarded(this, &TReviewForm::BitBtn2Click));
    connect(BitBtn1, &QPushButton::clicked, this,
            ErrorGuard::guarded(this, &TReviewForm::BitBtn1Click));

    setObjectNames({{LegendPanel, "LegendPanel"},
                    {ProgressLegend, "ProgressLegend"},
                    {ResultLegend, "ResultLegend"},
                    {ListView1, "ListView1"},
                    {ButtonPanel, "ButtonPanel"},
                    {BitBtn2, "BitBtn2"},
                    {BitBtn1, "BitBtn1"}});
}

// A leading stretch pushes the pairs of picture and caption to the right edge of the row.
QFrame* TReviewForm::legendRow(std::initializer_list<std::pair<ReviewEntry::Icon, QString>> entries,
                               int height) {
    auto* row = new QFrame(LegendPanel);
    row->setFixedHeight(height);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(3, 3, 3, 3);
    line->setSpacing(0);
    line->addStretch(1);
    for (const auto& [icon, text] : entries) {
        auto* picture = new QLabel(row);
        picture->setFixedSize(16, 16);
        m_legendPictures.append({picture, icon});
        auto* caption = new QLabel(text, row);
        caption->setFont(PixelFont("MS Sans Serif", 13));
        line->addWidget(picture, 0, Qt::AlignVCenter);
        line->addWidget(caption, 0, Qt::AlignVCenter);
    }
    return row;
}

// One check covers all four icons, because the loop below always draws them together.
void TReviewForm::drawPictures() {
    // Drawn when first needed: the "M" would load a bold font at the start for a list that
    // many runs never open.
    if (!ImageList1[0].isNull())
        return;
    for (int i = 0; i < 4; ++i)
        ImageList1[i] = QIcon(drawIcon(ReviewEntry::Icon(i)));
    // Legend labels made by legendRow get their pictures here as well, at the same moment as the
    // list icons.
    for (const auto& [picture, icon] : m_legendPictures)
        picture->setPixmap(drawIcon(icon));
}

// Draws the pictures before the first showing, even if the list was never filled.
void TReviewForm::beforeFirstShow() {
    drawPictures();
}

// Paints on a transparent 16 by 16 pixmap; the icon's value picks one mark drawn over the common
// square.
QPixmap TReviewForm::drawIcon(ReviewEntry::Icon icon) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // A white square with a grey shadow on its right and bottom edges.
    painter.fillRect(2, 2, 13, 13, Colour::Gray);
    painter.fillRect(1, 1, 13, 13, Colour::White);
    painter.setPen(Colour::IconEdge);
    painter.drawRect(1, 1, 12, 12);
    // Smoothing is turned on only after the square and its edge, so those stay sharp and only the
    // marks are smoothed.
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    switch (icon) {
    case ReviewEntry::Incomplete:
        // A red bar with a separate dot below it.
        painter.fillRect(QRectF(6.5, 3, 2, 6.5), red);
        painter.fillRect(QRectF(6.5, 10.5, 2, 2), red);
        break;
    case ReviewEntry::Complete: {
        QPen pen(blue, 2.2);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        QPainterPath check;
        // A two-stroke tick with round ends and a round join.
        check.moveTo(3.5, 7.5);
        check.lineTo(6.5, 10.5);
        check.lineTo(11.5, 3.5);
        painter.drawPath(check);
        break;
    }
    case ReviewEntry::Marked: {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(12);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(red);
        // A bold red letter centred in the white square.
        painter.drawText(QRect(1, 1, 13, 13), Qt::AlignCenter, QStringLiteral("M"));
        break;
    }
    case ReviewEntry::Incorrect: {
        QPen pen(red, 2.2);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // Two crossing diagonals in red.
        painter.drawLine(QPointF(4, 4), QPointF(11, 11));
        painter.drawLine(QPointF(11, 4), QPointF(4, 11));
        break;
    }
    }
    return pixmap;
}

// Stops the hover timer and forgets the hovered entry before clear() deletes the entries, so a
// pending timeout cannot make a deleted entry current.
void TReviewForm::fillList(const QList<ReviewEntry>& entries, bool reviewing) {
    drawPictures();
    m_hoverTimer->stop();
    m_hovered = nullptr;
    ListView1->clear();
    ProgressLegend->setVisible(!reviewing);
    ResultLegend->setVisible(reviewing);
    // Entries go in the order given, so row 0 is the first entry; BitBtn2Click relies on this when
    // it turns a row into an item number.
    for (const ReviewEntry& entry : entries) {
        auto* item = new QListWidgetItem(ImageList1[entry.icon], entry.caption, ListView1);
        // The spoken text can differ from the caption shown.
        item->setData(Qt::AccessibleTextRole, entry.spoken);
    }
}

// The current entry is cleared without a selection update, so the list opens with no entry chosen;
// the first arrow key then selects entry 0 through eventFilter.
void TReviewForm::showList() {
    ListView1->clearSelection();
    ListView1->setCurrentItem(nullptr, QItemSelectionModel::NoUpdate);
    BitBtn2->setEnabled(false);
    ListView1->setFocus(Qt::OtherFocusReason);
    centreOnScreen();
    // ShowModal returns once a handler sets a modal result.
    ShowModal();
}

// Does nothing while the list is hidden, so no result is set for a list that is not open.
void TReviewForm::closeList() {
    if (isVisible())
        setModalResult(mrCancel);
}

void TReviewForm::ListView1SelectItem() {
    // Only a selected entry can be gone to; a deselection leaves nothing to go to.
    BitBtn2->setEnabled(!ListView1->selectedItems().isEmpty());
}

// With no selection, for example after Return on an empty list, nothing happens and the list stays
// open.
void TReviewForm::BitBtn2Click() {
    const QList<QListWidgetItem*> selected = ListView1->selectedItems();
    if (selected.isEmpty())
        return;
    // Rows count from 0 and items from 1: row 0 goes to item 1.
    m_testForm->GoToItem(ListView1->row(selected.first()) + 1);
    // The result is set only after the exam window has moved.
    setModalResult(mrOk);
}

void TReviewForm::ListView1DblClick() {
    // A double-click follows the same path as the Go to button.
    BitBtn2Click();
}

void TReviewForm::BitBtn1Click() {
    setModalResult(mrCancel);
}

// The hover tint is taken off so the next opening shows no stale highlight, and the Go to button
// waits for a new selection.
void TReviewForm::FormClose() {
    m_hoverTimer->stop();
    if (m_hovered)
        m_hovered->setBackground(QBrush());
    m_hovered = nullptr;
    BitBtn2->setEnabled(false);
}

// A second itemEntered for the same entry returns early and leaves the timer running.
void TReviewForm::hoverOver(QListWidgetItem* item) {
    if (m_hovered == item)
        return;
    if (m_hovered)
        m_hovered->setBackground(QBrush());
    m_hovered = item;
    // The Highlight colour at 170% lightness, paler than a real selection, so a hovered entry and
    // the selected one look different.
    if (item)
        item->setBackground(palette().color(QPalette::Highlight).lighter(170));
    m_hoverTimer->start();
}

bool TReviewForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and Enter are consumed, so the list does not also act on them; BitBtn2Click does
        // nothing when no entry is selected.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ErrorGuard::run([this] { BitBtn2Click(); });
            return true;
        }
        // With nothing selected the first arrow key selects the first entry, as the list
        // has no current entry to move from yet.
        const bool arrow =
            key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Left || key == Qt::Key_Right;
        // The key is consumed, so the list's own movement cannot carry the selection past entry 0.
        if (arrow && ListView1->selectedItems().isEmpty() && ListView1->count() > 0) {
            ListView1->setCurrentItem(ListView1->item(0));
            return true;
        }
    }
    // When the pointer leaves the entries, the tint comes off and the pending selection is
    // cancelled.
    if (watched == ListView1->viewport() && event->type() == QEvent::Leave && m_hovered) {
        m_hoverTimer->stop();
        m_hovered->setBackground(QBrush());
        m_hovered = nullptr;
    }
    // Every event, handled or not, is still passed on to Form's filter.
    return Form::eventFilter(watched, event);
}
