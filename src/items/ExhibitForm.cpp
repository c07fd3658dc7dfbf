/*
 * Base of the exhibit windows: one picture in a scroll area that covers the client area.
 * LoadPicture loads the file before changing anything, then sets the picture and its spoken
 * description. It passes the size from clientSizeFor to the subclass's setClientSize and centres
 * the window. clientSizeFor fits the picture within the free screen area, adding room for a scroll
 * bar only in a direction that needs one.
 */
#include "items/ExhibitForm.h"

#include "platform/ui/AppMessageBox.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/ObjectNames.h"
#include "platform/ui/PictureFile.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>

ExhibitForm::ExhibitForm(const QString& caption, Qt::WindowFlags frame, QWidget* parent)
    : Form(parent) {
    setWindowFlags(frame);
    setWindowTitle(caption);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setFrameShape(QFrame::NoFrame);
    // The label keeps the picture's own size, and the scroll area scrolls over it.
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Image1 = new QLabel;
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setAccessibleName(caption);
    ScrollBox->setWidget(Image1);
    // The scroll area takes the focus, so that the arrow keys scroll a large picture.
    ScrollBox->setAccessibleName(caption);
    DescribeAction = new QAction(tr("&Describe the exhibit"), this);
    DescribeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    DescribeAction->setShortcutContext(Qt::WindowShortcut);
    addAction(DescribeAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(DescribeAction, &QAction::triggered, this,
            ErrorGuard::guarded(this, &ExhibitForm::DescribeActionExecute));
    setObjectNames(
        {{ScrollBox, "ScrollBox"}, {Image1, "Image1"}, {DescribeAction, "DescribeAction"}});
}

void ExhibitForm::LoadPicture(const QString& fileName, const QString& text) {
    // Loading comes first, so a failed load leaves the picture, its description and the window's
    // size unchanged.
    const QImage picture = PictureFile::load(fileName);
    Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->resize(picture.size());
    // Without text the description is the file name alone: "exhibits/fig1.png" gives "fig1.png".
    Image1->setAccessibleDescription(text.isEmpty() ? QFileInfo(fileName).fileName() : text);
    ScrollBox->setAccessibleDescription(Image1->accessibleDescription());
    setClientSize(clientSizeFor(picture.size()));
    centreOnScreen();
}

void ExhibitForm::DescribeActionExecute() {
    AppMessageBox::information(Image1->accessibleDescription(), this);
}

QSize ExhibitForm::clientSizeFor(const QSize& picture) const {
    const QSize room = availableScreenArea().size().shrunkBy(frameMargins());
    const int barWidth = ScrollBox->verticalScrollBar()->sizeHint().width();
    const int barHeight = ScrollBox->horizontalScrollBar()->sizeHint().height();
    bool across = false, down = false;
    // A scroll bar in one direction takes room from the other: decide until nothing changes.
    for (int pass = 0; pass < 2; ++pass) {
        across = picture.width() + (down ? barWidth : 0) > room.width();
        down = picture.height() + (across ? barHeight : 0) > room.height();
    }
    const QSize client(std::min(picture.width() + (down ? barWidth : 0), room.width()),
                       std::min(picture.height() + (across ? barHeight : 0), room.height()));
    // An empty picture still gets a client area of at least 1 by 1.
    return client.expandedTo(QSize(1, 1));
}

void ExhibitForm::resizeEvent(QResizeEvent* event) {
    Form::resizeEvent(event);
    // The scroll area always covers the whole client area.
    ScrollBox->setGeometry(rect());
}
