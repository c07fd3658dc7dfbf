/*
 * Builds the application's fixed light palette from the named colours and sets single palette
 * roles on widgets. The face shades are derived from Colour::Face with darker and lighter factors,
 * so changing Face moves the whole scheme with it.
 */
#include "platform/ui/Colours.h"

#include <QApplication>
#include <QWidget>

QPalette FixedPalette() {
    // The light scheme Qt gives a desktop without a theme of its own.
    const QColor face = Colour::Face;
    const QColor dark = face.darker(150);
    const QColor mid = face.darker(130);
    const QColor shadow = dark.darker(135);
    // The arguments in order are window text, window, light, dark, mid, text and base. The calls
    // after it override or add roles.
    QPalette palette(Colour::Black, face, face.lighter(150), dark, mid, Colour::Black,
                     Colour::White);
    palette.setColor(QPalette::Midlight, mid.lighter(110));
    palette.setColor(QPalette::Button, face);
    palette.setColor(QPalette::ButtonText, Colour::Black);
    palette.setColor(QPalette::Shadow, shadow);
    palette.setColor(QPalette::AlternateBase, Colour::AlternateRow);
    palette.setColor(QPalette::ToolTipBase, Colour::ToolTip);
    palette.setColor(QPalette::ToolTipText, Colour::Black);
    palette.setColor(QPalette::Highlight, Colour::Selection);
    palette.setColor(QPalette::HighlightedText, Colour::White);
    palette.setColor(QPalette::Link, Colour::Blue);
    palette.setColor(QPalette::LinkVisited, Colour::Fuchsia);
    palette.setColor(QPalette::BrightText, Colour::White);
    QColor placeholder = Colour::Black;
    placeholder.setAlpha(128);
    palette.setColor(QPalette::PlaceholderText, placeholder);
    // Only the Disabled group is overridden here. The active and inactive groups keep the colours
    // set above.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, Colour::DisabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    palette.setColor(QPalette::Disabled, QPalette::Dark, Colour::DisabledDark);
    palette.setColor(QPalette::Disabled, QPalette::Shadow, shadow.lighter(150));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, Colour::DisabledSelection);
    return palette;
}

void UseFixedPalette() {
    QApplication::setPalette(FixedPalette());
}

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    // Works on a copy of the widget's palette so the other roles stay. A setColor call without a
    // group changes every group.
    QPalette colours = widget->palette();
    colours.setColor(role, colour);
    widget->setPalette(colours);
}

void SetBackground(QWidget* widget, const QColor& colour) {
    // A plain widget does not paint its Window colour unless it fills its background
    // automatically, so without this the colour would not show.
    widget->setAutoFillBackground(true);
    SetColour(widget, QPalette::Window, colour);
}
