/*
 * Paints the launcher's logo strip and the print-network picture onto opaque white images. logo()
 * draws a small card stack with a tick, and two lines of fitted text beside it. printNetwork()
 * builds a Figure of five nodes and four links and lets DiagramPainter lay it out and paint it. It
 * then outlines each drop-box slot and writes a caption beside it. The caller's RenderNotes is
 * passed on to the text and diagram helpers.
 */
#include "assetgen/BuiltinPictures.h"

#include "assetgen/DiagramPainter.h"
#include "assetgen/Figure.h"

#include <QPainter>
#include <QPainterPath>

namespace BuiltinPictures {

namespace {

QImage blank(const QSize& size) {
    // RGB32 has no alpha channel, so the white fill gives an opaque background.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void preparePainter(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
}

// A small stack of answer cards, the front one ticked.
void paintCardStack(QPainter& p, const QRectF& front) {
    const QColor navy = Palette::Navy;
    const QPointF step(4, -4);
    const QColor fills[] = {QColor(0xc9, 0xcf, 0xec), QColor(0xe3, 0xe6, 0xf6), Qt::white};
    // i counts down, so the card furthest up and right is drawn first and the front card last.
    // fills[2 - i] gives the back card the first fill and the front card white.
    for (int i = 2; i >= 0; --i) {
        p.setPen(QPen(navy, 1.3));
        p.setBrush(fills[2 - i]);
        p.drawRoundedRect(front.translated(step * i), 3, 3);
    }
    // Two faint lines of text on the front card.
    p.setPen(QPen(QColor(0xa8, 0xb0, 0xd8), 1.4, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 2; ++i) {
        const qreal y = front.top() + 6 + 4 * i;
        p.drawLine(QPointF(front.left() + 5, y), QPointF(front.right() - 5 - 5 * i, y));
    }
    // The tick.
    QPainterPath tick;
    tick.moveTo(front.left() + front.width() * 0.2, front.top() + front.height() * 0.62);
    tick.lineTo(front.left() + front.width() * 0.42, front.top() + front.height() * 0.84);
    tick.lineTo(front.left() + front.width() * 0.86, front.top() + front.height() * 0.36);
    p.setPen(QPen(QColor(0x1e, 0x8e, 0x3e), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

Figure printNetworkDiagram() {
    using T = Figure::NodeType;
    Figure figure;
    figure.width = PrintNetworkSize.width();
    figure.height = PrintNetworkSize.height();
    figure.kind = Figure::Kind::Diagram;
    figure.nodes = {
        {QStringLiteral("host1"), T::Host, QStringLiteral("Remote host 1"), QPointF(121, 128)},
        {QStringLiteral("host2"), T::Host, QStringLiteral("Remote host 2"), QPointF(110, 198)},
        {QStringLiteral("net"), T::Cloud, QStringLiteral("TCP/IP network"), QPointF(262, 166)},
        {QStringLiteral("server"), T::Server, QStringLiteral("Halvard print server"),
         QPointF(404, 158)},
        {QStringLiteral("printer"), T::Printer, QStringLiteral("Network printer"),
         QPointF(516, 162)},
    };
    // Links are pairs of indices into nodes: hosts 0 and 1 and server 3 join cloud 2, and the
    // server also joins printer 4. Reordering the nodes therefore changes what the links connect.
    figure.links = {{0, 2, {}}, {1, 2, {}}, {3, 2, {}}, {3, 4, {}}};
    return figure;
}

} // namespace

QImage logo(RenderNotes& notes) {
    QImage image = blank(LogoSize);
    QPainter p(&image);
    preparePainter(p);
    // With a 4-unit step the back card starts at (13.5, 4.5) and ends at x 41.5, left of the
    // wordmark box at 47.
    paintCardStack(p, QRectF(5.5, 12.5, 28, 31));

    // The box spans y 1 to 32 and the text is bottom-aligned, so the wordmark rests on the
    // subtitle box, which starts at y 32.
    const QRectF wordBox(47, 1, LogoSize.width() - 50, 31);
    p.setPen(Palette::Navy);
    drawFittedText(p, wordBox, QStringLiteral("Tarnwick"), sansFont(29, true), 29, 18,
                   Qt::AlignLeft | Qt::AlignBottom, notes, QStringLiteral("wordmark"));

    QFont subtitle = sansFont(11);
    subtitle.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    p.setPen(QColor(0x55, 0x5a, 0x70));
    drawFittedText(p, QRectF(49, 32, LogoSize.width() - 52, 14), QStringLiteral("Practice Exams"),
                   subtitle, 11, 8, Qt::AlignLeft | Qt::AlignVCenter, notes,
                   QStringLiteral("subtitle"));
    p.end();
    return image;
}

QImage printNetwork(RenderNotes& notes) {
    QImage image = blank(PrintNetworkSize);
    QPainter p(&image);
    preparePainter(p);
    const Figure figure = printNetworkDiagram();
    // The diagram is painted first, so the slot outlines and captions are drawn over it.
    DiagramPainter(figure, notes).paint(p);

    // What goes into each slot, on the side facing the computer it belongs to. The two by the
    // server say what only one component is: the network component that is added to the server,
    // and the service that listens for the jobs.
    struct Caption {
        QString text;
        bool below;
    };
    // There is one caption per slot, in the order of PrintNetworkSlots, because both are read with
    // the same index.
    const Caption captions[] = {
        {QStringLiteral("Check the print queue from this host"), true},
        {QStringLiteral("Network component added to this server"), true},
        {QStringLiteral("Send print jobs from this host"), false},
        {QStringLiteral("Service listening on TCP port 515"), false},
    };
    constexpr int margin = 4;
    constexpr int captionHeight = 15;
    for (qsizetype i = 0; i < PrintNetworkSlots.size(); ++i) {
        const QRect slot = PrintNetworkSlots.at(i);
        p.save();
        // With antialiasing off, the 1-pixel dashed pen falls on whole pixels, and such an outline
        // covers one pixel past the right and bottom edges. The -1 adjustment keeps it within the
        // slot's 157 x 27 pixels.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(0xb4, 0xb4, 0xb4), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(slot.adjusted(0, 0, -1, -1));
        p.restore();

        // QRect::bottom() is top + height - 1, hence the + 1 terms. The first slot, rows 35 to 61,
        // gets a caption starting at row 67. The third slot, top 264, gets one from row 244 to
        // 258. Either way five clear rows remain between slot and caption.
        const int top = captions[i].below ? slot.bottom() + 1 + margin + 1
                                          : slot.top() - margin - 1 - captionHeight;
        // The box is 220 wide and centred on the slot; for the first slot, centre x 121 gives x 11
        // to 231.
        const QRectF box(slot.center().x() - 110, top, 220, captionHeight);
        // Italic and blue-grey, so that they do not read as the names of the computers.
        QFont font = sansFont(12);
        font.setItalic(true);
        p.setPen(QColor(0x2a, 0x45, 0x66));
        drawFittedText(p, box, captions[i].text, font, 12, 9, Qt::AlignCenter, notes,
                       QStringLiteral("caption"));
    }
    p.end();
    return image;
}

} // namespace BuiltinPictures
