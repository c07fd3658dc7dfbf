#include "items/PictUnit2.h"

TPict2Form::TPict2Form(QWidget* parent)
    : ExhibitForm(tr("Exhibit 2"),
                  Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                      Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint,
                  parent) {}

void TPict2Form::setClientSize(const QSize& size) {
    // Left maximised or minimised last time, it opens at the new picture's size all the same.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    resize(size);
}
