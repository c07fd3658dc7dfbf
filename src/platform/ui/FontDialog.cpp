/*
 * Opens a non-native QFontDialog preset with a font and colour, and adds a combo box of sixteen
 * named colours among the dialog's own widgets. It returns the chosen font and colour unless the
 * dialog is cancelled. The combo box keeps the dialog's sample text painted in the selected
 * colour. The chosen font loses its style name before it is returned.
 */
#include "platform/ui/FontDialog.h"

#include "platform/ui/Colours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>

namespace {

// The sixteen colours a font dialog offers.
const std::pair<const char*, QRgb> Colours[] = {
    {QT_TRANSLATE_NOOP("FontDialog", "Black"), Colour::Black.rgb()},
    {QT_TRANSLATE_NOOP("FontDialog", "Maroon"), Colour::Maroon.rgb()},
    {QT_TRANSLATE_NOOP("FontDialog", "Green"), Colour::Green.rgb()},
    {QT_TRANSLATE_NOOP("FontDialog", "Olive"), Colour::Olive.rgb()},
    {QT_TRANSLATE_NOOP("FontDialog", "Navy"), Colour::Navy.rgb()},
    {QT_TRANSLATE_NOOP("FontDialog", "Purple"), Colour::Purple.rgb()},
    {QT_TRANSLATE_NOOP("FontDialog", "Teal"), Colour::Teal.rgb()},
    {QT_TRANSLATE_NOOP("FontDialog", "Gray"), Colour::Gray.rgb()},
    {QT_TRANSLATE_NOOP("FontDialog", "Silver"), Colour::Silver.rgb()},
    {QT_TRANSLATE_NOOP("FontDialog", "Red"), Colour::Red.rgb()},
    {QT_TRANSLATE_NOOP("FontDialog", "Lime"), Colour::Lime.rgb()},
    {QT_TRANSLATE_NOOP("FontDialog", "Yellow"), Colour::Yellow.rgb()},
    {QT_TRANSLATE_NOOP("FontDialog", "Blue"), Colour::Blue.rgb()},
    {QT_TRANSLATE_NOOP("FontDialog", "Fuchsia"), Colour::Fuchsia.rgb()},
    {QT_TRANSLATE_NOOP("FontDialog", "Aqua"), Colour::Aqua.rgb()},
    {QT_TRANSLATE_NOOP("FontDialog", "White"), Colour::White.rgb()},
};

// A 16 x 12 picture filled with the colour and outlined along its edges by the painter's default
// pen, shown in front of each combo entry.
QIcon swatch(const QColor& color) {
    QPixmap picture(16, 12);
    picture.fill(color);
    QPainter(&picture).drawRect(0, 0, 15, 11);
    return QIcon(picture);
}

void showSampleColour(QFontDialog& dialog, const QColor& color) {
    // The first line edit found among the dialog's children is taken as the sample; without one,
    // nothing is coloured.
    if (auto* sample = dialog.findChild<QLineEdit*>()) {
        SetColour(sample, QPalette::Text, color);
    }
}

} // namespace

namespace FontDialog {

std::optional<Choice> ask(QWidget* parent, const QFont& font, const QColor& color) {
    // A face the system lacks (a design face before its substitute) is offered as the face
    // that is drawn.
    QFont shown = font;
    // QFontInfo reports the family actually resolved for the font, so the dialog's family list has
    // an entry to select.
    shown.setFamily(QFontInfo(font).family());
    QFontDialog dialog(shown, parent);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    // The non-native dialog is needed here: its child widgets are where the colour box is inserted
    // and where the sample is looked for.
    dialog.setOption(QFontDialog::DontUseNativeDialog);

    auto* colorBox = new QComboBox(&dialog);
    colorBox->setObjectName(QStringLiteral("ColorBox"));
    colorBox->setAccessibleName(QFontDialog::tr("Color"));
    for (const auto& [name, rgb] : Colours)
        colorBox->addItem(swatch(QColor(rgb)), QFontDialog::tr(name), QColor(rgb));
    // findData compares the stored QColor values, so a colour equal to a listed one selects that
    // entry instead of adding Custom.
    int index = colorBox->findData(color);
    if (index < 0) {
        // A colour of its own stays on offer as it is.
        colorBox->addItem(swatch(color), QFontDialog::tr("Custom"), color);
        index = colorBox->count() - 1;
    }
    colorBox->setCurrentIndex(index);
    // Beside underline and strike-out, in the dialog's effects.
    QGroupBox* effects = nullptr;
    // The first group box that has both a layout and a check box is taken as the effects group.
    // Without one, the box goes at the end of the dialog's own layout.
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
        if (!effects && group->layout() && group->findChild<QCheckBox*>())
            effects = group;
    if (effects)
        effects->layout()->addWidget(colorBox);
    else if (dialog.layout())
        dialog.layout()->addWidget(colorBox);
    showSampleColour(dialog, color);
    // The connection's context is the dialog, so it ends when the dialog is destroyed at the end
    // of ask.
    QObject::connect(colorBox, &QComboBox::currentIndexChanged, &dialog, [&dialog, colorBox] {
        showSampleColour(dialog, colorBox->currentData().value<QColor>());
    });

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The style name would bind the face to one named style; weight and slant say it already.
    QFont chosen = dialog.selectedFont();
    // Cleared so the font is matched by family, weight and slant alone.
    chosen.setStyleName(QString());
    return Choice{chosen, colorBox->currentData().value<QColor>()};
}

} // namespace FontDialog
