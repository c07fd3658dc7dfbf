#include "platform/ui/ScreenFit.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace {

int fitSide(int minimum, int maximum, int room, int* capped) {
    *capped = std::min(minimum, room);
    if (maximum == minimum)
        return *capped; // fixed stays fixed
    return std::max(maximum, *capped);
}

} // namespace

WindowSizes FitToScreen(const WindowSizes& asked, const QSize& available, const QMargins& frame) {
    const QSize room(std::max(1, available.width() - frame.left() - frame.right()),
                     std::max(1, available.height() - frame.top() - frame.bottom()));
    WindowSizes fitted;
    int minWidth = 0;
    int minHeight = 0;
    const int maxWidth =
        fitSide(asked.minimum.width(), asked.maximum.width(), room.width(), &minWidth);
    const int maxHeight =
        fitSide(asked.minimum.height(), asked.maximum.height(), room.height(), &minHeight);
    fitted.minimum = QSize(minWidth, minHeight);
    fitted.maximum = QSize(maxWidth, maxHeight);
    fitted.size = asked.size.boundedTo(room).expandedTo(fitted.minimum).boundedTo(fitted.maximum);
    return fitted;
}

QPoint KeepOnScreen(const QRect& outer, const QRect& available) {
    int x = std::min(outer.x(), available.x() + available.width() - outer.width());
    int y = std::min(outer.y(), available.y() + available.height() - outer.height());
    return QPoint(std::max(x, available.x()), std::max(y, available.y()));
}

QSize AtLeastCaption(const QAbstractButton* button, const QSize& designed) {
    // The caption with the room a push button leaves around it: a style's own size hint also
    // adds a least width and height of its own, which would change the designed look.
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    return designed.expandedTo(text + QSize(12, 6));
}

QVector<QRect> PlaceBarButtons(const QVector<BarButton>& buttons, int designWidth, int width) {
    QVector<QRect> placed;
    placed.reserve(buttons.size());
    if (width >= designWidth) {
        for (const BarButton& b : buttons)
            placed.append(QRect(b.rightAnchored ? b.left + width - designWidth : b.left, 0,
                                std::max(b.width, b.needed), 1));
        return placed;
    }
    const double scale = double(width) / designWidth;
    auto scaled = [scale](int length) { return int(std::lround(length * scale)); };
    // Left-anchored ones from the left edge, each after the one before it.
    int leftEnd = 0;
    for (const BarButton& b : buttons) {
        if (b.rightAnchored) {
            placed.append(QRect());
            continue;
        }
        const int x = std::max(scaled(b.left), leftEnd == 0 ? 0 : leftEnd + 2);
        const int w = std::max(scaled(b.width), b.needed);
        placed.append(QRect(x, 0, w, 1));
        leftEnd = x + w;
    }
    // Right-anchored ones from the right edge, each before the one after it.
    int rightStart = width + 2;
    bool anyRight = false;
    for (qsizetype i = buttons.size() - 1; i >= 0; --i) {
        const BarButton& b = buttons[i];
        if (!b.rightAnchored)
            continue;
        const int w = std::max(scaled(b.width), b.needed);
        const int x = std::min(width - scaled(designWidth - b.left), rightStart - 2 - w);
        placed[i] = QRect(x, 0, w, 1);
        rightStart = x;
        anyRight = true;
    }
    // Too narrow for one row: the right-anchored ones keep the right edge on a row of their own.
    if (anyRight && rightStart < leftEnd + 2) {
        for (qsizetype i = 0; i < buttons.size(); ++i)
            if (buttons[i].rightAnchored)
                placed[i].moveTop(1);
    }
    return placed;
}
