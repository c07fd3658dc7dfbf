/*
 * Paints a label's text over a shadow. The shadow is either offset down and right by the shadow
 * depth or, when outlined, drawn all round the text through DrawOutlinedText. Every setter stores
 * its value and schedules a repaint.
 */
#include "platform/ui/OutlinedLabel.h"

#include <QPainter>

OutlinedLabel::OutlinedLabel(const QString& text, QWidget* parent) : QWidget(parent) {
    setText(text);
}

void OutlinedLabel::setText(const QString& text) {
    m_text = text;
    // Keeps what a screen reader says in step with the text shown.
    setAccessibleName(text);
    update();
}

void OutlinedLabel::setColor(const QColor& color) {
    m_color = color;
    update();
}

void OutlinedLabel::setShadowColor(const QColor& color) {
    m_shadow = color;
    update();
}

void OutlinedLabel::setShadowDepth(int pixels) {
    m_shadowDepth = pixels;
    update();
}

void OutlinedLabel::setOutlined(bool on) {
    m_outlined = on;
    // The outlined size hint is larger, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void OutlinedLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

QSize OutlinedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    // For example, depth 1 and text measuring 40 x 14 give 42 x 16 outlined and 41 x 15 otherwise.
    const int margin = m_outlined ? 2 * m_shadowDepth : m_shadowDepth;
    return metrics.size(0, m_text) + QSize(margin, margin);
}

void DrawOutlinedText(QPainter& painter, const QRect& area, int flags, const QString& text,
                      const QColor& color, const QColor& outline, int width) {
    painter.setPen(outline);
    // The outline is the text drawn once at every offset of the square around it except the
    // centre. Width 1 gives 8 copies and width 2 gives 24; the text then goes on top.
    for (int dy = -width; dy <= width; ++dy)
        for (int dx = -width; dx <= width; ++dx)
            if (dx != 0 || dy != 0)
                painter.drawText(area.translated(dx, dy), flags, text);
    painter.setPen(color);
    painter.drawText(area, flags, text);
}

void OutlinedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    if (m_outlined) {
        const int d = m_shadowDepth;
        DrawOutlinedText(painter, rect().adjusted(d, d, -d, -d), int(m_alignment), m_text, m_color,
                         m_shadow, d);
        return;
    }
    // The text area leaves room for the shadow at the right and bottom, and the shadow copy is
    // drawn first so the text covers it.
    const QRect area = rect().adjusted(0, 0, -m_shadowDepth, -m_shadowDepth);
    painter.setPen(m_shadow);
    painter.drawText(area.translated(m_shadowDepth, m_shadowDepth), int(m_alignment), m_text);
    painter.setPen(m_color);
    painter.drawText(area, int(m_alignment), m_text);
}
