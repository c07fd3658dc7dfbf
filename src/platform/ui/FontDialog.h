#pragma once

#include <QColor>
#include <QFont>
#include <optional>

class QWidget;

// The platform's font dialog with a colour choice added to its effects, as the options
// need: face, style, size, underline, strike-out and colour, without size limits.
namespace FontDialog {

struct Choice {
    QFont font;
    QColor color;
};

// Shows the dialog modally, preset with `font` and `color`; nothing when it is cancelled.
// Tests find it as the active modal window, named "FontDialog", its colour box "ColorBox".
std::optional<Choice> ask(QWidget* parent, const QFont& font, const QColor& color);

} // namespace FontDialog
