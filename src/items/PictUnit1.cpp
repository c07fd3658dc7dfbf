/*
 * Exhibit 1 window: a fixed dialog whose setClientSize fixes the window to exactly the given size.
 */
#include "items/PictUnit1.h"

TPict1Form::TPict1Form(QWidget* parent)
    : ExhibitForm(tr("Exhibit 1"),
                  Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint,
                  parent) {}

void TPict1Form::setClientSize(const QSize& size) {
    setFixedSize(size);
}
