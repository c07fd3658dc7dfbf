/*
 * A simulation box that can be dragged with the mouse or picked with Space. A left press followed
 * by a move beyond the start-drag distance starts a QDrag carrying the box's object name. A box
 * under the drag asks the shared OnDragOver callback whether it takes the source. A drop hands
 * target and source to OnDragDrop. Space calls OnPick, and setPicked changes the colours and the
 * accessible name. paintEvent draws the chosen edge over the label, and a dotted rectangle while
 * the box has focus.
 */
#include "items/SimBox.h"

#include "platform/ui/Colours.h"
#include "platform/ui/Fonts.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {
// The key under which a drag carries the box's object name.
const QString DragFormat = QStringLiteral("application/x-tarnwick-simulation-box");
}

SimBox::SimBox(const QString& role, Edge edge, QWidget* parent)
    : QLabel(parent), m_role(role), m_edge(edge) {
    setFont(PixelFont("MS Sans Serif", 13));
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    // These margins keep the text clear of the edge lines and of the focus rectangle, which
    // paintEvent draws up to 3 pixels in.
    setContentsMargins(3, 3, 3, 3);
    // A new box is already white on black and named, for example "Source 2: empty".
    updateColours();
    updateAccessibleName();
}

void SimBox::setBoxText(const QString& text) {
    setText(text);
    updateAccessibleName();
}

void SimBox::setPicked(bool picked) {
    // Setting the same state again does no repaint and no rename.
    if (m_picked == picked)
        return;
    m_picked = picked;
    updateColours();
    updateAccessibleName();
}

void SimBox::updateAccessibleName() {
    // A picked box with text LPR and role Target A reads "Target A: LPR, picked up".
    QString name = m_role + QStringLiteral(": ") + (text().isEmpty() ? tr("empty") : text());
    if (m_picked)
        name += tr(", picked up");
    setAccessibleName(name);
}

void SimBox::updateColours() {
    QPalette colours = palette();
    // Picked boxes take the application's highlight colours, so they follow the platform theme.
    colours.setColor(QPalette::Window,
                     m_picked ? QApplication::palette().color(QPalette::Highlight) : Colour::White);
    colours.setColor(QPalette::WindowText,
                     m_picked ? QApplication::palette().color(QPalette::HighlightedText)
                              : Colour::Black);
    setPalette(colours);
}

bool SimBox::takes(QObject* source) {
    // With no OnDragOver handler set, the box takes no drop.
    return OnDragOver && OnDragOver(this, source);
}

void SimBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        // The press point is used both for the drag threshold and as the drag image's hot spot.
        m_pressedAt = event->position().toPoint();
    }
    QLabel::mousePressEvent(event);
}

void SimBox::mouseReleaseEvent(QMouseEvent* event) {
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
}

void SimBox::mouseMoveEvent(QMouseEvent* event) {
    // Any box can be dragged, an empty one too, once the mouse moves with the button down.
    if (!m_pressed || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - m_pressedAt).manhattanLength() <
            QApplication::startDragDistance()) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    // Cleared before exec, so moves after the drag cannot start a second drag.
    m_pressed = false;
    auto* mime = new QMimeData;
    mime->setData(DragFormat, objectName().toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // The box's own image follows the cursor, held at the point where it was pressed.
    drag->setPixmap(grab());
    drag->setHotSpot(m_pressedAt);
    drag->exec(Qt::MoveAction);
}

void SimBox::dragEnterEvent(QDragEnterEvent* event) {
    // source() is null for a drag from another application, and the handler receives that null.
    if (takes(event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void SimBox::dragMoveEvent(QDragMoveEvent* event) {
    if (takes(event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void SimBox::dropEvent(QDropEvent* event) {
    // A drop needs a SimBox source, the OnDragOver handler's consent and an OnDragDrop handler;
    // otherwise it is ignored.
    auto* source = qobject_cast<SimBox*>(event->source());
    if (!source || !takes(source) || !OnDragDrop) {
        event->ignore();
        return;
    }
    OnDragDrop(this, source);
    event->acceptProposedAction();
}

void SimBox::keyPressEvent(QKeyEvent* event) {
    // Plain Space starts a pick, also from the keypad. Auto-repeat is excluded, so holding the key
    // does not pick and put down again and again.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && OnPick) {
        OnPick(this);
        event->accept();
        return;
    }
    // Enter and Escape go on to the window: OK and Cancel wherever the focus is.
    QLabel::keyPressEvent(event);
}

void SimBox::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    QPainter p(this);
    // A 1-pixel drawRect covers width + 1 by height + 1 pixels, so the rectangle is shrunk by one
    // to stay inside.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    const QColor dark(128, 128, 128), light(255, 255, 255), line(0, 0, 0);
    // The top and left edges take the first colour and the bottom and right edges the second;
    // light then dark looks raised, dark then light looks sunk.
    auto bevel = [&p](const QRect& box, const QColor& topLeft, const QColor& bottomRight) {
        p.setPen(topLeft);
        p.drawLine(box.topLeft(), box.topRight());
        p.drawLine(box.topLeft(), box.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(box.bottomLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomRight());
    };
    switch (m_edge) {
    case Edge::Border:
        p.setPen(line);
        p.drawRect(r);
        break;
    case Edge::RaisedBevel:
        p.setPen(line);
        p.drawRect(r);
        bevel(r.adjusted(1, 1, -1, -1), light, dark);
        break;
    case Edge::SunkenBevel:
        bevel(r, dark, light);
        // A second, inner bevel of black and silver gives the two-line sunken edge.
        bevel(r.adjusted(1, 1, -1, -1), line, Colour::Silver);
        break;
    }
    if (hasFocus()) {
        // Always drawn, not only after a Tab: a keyboard user must see where Space acts.
        p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        // The focus rectangle uses the text colour, so it still shows on the highlight background
        // of a picked box.
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}
