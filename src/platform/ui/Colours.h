#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// The fixed colours the windows are designed in, by name. Everything a window paints in a colour
// of its own takes it from here.
namespace Colour {

inline const QColor Black{0, 0, 0};
inline const QColor White{255, 255, 255};
inline const QColor Navy{0, 0, 128};
inline const QColor Blue{0, 0, 255};
inline const QColor Aqua{0, 255, 255};
inline const QColor Lime{0, 255, 0};
inline const QColor Teal{0, 128, 128};
inline const QColor Purple{128, 0, 128};
inline const QColor Maroon{128, 0, 0};
inline const QColor Red{255, 0, 0};
inline const QColor Gray{128, 128, 128};
inline const QColor Silver{192, 192, 192};

} // namespace Colour

// Gives the widget `colour` for `role` in every colour group, keeping the rest of its palette.
void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);
// The same, for a panel whose background the widget fills itself.
void SetBackground(QWidget* widget, const QColor& colour);
