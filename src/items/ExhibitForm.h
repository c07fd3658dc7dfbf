#pragma once

#include "platform/ui/Form.h"

class QAction;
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
    // `text` is the picture's content in words, which a screen reader reads with it and
    // DescribeAction shows; without one the picture is described by its file name.
    void LoadPicture(const QString& fileName, const QString& text = QString());

    QScrollArea* ScrollBox = nullptr;
    QLabel* Image1 = nullptr;
    // Shows the picture's text (Ctrl+D, or the context menu): nothing on the window itself,
    // so the window keeps the picture's size and nothing else.
    QAction* DescribeAction = nullptr;

protected:
    ExhibitForm(const QString& caption, Qt::WindowFlags frame, QWidget* parent);
    // A fixed frame keeps the client size it is given; a sizeable one starts from it.
    virtual void setClientSize(const QSize& size) = 0;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DescribeActionExecute();
    QSize clientSizeFor(const QSize& picture) const;
};
