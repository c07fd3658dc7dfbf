/*
 * Renders a figure into a white RGB32 image of the figure's width and height, with shape and text
 * antialiasing on, by handing one painter to the painter class chosen by the figure's kind; that
 * class records its problems in the shared notes.
 */
#include "assetgen/FigureRenderer.h"

#include "assetgen/DiagramPainter.h"
#include "assetgen/DialogPainter.h"
#include "assetgen/TablePainter.h"
#include "assetgen/TextPainter.h"

#include <QPainter>

QImage renderFigure(const Figure& figure, RenderNotes& notes) {
    QImage image(figure.width, figure.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    switch (figure.kind) {
    case Figure::Kind::Diagram:
        DiagramPainter(figure, notes).paint(painter);
        break;
    case Figure::Kind::Table:
        TablePainter(figure, notes).paint(painter);
        break;
    case Figure::Kind::Dialog:
        DialogPainter(figure, notes).paint(painter);
        break;
    case Figure::Kind::Text:
        TextPainter(figure, notes).paint(painter);
        break;
    }
    // Painting is ended before the image is returned.
    painter.end();
    return image;
}
