#pragma once

#include "core/Options.h"

#include <QColor>

class QWidget;

// The display fonts live on their controls: a font and a text colour. These convert between
// a control and the stored form of its font.

// The colour a stored colour value stands for; a system colour (a negative value) gives
// `systemText`.
QColor ColorOfValue(qint32 value, const QColor& systemText);
// The stored value of a colour: blue * 65536 + green * 256 + red.
qint32 ValueOfColor(const QColor& color);

// Applies a stored font to a control: the face only when named, the size in points, bold and
// italic as the flags say, and the colour of its text.
void ApplyDisplayFont(QWidget* control, const DisplayFont& font);
// What would be stored of a control's font; underline and strike-out are not.
DisplayFont DisplayFontOf(const QWidget* control);
