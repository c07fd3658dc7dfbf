/*
 * Holds the helpers the painters share: fonts, text fitting, drawing of fitted text with a note
 * when it does not fit, the white framed page and the title. fitText tries each pixel size from
 * largest to smallest, and drawFittedText uses its result to draw. paintTitle calls both with the
 * same arguments, so the height it returns matches the text it draws.
 */
#include "assetgen/PaintSupport.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

QFont sansFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    // The size is raised to at least 1, so a zero or negative request still gives a usable pixel
    // size.
    font.setPixelSize(std::max(1, pixelSize));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont monoFont(int pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(std::max(1, pixelSize));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QString excerpt(const QString& text) {
    QString line = text.section(u'\n', 0, 0);
    // Lines over 40 characters keep 37 characters plus three dots, which is 40 in all, before the
    // quotes.
    if (line.size() > 40)
        line = line.left(37) + u"...";
    return u'"' + line + u'"';
}

namespace {

QSizeF measure(const QString& text, const QFont& font, qreal width, int flags) {
    const QFontMetricsF metrics(font);
    // The box has the given width and an effectively unlimited height, so the full height of
    // wrapped text is measured.
    return metrics.boundingRect(QRectF(0, 0, width, 1e6), flags, text).size();
}

bool within(const QSizeF& size, const QSizeF& box) {
    // Half a pixel of tolerance absorbs rounding in the measured sizes.
    constexpr qreal slack = 0.5;
    return size.width() <= box.width() + slack && size.height() <= box.height() + slack;
}

} // namespace

TextFit fitText(const QString& text, const QSizeF& box, const QFont& font, int maxPixelSize,
                int minPixelSize, int alignment, bool allowWrap) {
    // A minimum above the maximum is lowered to it, so one size is always tried.
    minPixelSize = std::min(minPixelSize, maxPixelSize);
    // Wrapping is allowed only from 80 % of the maximum downwards, rounded, and never below the
    // minimum. With max 14 and min 8, lround(11.2) gives 11: sizes 14 to 12 are tried on single
    // lines, and 11 to 8 also wrapped.
    const int wrapFrom = std::max(minPixelSize, static_cast<int>(std::lround(maxPixelSize * 0.8)));
    TextFit fit;
    for (int px = maxPixelSize; px >= minPixelSize; --px) {
        fit.font = font;
        fit.font.setPixelSize(px);
        fit.flags = alignment;
        fit.size = measure(text, fit.font, box.width(), fit.flags);
        if (within(fit.size, box)) {
            fit.fits = true;
            return fit;
        }
        if (allowWrap && px <= wrapFrom) {
            fit.flags = alignment | Qt::TextWordWrap;
            fit.size = measure(text, fit.font, box.width(), fit.flags);
            if (within(fit.size, box)) {
                fit.fits = true;
                return fit;
            }
        }
    }
    // fit still holds the smallest size tried, with the wrapped flags if wrapping was tried there.
    fit.fits = false;
    return fit;
}

TextFit drawFittedText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                       int maxPixelSize, int minPixelSize, int alignment, RenderNotes& notes,
                       const QString& what) {
    const TextFit fit =
        fitText(text, box.size(), font, maxPixelSize, minPixelSize, alignment, true);
    if (!fit.fits)
        notes.add(what + u' ' + excerpt(text) + u" does not fit in " +
                  QString::number(std::lround(box.width())) + u" x " +
                  QString::number(std::lround(box.height())) + u" pixels");
    painter.save();
    painter.setFont(fit.font);
    // Qt does not clip without Qt::TextDontClip either, but a box that is too small would still
    // shift the text; a box at least as large as the text keeps the requested alignment.
    QRectF target = box;
    if (!fit.fits) {
        const qreal extra = std::max<qreal>(0, fit.size.height() - box.height());
        target.adjust(0, 0, 0, extra);
    }
    painter.drawText(target, fit.flags | Qt::TextDontClip, text);
    painter.restore();
    return fit;
}

void paintPage(QPainter& painter, const Figure& figure) {
    const QSize size(figure.width, figure.height);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    if (figure.format == Figure::Format::Ico)
        return;
    painter.save();
    // Without smoothing, and drawn at width - 1 and height - 1, the 1 px frame lands on the
    // picture's outermost pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Palette::Frame, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(0, 0, size.width() - 1, size.height() - 1));
    painter.restore();
}

qreal paintTitle(QPainter& painter, const QSize& size, const QString& title, RenderNotes& notes) {
    // 5 px for pictures narrower than 200 px, else 8.
    const qreal margin = size.width() < 200 ? 5 : 8;
    if (title.isEmpty())
        return margin;
    // The box starts 2 px above the margin and may take 22 % of the picture's height.
    const QRectF box(margin, margin - 2, size.width() - 2 * margin, size.height() * 0.22);
    const TextFit fit =
        fitText(title, box.size(), sansFont(14, true), 14, 8, Qt::AlignHCenter | Qt::AlignTop);
    painter.save();
    painter.setPen(Palette::Ink);
    drawFittedText(painter, box, title, sansFont(14, true), 14, 8, Qt::AlignHCenter | Qt::AlignTop,
                   notes, QStringLiteral("title"));
    painter.restore();
    // Uses the measured title height, so a title that overflows its box still pushes the content
    // down below it.
    return box.top() + fit.size.height() + margin;
}
