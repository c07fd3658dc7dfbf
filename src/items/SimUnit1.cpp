/*
 * Builds the first simulation window. A white diagram panel holds a centred network picture with
 * four target boxes over it, and a lower panel holds four source boxes with OK and Cancel. Each
 * Place row gives a box's position, its spoken role, the diagram's caption and its text, which is
 * the starting text for a source and the required text for a target. All eight boxes share drag
 * handlers that pass to BoxDragOver and BoxDragDrop. setBoxes receives the sources and targets
 * with their starting and required texts. The picture is loaded at first show, and a load error is
 * shown as text in its place.
 */
#include "items/SimUnit1.h"

#include "items/SimBox.h"
#include "platform/os/AppError.h"
#include "platform/os/DataFolders.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ObjectNames.h"
#include "platform/ui/PictureFile.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

const QString DiagramFile = QStringLiteral("sim1net.bmp");
// Centred in the 592 by 361 panel, the picture sits at 9, 11 by integer division.
const QSize DiagramSize(573, 339);

struct Place {
    QPoint at;           // within its part of the window
    const char* role;    // what a screen reader calls the box
    const char* caption; // what the diagram says beside a target
    const char* text;    // the starting text of a source, the required text of a target
};

// The sources lie in LowerPanel coordinates, in two columns 164 pixels apart and two rows at 8 and
// 40. Their captions are empty.
const Place Sources[4] = {
    {{4, 8}, QT_TRANSLATE_NOOP("TSimForm1", "Source 1"), "", "TCP/IP Printing Service"},
    {{168, 8}, QT_TRANSLATE_NOOP("TSimForm1", "Source 2"), "", "LPR"},
    {{4, 40}, QT_TRANSLATE_NOOP("TSimForm1", "Source 3"), "", "LPQ"},
    {{168, 40}, QT_TRANSLATE_NOOP("TSimForm1", "Source 4"), "", "LPD Service"},
};
// The captions are those the diagram draws beside each place.
const Place Targets[4] = {
    {{52, 46},
     QT_TRANSLATE_NOOP("TSimForm1", "Target upper left"),
     QT_TRANSLATE_NOOP("TSimForm1", "By remote host 1: check the print queue from this host"),
     "LPQ"},
    {{334, 33},
     QT_TRANSLATE_NOOP("TSimForm1", "Target upper right"),
     QT_TRANSLATE_NOOP("TSimForm1", "By the print server: network component added to this server"),
     "TCP/IP Printing Service"},
    {{41, 275},
     QT_TRANSLATE_NOOP("TSimForm1", "Target lower left"),
     QT_TRANSLATE_NOOP("TSimForm1", "By remote host 2: send print jobs from this host"),
     "LPR"},
    {{291, 298},
     QT_TRANSLATE_NOOP("TSimForm1", "Target lower middle"),
     QT_TRANSLATE_NOOP("TSimForm1", "By the print server: service listening on TCP port 515"),
     "LPD Service"},
};

} // namespace

TSimForm1::TSimForm1(QWidget* parent) : SimulationForm(parent) {
    setWindowTitle(tr("SimForm1"));
    setFont(PixelFont("MS Sans Serif", 13));
    // The height is the 361-pixel diagram panel plus the 70-pixel lower panel.
    setFixedSize(592, 431);

    DiagramPanel = new QFrame(this);
    DiagramPanel->setGeometry(0, 0, 592, 361);
    SetBackground(DiagramPanel, Colour::White);
    Image1 = new QLabel(DiagramPanel);
    Image1->setGeometry(QRect(
        QPoint((592 - DiagramSize.width()) / 2, (361 - DiagramSize.height()) / 2), DiagramSize));
    Image1->setAlignment(Qt::AlignCenter);
    // Word wrap lets an error message set by beforeFirstShow wrap inside the picture's area.
    Image1->setWordWrap(true);
    Image1->setAccessibleName(tr("Network diagram"));
    Image1->setAccessibleDescription(
        tr("Remote hosts 1 and 2 and a print server with its network printer, joined by a "
           "TCP/IP network. Each target box lies beside one of these computers."));

    LowerPanel = new QFrame(this);
    LowerPanel->setGeometry(0, 361, 592, 70);
    auto* line = new QFrame(LowerPanel);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setGeometry(0, 0, 592, 2);
    // Both rectangles are in LowerPanel's coordinates, near its right end.
    makeButtons(LowerPanel, QRect(399, 36, 91, 30), QRect(495, 36, 92, 30));

    // LP[0..3] are the sources and LP[4..7] the targets; the local arrays hold the same boxes in
    // the order setBoxes takes.
    std::array<SimBox*, 4> sources{}, targets{};
    std::array<QString, 4> start, required;
    for (int i = 0; i < 4; ++i) {
        const Place& source = Sources[i];
        // QT_TRANSLATE_NOOP only marks the strings with the TSimForm1 context; tr here translates
        // them at run time in that context.
        sources[std::size_t(i)] = LP[i] =
            new SimBox(tr(source.role), SimBox::Edge::SunkenBevel, LowerPanel);
        LP[i]->setGeometry(QRect(source.at, QSize(158, 27)));
        start[std::size_t(i)] = QString::fromLatin1(source.text);

        const Place& target = Targets[i];
        targets[std::size_t(i)] = LP[4 + i] =
            new SimBox(tr(target.role), SimBox::Edge::Border, DiagramPanel);
        LP[4 + i]->setGeometry(QRect(target.at, QSize(157, 27)));
        LP[4 + i]->setAccessibleDescription(tr(target.caption));
        // Image1 was created earlier as a sibling, so without raise it would paint over the box.
        LP[4 + i]->raise(); // over the diagram
        required[std::size_t(i)] = QString::fromLatin1(target.text);
    }
    for (SimBox* box : LP) {
        // Each lambda captures this, so the boxes' handlers reach the form's own members.
        box->OnDragOver = [this](SimBox* target, QObject* source) {
            return LP1DragOver(target, source);
        };
        box->OnDragDrop = [this](SimBox* target, SimBox* source) { LP1DragDrop(target, source); };
    }
    // The handlers are set before setBoxes receives the boxes.
    setBoxes(sources, targets, start, required);

    setObjectNames({{DiagramPanel, "DiagramPanel"},
                    {Image1, "Image1"},
                    {LowerPanel, "LowerPanel"},
                    {OKBtn, "OKBtn"},
                    {CancelBtn, "CancelBtn"}});
    // SimBox puts its object name into the drag data, so these names are what a drag carries.
    setObjectNames(LP, "LP");
}

void TSimForm1::beforeFirstShow() {
    try {
        // The file is looked up by name in the pictures folder.
        Image1->setPixmap(QPixmap::fromImage(
            PictureFile::load(QDir(DataFolders::picturesFolder()).filePath(DiagramFile))));
    } catch (const AppError& error) {
        // The boxes still work without their background; say what is missing in its place.
        Image1->setText(QString(error.text()).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    }
}

// A member wrapper, so the constructor's lambdas bind to the form.
bool TSimForm1::LP1DragOver(SimBox* target, QObject* source) const {
    // A box, and the dragged object is a box.
    return BoxDragOver(target, source);
}

// Like LP1DragOver, this only passes the drop on to BoxDragDrop.
void TSimForm1::LP1DragDrop(SimBox* target, SimBox* source) {
    BoxDragDrop(target, source);
}
