#include "items/ExhibitForm.h"

#include "platform/ui/ObjectNames.h"
#include "platform/ui/PictureFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>

namespace {

// The frame around the client area. Known once the window has been shown; before that the
// style's title bar and a thin border stand in for it.
QMargins frameOf(const QWidget* window) {
    if (const QWindow* handle = window->windowHandle()) {
        const QMargins known = handle->frameMargins();
        if (!known.isNull())
            return known;
    }
    const int border = 4;
    return QMargins(border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + border,
                    border, border);
}

QScreen* screenForExhibits() {
    // The screen the candidate works on: that of the exam window.
    if (const QWidget* active = QApplication::activeWindow())
        if (QScreen* screen = active->screen())
            return screen;
    return QGuiApplication::primaryScreen();
}

} // namespace

ExhibitForm::ExhibitForm(const QString& caption, Qt::WindowFlags frame, QWidget* parent)
    : Form(parent) {
    setWindowFlags(frame);
    setWindowTitle(caption);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Image1 = new QLabel;
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setAccessibleName(caption);
    ScrollBox->setWidget(Image1);
    setObjectNames({{ScrollBox, "ScrollBox"}, {Image1, "Image1"}});
}

void ExhibitForm::LoadPicture(const QString& fileName) {
    const QImage picture = PictureFile::load(fileName);
    Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->resize(picture.size());
    Image1->setAccessibleDescription(QFileInfo(fileName).fileName());

    const QScreen* screen = screenForExhibits();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize client = clientSizeFor(picture.size(), available);
    ScrollBox->setGeometry(0, 0, client.width(), client.height());
    setClientSize(client);
    const QMargins frame = frameOf(this);
    const QSize outer = client.grownBy(frame);
    move(available.x() + (available.width() - outer.width()) / 2,
         available.y() + (available.height() - outer.height()) / 2);
}

QSize ExhibitForm::clientSizeFor(const QSize& picture, const QRect& available) const {
    const QSize room = available.size().shrunkBy(frameOf(this));
    const int barWidth = ScrollBox->verticalScrollBar()->sizeHint().width();
    const int barHeight = ScrollBox->horizontalScrollBar()->sizeHint().height();
    QSize client = picture;
    bool across = false, down = false;
    // A scroll bar in one direction takes room from the other: decide until nothing changes.
    for (int pass = 0; pass < 2; ++pass) {
        across = picture.width() + (down ? barWidth : 0) > room.width();
        down = picture.height() + (across ? barHeight : 0) > room.height();
    }
    client.setWidth(std::min(picture.width() + (down ? barWidth : 0), room.width()));
    client.setHeight(std::min(picture.height() + (across ? barHeight : 0), room.height()));
    return client.expandedTo(QSize(1, 1));
}

void ExhibitForm::resizeEvent(QResizeEvent* event) {
    Form::resizeEvent(event);
    ScrollBox->setGeometry(rect());
}
