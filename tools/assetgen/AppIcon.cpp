/*
 * Describes one icon in a 256-unit space: a rounded tile carrying three stacked cards, with two
 * text lines and a tick on the front card. It emits the icon twice. svg() writes the shapes as SVG
 * elements, and png() paints them with QPainter scaled to a pixel size. Both read the same
 * constants and helpers in the same order (tile, cards back to front, lines, tick), so each output
 * stacks alike. write() saves both into an icon-theme folder tree.
 */
#include "assetgen/AppIcon.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QVector>

namespace AppIcon {

namespace {

// The drawing on a 256-unit canvas.
constexpr qreal Canvas = 256;

struct Card {
    QRectF rect;
    QColor fill;
};

const QRectF Tile(12, 12, 232, 232);
constexpr qreal TileRadius = 44;
const QColor TileColor(0x1c, 0x2e, 0x8c);
const QColor CardStroke(0, 0, 128);
constexpr qreal CardStrokeWidth = 6;
constexpr qreal CardRadius = 14;
const QColor LineColor(0xa8, 0xb0, 0xd8);
constexpr qreal LineWidth = 9;
const QColor TickColor(0x1e, 0x8e, 0x3e);
constexpr qreal TickWidth = 20;

// Back to front.
QVector<Card> cards() {
    // Each card behind is 20 units right and 20 up from the one before it, so the back card sits
    // at (92, 44) and ends at x 216, inside the tile's right edge at 244.
    const QRectF front(52, 84, 124, 140);
    const QPointF step(20, -20);
    return {{front.translated(step * 2), QColor(0xc9, 0xcf, 0xec)},
            {front.translated(step), QColor(0xe3, 0xe6, 0xf6)},
            {front, Qt::white}};
}

// cards() lists back to front, so the last entry is the front card, and the text lines and tick
// are placed relative to it.
QRectF frontCard() {
    return cards().constLast().rect;
}

// Two lines of text on the front card.
QVector<QLineF> textLines() {
    const QRectF f = frontCard();
    return {QLineF(f.left() + 22, f.top() + 28, f.right() - 22, f.top() + 28),
            QLineF(f.left() + 22, f.top() + 48, f.right() - 46, f.top() + 48)};
}

QVector<QPointF> tick() {
    const QRectF f = frontCard();
    // The points are fractions of the front card's size, so the first point is (52 + 124 × 0.22,
    // 84 + 140 × 0.64) = (79.28, 173.6).
    return {QPointF(f.left() + f.width() * 0.22, f.top() + f.height() * 0.64),
            QPointF(f.left() + f.width() * 0.43, f.top() + f.height() * 0.84),
            QPointF(f.left() + f.width() * 0.84, f.top() + f.height() * 0.38)};
}

QByteArray number(qreal value) {
    // Six significant digits in 'g' form, so 52 prints as "52" and 79.28 as "79.28".
    return QByteArray::number(value, 'g', 6);
}

QByteArray colour(const QColor& c) {
    return c.name(QColor::HexRgb).toLatin1();
}

} // namespace

QByteArray svg() {
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                     "viewBox=\"0 0 256 256\">\n";
    // Elements are written in painting order, since SVG draws later elements on top of earlier
    // ones.
    out += "  <rect x=\"" + number(Tile.x()) + "\" y=\"" + number(Tile.y()) + "\" width=\"" +
           number(Tile.width()) + "\" height=\"" + number(Tile.height()) + "\" rx=\"" +
           number(TileRadius) + "\" fill=\"" + colour(TileColor) + "\"/>\n";
    for (const Card& card : cards())
        out += "  <rect x=\"" + number(card.rect.x()) + "\" y=\"" + number(card.rect.y()) +
               "\" width=\"" + number(card.rect.width()) + "\" height=\"" +
               number(card.rect.height()) + "\" rx=\"" + number(CardRadius) + "\" fill=\"" +
               colour(card.fill) + "\" stroke=\"" + colour(CardStroke) + "\" stroke-width=\"" +
               number(CardStrokeWidth) + "\"/>\n";
    for (const QLineF& line : textLines())
        out += "  <line x1=\"" + number(line.x1()) + "\" y1=\"" + number(line.y1()) + "\" x2=\"" +
               number(line.x2()) + "\" y2=\"" + number(line.y2()) + "\" stroke=\"" +
               colour(LineColor) + "\" stroke-width=\"" + number(LineWidth) +
               "\" stroke-linecap=\"round\"/>\n";
    QByteArray points;
    for (const QPointF& p : tick())
        points += (points.isEmpty() ? "" : " ") + number(p.x()) + ',' + number(p.y());
    out += "  <polyline points=\"" + points + "\" fill=\"none\" stroke=\"" + colour(TickColor) +
           "\" stroke-width=\"" + number(TickWidth) +
           "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
    out += "</svg>\n";
    return out;
}

QImage png(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // The transparent fill keeps the corners outside the rounded tile see-through.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling maps the 256-unit canvas onto the image, so radii and pen widths shrink with it: at
    // 48 px the factor is 0.1875 and the tile radius becomes 8.25 px.
    p.scale(size / Canvas, size / Canvas);
    p.setPen(Qt::NoPen);
    p.setBrush(TileColor);
    p.drawRoundedRect(Tile, TileRadius, TileRadius);
    for (const Card& card : cards()) {
        p.setPen(QPen(CardStroke, CardStrokeWidth));
        p.setBrush(card.fill);
        p.drawRoundedRect(card.rect, CardRadius, CardRadius);
    }
    p.setPen(QPen(LineColor, LineWidth, Qt::SolidLine, Qt::RoundCap));
    for (const QLineF& line : textLines())
        p.drawLine(line);
    p.setPen(QPen(TickColor, TickWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QVector<QPointF> points = tick();
    p.drawPolyline(points.constData(), int(points.size()));
    p.end();
    return image;
}

bool write(const QString& folder, QString& error) {
    const QDir out(folder);
    const QString scalable = QStringLiteral("scalable/apps");
    if (!out.mkpath(scalable)) {
        error = u"cannot create " + out.filePath(scalable);
        return false;
    }
    QFile file(out.filePath(scalable + u'/' + Name + u".svg"));
    const QByteArray text = svg();
    // A short write is treated like a failed open, so a partly written SVG is still reported as an
    // error.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        error = u"cannot write " + file.fileName() + u": " + file.errorString();
        return false;
    }
    for (const int size : Sizes) {
        const QString apps = QStringLiteral("%1x%1/apps").arg(size);
        const QString path = out.filePath(apps + u'/' + Name + u".png");
        // Each size's folder, such as 48x48/apps, is made just before its PNG is saved. The first
        // failure returns at once and leaves the files already written in place.
        if (!out.mkpath(apps) || !png(size).save(path, "png")) {
            error = u"cannot write " + path;
            return false;
        }
    }
    return true;
}

} // namespace AppIcon
