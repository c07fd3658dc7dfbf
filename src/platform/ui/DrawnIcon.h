#pragma once

#include <QIcon>
#include <functional>

class QPainter;

// An icon drawn by code on a 16 x 16 grid. It is painted afresh at every size and pixel
// ratio asked for, so it stays sharp on screens of any density; the disabled form is a pale
// gray copy.
using IconPainter = std::function<void(QPainter& painter)>;
QIcon DrawnIcon(IconPainter paint);
