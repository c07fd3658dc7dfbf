/*
 * Converts between a control's live font and text colour and the stored DisplayFont, packing a
 * colour into one integer with red in the low byte.
 */
#include "options/DisplayFonts.h"

#include "platform/ui/Colours.h"

#include <QApplication>
#include <QFontInfo>
#include <QWidget>

namespace {
// The largest size a font dialog offers; a larger stored size is drawn at it.
constexpr int LargestPointSize = 1638;
} // namespace

QColor ColorOfValue(qint32 value, const QColor& systemText) {
    if (value < 0)
        return systemText;
    // For example, 0x0000FF gives (255, 0, 0); bits above blue are ignored.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

qint32 ValueOfColor(const QColor& color) {
    // Never negative, so a colour read back is never taken as the system colour; alpha is dropped.
    return color.blue() * 65536 + color.green() * 256 + color.red();
}

void ApplyDisplayFont(QWidget* control, const DisplayFont& font) {
    // Starting from the control's font lets an empty name or a size of zero or less keep what the
    // control has.
    QFont applied = control->font();
    if (!font.name.isEmpty())
        applied.setFamily(font.name);
    if (font.size > 0)
        applied.setPointSize(std::min(font.size, LargestPointSize));
    applied.setBold(font.bold);
    applied.setItalic(font.italic);
    control->setFont(applied);
    SetColour(control, QPalette::WindowText,
              ColorOfValue(font.color, QApplication::palette(control).color(QPalette::WindowText)));
}

DisplayFont DisplayFontOf(const QWidget* control) {
    const QFont& font = control->font();
    DisplayFont stored;
    stored.name = font.family();
    // pointSize is -1 for a font sized in pixels, so the drawn size is read from QFontInfo.
    stored.size = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    stored.bold = font.bold();
    stored.italic = font.italic();
    stored.color = ValueOfColor(control->palette().color(QPalette::WindowText));
    return stored;
}
