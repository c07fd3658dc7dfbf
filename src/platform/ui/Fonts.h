#pragma once

#include <QFont>

// A face with its two styles; the size is set by the callers below.
inline QFont StyledFont(const char* family, bool bold, bool italic) {
    QFont font(QString::fromLatin1(family));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// A font sized in screen pixels, as the window layouts give their fonts.
inline QFont PixelFont(const char* family, int pixels, bool bold = false, bool italic = false) {
    QFont font = StyledFont(family, bold, italic);
    font.setPixelSize(pixels);
    return font;
}

// A font sized in points, as the printed pages give theirs.
inline QFont PointFont(const char* family, qreal points, bool bold = false, bool italic = false) {
    QFont font = StyledFont(family, bold, italic);
    font.setPointSizeF(points);
    return font;
}
