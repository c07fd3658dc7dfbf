/*
 * Builds the subnet-mask simulation window: four mask boxes on the left and, on the right, rows A
 * to D of network letter, network ID and minimum subnets, each with an empty target box before it.
 * The constructor makes the boxes, gives all eight the same drag handlers, then passes sources,
 * targets, start texts and required texts to setBoxes. The window counts as solved when target i
 * holds Rows[i].requiredMask exactly.
 */
#include "items/SimUnit2.h"

#include "items/SimBox.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ObjectNames.h"

#include <QLabel>
#include <QPushButton>

namespace {

// One row of the network table; every field is shown as Latin-1 text, and requiredMask is the
// whole text its target must hold.
struct NetworkRow {
    const char* letter;
    const char* networkId;
    const char* minimumSubnets;
    const char* requiredMask;
};

// 90.0.0.0 is a class A network: 223 subnets need 8 borrowed bits, the mask 255.255.0.0.
const NetworkRow Rows[4] = {
    {"A", "90.0.0.0", "223", "255.255.0.0"},
    {"B", "200.165.6.0", "14", "255.255.255.240"},
    {"C", "142.109.222.0", "58", "255.255.252.0"},
    {"D", "221.201.64.0", "60", "255.255.255.252"},
};
// The start texts of sources 1 to 4 are the required masks of rows D, C, B and A, so the mask list
// runs opposite to the row order.
const char* const StartMasks[4] = {"255.255.255.252", "255.255.252.0", "255.255.255.240",
                                   "255.255.0.0"};

// Row tops start at 42, below the titles that end at 4 + 34 = 38.
constexpr int RowTops[4] = {42, 78, 114, 150};
constexpr int SourceTops[4] = {29, 62, 94, 127};
constexpr int LetterWidth = 26;
constexpr int NetworkIdWidth = 130;
// Rows start at 156, so the 140-wide target boxes at 10 end at 150, just to their left; a row ends
// at 156 + 258 = 414, inside the 429-wide panel.
constexpr int RowLeft = 156;
constexpr int RowWidth = 258;

// The parent owns the label, so callers such as the row labels may drop the returned pointer.
QLabel* label(const QString& text, QWidget* parent, const QRect& at, const QColor& colour,
              bool bold = false) {
    auto* result = new QLabel(text, parent);
    result->setFont(PixelFont("MS Sans Serif", 13, bold));
    result->setGeometry(at);
    result->setAlignment(Qt::AlignCenter);
    SetColour(result, QPalette::WindowText, colour);
    return result;
}

QFrame* line(QWidget* parent, int top, int width) {
    auto* result = new QFrame(parent);
    result->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    result->setGeometry(0, top, width, 2);
    return result;
}

} // namespace

TSimForm2::TSimForm2(QWidget* parent) : SimulationForm(parent) {
    setWindowTitle(tr("Simulation"));
    setFont(PixelFont("MS Sans Serif", 13));
    setFixedSize(579, 291);

    TopPanel = new QFrame(this);
    TopPanel->setGeometry(0, 0, 579, 46);
    InstructionLabel = new QLabel(
        tr("Match the subnet masks on the left to fit the network IDs on the right so that the "
           "minimum number of subnets required is met."),
        TopPanel);
    // Inside the strip's 3-pixel border.
    InstructionLabel->setGeometry(3, 3, 579 - 6, 46 - 6);
    InstructionLabel->setWordWrap(true);
    InstructionLabel->setAlignment(Qt::AlignCenter);

    MaskPanel = new QFrame(this);
    MaskPanel->setGeometry(0, 46, 150, 208);
    line(MaskPanel, 0, 150);
    MaskTitle = label(tr("Subnet Masks"), MaskPanel, QRect(0, 6, 150, 18), Colour::Blue);
    line(MaskPanel, 206, 150);

    NetworkPanel = new QFrame(this);
    NetworkPanel->setGeometry(150, 46, 429, 208);
    NetworkPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    NetworkPanel->setAutoFillBackground(true);
    SetColour(NetworkPanel, QPalette::Window, Colour::White);
    // The titles follow the row columns: ID from 156 + 26 = 182, subnets from 182 + 130 = 312 to
    // 414, only 102 pixels, hence the wrap.
    const int idLeft = RowLeft + LetterWidth;
    const int subnetsLeft = idLeft + NetworkIdWidth;
    NetworkIdTitle =
        label(tr("Network ID"), NetworkPanel, QRect(idLeft, 4, NetworkIdWidth, 34), Colour::Blue);
    SubnetsTitle = label(tr("Minimum subnets required"), NetworkPanel,
                         QRect(subnetsLeft, 4, RowLeft + RowWidth - subnetsLeft, 34), Colour::Blue);
    SubnetsTitle->setWordWrap(true);

    std::array<SimBox*, 4> sources{}, targets{};
    std::array<QString, 4> start, required;
    for (int i = 0; i < 4; ++i) {
        const NetworkRow& row = Rows[i];
        // The same box goes into DP, for handlers and object names, and into the arrays setBoxes
        // takes; targets[i] is the place of row i.
        sources[std::size_t(i)] = DP[i] =
            new SimBox(tr("Source %1").arg(i + 1), SimBox::Edge::Border, MaskPanel);
        DP[i]->setGeometry(3, SourceTops[i], 141, 30);
        start[std::size_t(i)] = QString::fromLatin1(StartMasks[i]);

        Row[i] = new QFrame(NetworkPanel);
        Row[i]->setGeometry(RowLeft, RowTops[i], RowWidth, 30);
        const QString letter = QString::fromLatin1(row.letter);
        const QString networkId = QString::fromLatin1(row.networkId);
        const QString subnets = QString::fromLatin1(row.minimumSubnets);
        label(letter, Row[i], QRect(0, 0, LetterWidth, 30), Colour::Maroon, true);
        label(networkId, Row[i], QRect(LetterWidth, 0, NetworkIdWidth, 30), Colour::Black);
        label(subnets, Row[i],
              QRect(LetterWidth + NetworkIdWidth, 0, RowWidth - LetterWidth - NetworkIdWidth, 30),
              Colour::Black);

        targets[std::size_t(i)] = DP[4 + i] =
            new SimBox(tr("Target %1").arg(letter), SimBox::Edge::RaisedBevel, NetworkPanel);
        DP[4 + i]->setGeometry(10, RowTops[i], 140, 30);
        // A screen reader cannot see the row beside the box: it hears it here.
        DP[4 + i]->setAccessibleDescription(
            tr("Network ID %1, minimum subnets required %2").arg(networkId, subnets));
        required[std::size_t(i)] = QString::fromLatin1(row.requiredMask);
    }

    BottomPanel = new QFrame(this);
    BottomPanel->setGeometry(0, 254, 579, 37);
    // Must come before setBoxes, which puts OKBtn and CancelBtn last in the tab order, and before
    // their object names below.
    makeButtons(BottomPanel, QRect(408, 4, 81, 29), QRect(492, 4, 82, 29));

    // Sources get the handlers too, so masks can also be swapped between source boxes.
    for (SimBox* box : DP) {
        box->OnDragOver = [this](SimBox* target, QObject* source) {
            return DP1DragOver(target, source);
        };
        box->OnDragDrop = [this](SimBox* target, SimBox* source) { DP1DragDrop(target, source); };
    }
    // Also writes StartMasks into the sources and empties the targets.
    setBoxes(sources, targets, start, required);

    setObjectNames({{TopPanel, "TopPanel"},
                    {InstructionLabel, "InstructionLabel"},
                    {MaskPanel, "MaskPanel"},
                    {MaskTitle, "MaskTitle"},
                    {NetworkPanel, "NetworkPanel"},
                    {NetworkIdTitle, "NetworkIdTitle"},
                    {SubnetsTitle, "SubnetsTitle"},
                    {BottomPanel, "BottomPanel"},
                    {OKBtn, "OKBtn"},
                    {CancelBtn, "CancelBtn"}});
    setObjectNames(DP, "DP");
    setObjectNames(Row, "Row");
}

bool TSimForm2::DP1DragOver(SimBox* target, QObject* source) const {
    return BoxDragOver(target, source);
}

// A drop of a box on itself changes no text.
void TSimForm2::DP1DragDrop(SimBox* target, SimBox* source) {
    BoxDragDrop(target, source);
}
