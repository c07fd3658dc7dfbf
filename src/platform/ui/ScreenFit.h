#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QVector>

class QAbstractButton;

// The sizes a window asks for; a fixed window has the same minimum and maximum.
struct WindowSizes {
    QSize minimum;
    QSize size;
    QSize maximum;
    bool operator==(const WindowSizes&) const = default;
};

// The sizes capped to the room a screen's available area leaves inside the window manager's
// `frame`: what is larger than the room becomes the room, the rest stays as asked. A fixed side
// stays fixed, at its capped length.
WindowSizes FitToScreen(const WindowSizes& asked, const QSize& available, const QMargins& frame);

// Moves a window's outer rectangle into `available`, as far as it fits.
QPoint KeepOnScreen(const QRect& outer, const QRect& available);

// A button's designed size, grown to what its caption needs in the button's present font, so a
// larger font never clips the caption ("elect and Plac").
QSize AtLeastCaption(const QAbstractButton* button, const QSize& designed);

// One button of a bar laid out for a design width: its designed left and width, the least
// width its caption needs, and whether it keeps its distance from the right edge instead of
// the left. Hidden buttons are left out of the list.
struct BarButton {
    int left = 0;
    int width = 0;
    int needed = 0;
    bool rightAnchored = false;
};

// Where the buttons go in a bar `width` wide: at the design width and wider exactly as
// designed, the right-anchored ones moved along with the right edge. Narrower, the gaps and
// widths shrink alike, never a button below what its caption needs; when even that does not
// fit, the right-anchored ones go to a second row, right-aligned. Each rectangle's y is its
// row (0 or 1).
QVector<QRect> PlaceBarButtons(const QVector<BarButton>& buttons, int designWidth, int width);
