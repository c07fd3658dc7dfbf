#pragma once

#include "platform/ui/Form.h"

class QLabel;
class QScrollArea;

// An exhibit window: one picture at the top-left corner of the client area. The client area
// takes the picture's size on every opening, however large or small the one before was; a
// picture larger than the screen gets a window as large as the screen, with scroll bars.
class ExhibitForm : public Form {
    Q_OBJECT
public:
    // Loads the picture into Image1 and sizes and centres the window for it, or raises the
    // loading error before anything changes: the window then keeps its previous picture.
    void LoadPicture(const QString& fileName);

    QScrollArea* ScrollBox = nullptr;
    QLabel* Image1 = nullptr;

protected:
    ExhibitForm(const QString& caption, Qt::WindowFlags frame, QWidget* parent);
    // A fixed frame keeps the client size it is given; a sizeable one starts from it.
    virtual void setClientSize(const QSize& size) = 0;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize clientSizeFor(const QSize& picture) const;
};
