#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The program's icon for the desktop's menus and task bar: the logo's card stack with its tick
// on a navy tile. One drawing, written as SVG for the scalable icon and painted for the fixed
// sizes, so that every size shows the same picture.
namespace AppIcon {

// The icon's name in the icon theme, the program's desktop id.
inline const QString Name = QStringLiteral("org.tarnwick.Tarnwick");
// The fixed sizes, in pixels, besides the scalable icon.
inline constexpr int Sizes[] = {48, 256};

QByteArray svg();
QImage png(int size);

// Writes the icons into `folder` as an icon theme lays them out: scalable/apps/<Name>.svg and
// <n>x<n>/apps/<Name>.png. False, with the reason, when a file cannot be written.
bool write(const QString& folder, QString& error);

} // namespace AppIcon
