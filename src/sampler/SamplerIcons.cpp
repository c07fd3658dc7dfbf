/*
 * Draws the sampler's 16 x 16 pictures with QPainter instead of loading image files. Each public
 * function hands DrawnIcon a lambda that paints on the painter it is given. The shared helper
 * drawPage paints the page first, and the add, edit and remove pictures then draw their own mark
 * over its lower right part. item draws only the page, made one unit wider.
 */
#include "sampler/SamplerIcons.h"

#include "platform/ui/Colours.h"
#include "platform/ui/DrawnIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A page with a folded corner and three lines of text, in the left part of the grid.
void drawPage(QPainter& painter, qreal right = 12.5) {
    // The top edge stops 3 units short of the right edge and cuts down to (right, 4.5), leaving
    // the corner free for the fold.
    QPainterPath page;
    page.moveTo(2.5, 1.5);
    page.lineTo(right - 3, 1.5);
    page.lineTo(right, 4.5);
    page.lineTo(right, 14.5);
    page.lineTo(2.5, 14.5);
    page.closeSubpath();
    painter.setPen(QPen(Colour::IconLine, 1));
    painter.setBrush(Colour::White);
    painter.drawPath(page);
    QPainterPath fold;
    fold.moveTo(right - 3, 1.5);
    fold.lineTo(right - 3, 4.5);
    fold.lineTo(right, 4.5);
    // The fold is an open path; filling it closes it into a triangle, which spans x 9.5 to 12.5
    // and y 1.5 to 4.5 when right is 12.5.
    painter.setBrush(Colour::GridLine);
    painter.drawPath(fold);
    painter.setPen(QPen(Colour::TextLine, 1));
    // Four rows of text at y 6.5 to 12.5, each from x 4.5 to right - 2, so they end at 10.5 on the
    // default page.
    for (const qreal y : {6.5, 8.5, 10.5, 12.5})
        painter.drawLine(QPointF(4.5, y), QPointF(right - 2, y));
}

} // namespace

namespace SamplerIcons {

QIcon item() {
    // The right edge is at 13.5 rather than the default 12.5, since no mark is drawn over this
    // page.
    return DrawnIcon([](QPainter& painter) { drawPage(painter, 13.5); });
}

QIcon add() {
    return DrawnIcon([](QPainter& painter) {
        drawPage(painter);
        painter.setPen(QPen(Colour::AddEdge, 1));
        painter.setBrush(Colour::Add);
        // The circle covers 8.5 to 15.5 on both axes, so its centre is (12, 12), where the two
        // arms of the plus cross.
        painter.drawEllipse(QRectF(8.5, 8.5, 7, 7));
        painter.setPen(QPen(Colour::White, 1.6));
        painter.drawLine(QPointF(12, 10), QPointF(12, 14));
        painter.drawLine(QPointF(10, 12), QPointF(14, 12));
    });
}

QIcon edit() {
    return DrawnIcon([](QPainter& painter) {
        drawPage(painter);
        // A pencil from the lower left to the upper right, its point on the page.
        painter.save();
        // save and restore keep this shift and turn from outliving the pencil. After rotate(-45),
        // the body along local x runs up to the right, with the eraser at x 5 to 6.8 and the point
        // at x -6.
        painter.translate(10.5, 9.5);
        painter.rotate(-45);
        painter.setPen(QPen(Colour::PencilEdge, 0.8));
        painter.setBrush(Colour::Pencil);
        painter.drawRect(QRectF(-3, -1.6, 8, 3.2));
        painter.setBrush(Colour::Eraser);
        painter.drawRect(QRectF(5, -1.6, 1.8, 3.2));
        QPainterPath point;
        point.moveTo(-3, -1.6);
        point.lineTo(-6, 0);
        point.lineTo(-3, 1.6);
        point.closeSubpath();
        painter.setBrush(Colour::PencilWood);
        painter.drawPath(point);
        painter.restore();
    });
}

QIcon remove() {
    return DrawnIcon([](QPainter& painter) {
        drawPage(painter);
        painter.setPen(QPen(Colour::Remove, 2.4, Qt::SolidLine, Qt::RoundCap));
        // The two strokes of the cross fill the square from 8.5 to 14.5, with round ends.
        painter.drawLine(QPointF(8.5, 8.5), QPointF(14.5, 14.5));
        painter.drawLine(QPointF(14.5, 8.5), QPointF(8.5, 14.5));
    });
}

} // namespace SamplerIcons
