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
inline const QColor Green{0, 128, 0};
inline const QColor Olive{128, 128, 0};
inline const QColor Yellow{255, 255, 0};
inline const QColor Fuchsia{255, 0, 255};
// The face colour of bars and buttons, and the rest of the windows' palette.
inline const QColor Face{239, 239, 239};
inline const QColor Selection{48, 140, 198};
inline const QColor DisabledSelection{145, 145, 145};
inline const QColor DisabledText{190, 190, 190};
inline const QColor DisabledDark{190, 190, 190};
inline const QColor ToolTip{255, 255, 220};
inline const QColor AlternateRow{247, 247, 247};
// The shadow and outline of the labels drawn over the bars.
inline const QColor Shadow{64, 64, 64};
// Lines and pictures drawn by code: chart grids, icons, the calculator.
inline const QColor GridLine{220, 220, 220};
inline const QColor IconEdge{160, 160, 160};
inline const QColor IconLine{96, 96, 96};
inline const QColor TextLine{40, 90, 200};
inline const QColor Add{40, 170, 40};
inline const QColor AddEdge{0, 90, 0};
inline const QColor Pencil{250, 200, 40};
inline const QColor PencilEdge{80, 60, 0};
inline const QColor PencilWood{240, 220, 180};
inline const QColor Eraser{230, 120, 120};
inline const QColor Remove{200, 20, 20};
inline const QColor CalculatorDisplay{160, 210, 160};
inline const QColor CalculatorKey{200, 64, 32};

} // namespace Colour

// The palette of the program's windows: black text on white panels and the light face colour of
// the bars, whatever the desktop's own scheme. The windows are designed in fixed colours, so a
// dark desktop palette would otherwise put its light texts on their white panels.
QPalette FixedPalette();
// Makes FixedPalette the application's palette, for every window, box, menu and dialog alike;
// set at start-up, after the desktop's theme has given its own.
void UseFixedPalette();

// Gives the widget `colour` for `role` in every colour group, keeping the rest of its palette.
void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);
// The same, for a panel whose background the widget fills itself.
void SetBackground(QWidget* widget, const QColor& colour);
