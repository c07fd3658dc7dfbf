/*
 * Paints a horizontal bar chart into a rectangle. The same routine serves other devices, and the
 * widget calls it for its own rect at scale 1. Space is taken from the area in this order: a
 * margin, the title block, the label column on the left, half of the last axis label on the right,
 * and the axis text at the bottom. Values map linearly from minimum to maximum across what
 * remains. Pixel font sizes, pen widths and gaps are all multiplied by the scale.
 */
#include "platform/ui/BarChart.h"

#include "platform/ui/Colours.h"

#include <QPainter>

namespace {

// Only fonts sized in pixels are scaled, rounded, and kept at 1 pixel or more, so 11 px at scale 2
// becomes 22 px. Fonts sized in points are returned unchanged.
QFont scaled(QFont font, qreal scale) {
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * scale)));
    return font;
}

} // namespace

void PaintBarChart(QPainter& painter, const QRectF& area, const BarChartData& data,
                   qreal pixelScale) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, data.background);
    const qreal margin = 5 * pixelScale;
    QRectF plot = area.adjusted(margin, margin, -margin, -margin);

    if (!data.title.isEmpty()) {
        const QFont titleFont = scaled(data.titleFont, pixelScale);
        const QFontMetricsF titleMetrics(titleFont);
        painter.setFont(titleFont);
        // One line height for each title line, so two lines at a 15 px line height give 30.
        const qreal height = titleMetrics.height() * data.title.size();
        QRectF box(plot.left(), plot.top(), plot.width(), height);
        qreal room = box.width();
        // A boxed title takes the widest line plus a pad on each side, capped at the plot width,
        // and lines are elided to the inner width. A left alignment leaves the box at the plot's
        // left edge.
        if (data.titleBox.isValid()) {
            qreal width = 0;
            for (const QString& line : data.title)
                width = std::max(width, titleMetrics.horizontalAdvance(line));
            const qreal pad = 2 * pixelScale;
            box.setWidth(std::min(plot.width(), width + 2 * pad));
            room = box.width() - 2 * pad;
            box.setHeight(height + 2 * pad);
            if (data.titleAlignment & Qt::AlignHCenter)
                box.moveLeft(plot.center().x() - box.width() / 2);
            else if (data.titleAlignment & Qt::AlignRight)
                box.moveRight(plot.right());
            painter.fillRect(box, data.titleBox);
            painter.setPen(QPen(Colour::Black, pixelScale));
            painter.drawRect(box);
        }
        // A line too long for the chart is shortened in the middle, keeping both its ends.
        QStringList lines;
        for (const QString& line : data.title)
            lines.append(titleMetrics.horizontalAdvance(line) <= room
                             ? line
                             : titleMetrics.elidedText(line, Qt::ElideMiddle, room));
        painter.setPen(data.titleColor);
        painter.drawText(box,
                         int(data.titleAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                         lines.join(u'\n'));
        // The plot begins 2 scaled pixels below the title or its box.
        plot.setTop(box.bottom() + 2 * pixelScale);
    }

    const QFont labelFont = scaled(data.labelFont, pixelScale);
    const QFont axisFont = scaled(data.axisFont, pixelScale);
    const QFontMetricsF labelMetrics(labelFont);
    const QFontMetricsF axisMetrics(axisFont);
    qreal labelWidth = 0;
    for (const auto& bar : data.bars)
        for (const QString& line : bar.label.split(u'\n'))
            labelWidth = std::max(labelWidth, labelMetrics.horizontalAdvance(line));
    // The label column is as wide as the widest single line of any bar label, plus a 6 scaled
    // pixel gap.
    plot.setLeft(plot.left() + labelWidth + 6 * pixelScale);
    // Room for half of the last axis label, which is centred on the right end.
    const QString lastAxisLabel = QString::number(data.maximum, 'g', 10);
    plot.setRight(plot.right() - axisMetrics.horizontalAdvance(lastAxisLabel) / 2);
    plot.setBottom(plot.bottom() - axisMetrics.height() - 4 * pixelScale);
    // The span is never below 1e-9, so equal minimum and maximum do not divide by zero. xOf clamps
    // each value, so a bar outside the range stops at the plot's edge.
    const qreal span = std::max(1e-9, data.maximum - data.minimum);
    auto xOf = [&](double value) {
        const double clamped = std::clamp(value, data.minimum, data.maximum);
        return plot.left() + (clamped - data.minimum) / span * plot.width();
    };

    // Value axis with its labels and grid.
    painter.setFont(axisFont);
    // Ticks run from minimum in steps of step, and step must be positive for the loop to end. The
    // 1e-9 slack keeps a maximum reached through rounded sums, such as ten steps of 0.1 up to 1.0,
    // on the axis.
    for (double v = data.minimum; v <= data.maximum + 1e-9; v += data.step) {
        const qreal x = xOf(v);
        painter.setPen(QPen(Colour::GridLine, pixelScale));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(Colour::Black);
        const QString text = QString::number(v, 'g', 10);
        const qreal w = axisMetrics.horizontalAdvance(text);
        painter.drawText(QPointF(x - w / 2, plot.bottom() + 2 * pixelScale + axisMetrics.ascent()),
                         text);
    }
    painter.setPen(QPen(Colour::Black, pixelScale));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());

    // Bars: the first at the bottom.
    const int count = int(data.bars.size());
    if (count > 0) {
        // Each bar gets an equal slot of the plot height. A 200 px plot with 4 bars gives 50 px
        // slots and 40 px bars at 80%. Bar i is centred i + 0.5 slots above the bottom.
        const qreal slot = plot.height() / count;
        const qreal thickness = slot * data.barWidthPercent / 100.0;
        painter.setFont(labelFont);
        for (int i = 0; i < count; ++i) {
            const auto& bar = data.bars[i];
            const qreal centre = plot.bottom() - slot * (i + 0.5);
            const QRectF rect(QPointF(plot.left(), centre - thickness / 2),
                              QPointF(xOf(bar.value), centre + thickness / 2));
            painter.fillRect(rect, bar.color);
            painter.setPen(Colour::Black);
            // Labels are right-aligned in the column that starts at the margin, level with their
            // bar's slot.
            const QRectF labelRect(area.left() + margin, centre - slot / 2, labelWidth, slot);
            painter.drawText(labelRect, Qt::AlignRight | Qt::AlignVCenter, bar.label);
        }
    }
    if (data.border) {
        painter.setPen(QPen(Colour::Black, pixelScale));
        painter.setBrush(Qt::NoBrush);
        // The rectangle is inset by half the pen width so the whole border line falls inside the
        // area.
        const qreal inset = pixelScale / 2;
        painter.drawRect(area.adjusted(inset, inset, -inset, -inset));
    }
    painter.restore();
}

void BarChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBarChart(painter, rect(), m_data);
}
