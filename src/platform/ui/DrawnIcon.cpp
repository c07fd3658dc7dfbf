/*
 * Wraps a drawing function in a QIcon whose engine repaints it on every request. paint() and
 * pixmap() both go through scaledPixmap(), which renders the 16-unit drawing into an image of the
 * requested device pixels. For the Disabled mode the image is then swapped for a pale gray copy.
 * Nothing is cached between requests.
 */
#include "platform/ui/DrawnIcon.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int Grid = 16;

class DrawnIconEngine : public QIconEngine {
public:
    explicit DrawnIconEngine(IconPainter paint) : m_paint(std::move(paint)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // On a high-density device the pixmap is asked for at rect's size times that device's
        // pixel ratio, then drawn back into rect.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, ratio));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        const QSize pixels = (QSizeF(size) * scale).toSize();
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // Maps the 16 grid units onto the whole image: a 32 x 32 icon at ratio 2 is 64 x 64
            // pixels, a scale of 4 per unit.
            painter.scale(qreal(pixels.width()) / Grid, qreal(pixels.height()) / Grid);
            m_paint(painter);
        }
        if (mode == QIcon::Disabled)
            image = disabledCopy(image);
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QIconEngine* clone() const override { return new DrawnIconEngine(m_paint); }
    QString key() const override { return QStringLiteral("tarnwick-drawn"); }

private:
    static QImage disabledCopy(const QImage& source) {
        // Converted to unpremultiplied first, so qGray reads the true colour of each pixel rather
        // than one darkened by its alpha.
        QImage gray = source.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < gray.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(gray.scanLine(y));
            for (int x = 0; x < gray.width(); ++x) {
                // Gray 0 to 255 becomes level 128 to 255, so every pixel turns pale, and halving
                // the alpha fades it further.
                const int level = 128 + qGray(line[x]) / 2;
                line[x] = qRgba(level, level, level, qAlpha(line[x]) / 2);
            }
        }
        return gray;
    }

    IconPainter m_paint;
};

} // namespace

QIcon DrawnIcon(IconPainter paint) {
    return QIcon(new DrawnIconEngine(std::move(paint)));
}
