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
    {QT_TRANSLATE_NOOP("FontDialog", "Black"), qRgb(0, 0, 0)},
    {QT_TRANSLATE_NOOP("FontDialog", "Maroon"), qRgb(128, 0, 0)},
    {QT_TRANSLATE_NOOP("FontDialog", "Green"), qRgb(0, 128, 0)},
    {QT_TRANSLATE_NOOP("FontDialog", "Olive"), qRgb(128, 128, 0)},
    {QT_TRANSLATE_NOOP("FontDialog", "Navy"), qRgb(0, 0, 128)},
    {QT_TRANSLATE_NOOP("FontDialog", "Purple"), qRgb(128, 0, 128)},
    {QT_TRANSLATE_NOOP("FontDialog", "Teal"), qRgb(0, 128, 128)},
    {QT_TRANSLATE_NOOP("FontDialog", "Gray"), qRgb(128, 128, 128)},
    {QT_TRANSLATE_NOOP("FontDialog", "Silver"), qRgb(192, 192, 192)},
    {QT_TRANSLATE_NOOP("FontDialog", "Red"), qRgb(255, 0, 0)},
    {QT_TRANSLATE_NOOP("FontDialog", "Lime"), qRgb(0, 255, 0)},
    {QT_TRANSLATE_NOOP("FontDialog", "Yellow"), qRgb(255, 255, 0)},
    {QT_TRANSLATE_NOOP("FontDialog", "Blue"), qRgb(0, 0, 255)},
    {QT_TRANSLATE_NOOP("FontDialog", "Fuchsia"), qRgb(255, 0, 255)},
    {QT_TRANSLATE_NOOP("FontDialog", "Aqua"), qRgb(0, 255, 255)},
    {QT_TRANSLATE_NOOP("FontDialog", "White"), qRgb(255, 255, 255)},
};

QIcon swatch(const QColor& color) {
    QPixmap picture(16, 12);
    picture.fill(color);
    QPainter(&picture).drawRect(0, 0, 15, 11);
    return QIcon(picture);
}

void showSampleColour(QFontDialog& dialog, const QColor& color) {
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
    shown.setFamily(QFontInfo(font).family());
    QFontDialog dialog(shown, parent);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setOption(QFontDialog::DontUseNativeDialog);

    auto* colorBox = new QComboBox(&dialog);
    colorBox->setObjectName(QStringLiteral("ColorBox"));
    colorBox->setAccessibleName(QFontDialog::tr("Color"));
    for (const auto& [name, rgb] : Colours)
        colorBox->addItem(swatch(QColor(rgb)), QFontDialog::tr(name), QColor(rgb));
    int index = colorBox->findData(color);
    if (index < 0) {
        // A colour of its own stays on offer as it is.
        colorBox->addItem(swatch(color), QFontDialog::tr("Custom"), color);
        index = colorBox->count() - 1;
    }
    colorBox->setCurrentIndex(index);
    // Beside underline and strike-out, in the dialog's effects.
    QGroupBox* effects = nullptr;
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
        if (!effects && group->layout() && group->findChild<QCheckBox*>())
            effects = group;
    if (effects)
        effects->layout()->addWidget(colorBox);
    else if (dialog.layout())
        dialog.layout()->addWidget(colorBox);
    showSampleColour(dialog, color);
    QObject::connect(colorBox, &QComboBox::currentIndexChanged, &dialog, [&dialog, colorBox] {
        showSampleColour(dialog, colorBox->currentData().value<QColor>());
    });

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The style name would bind the face to one named style; weight and slant say it already.
    QFont chosen = dialog.selectedFont();
    chosen.setStyleName(QString());
    return Choice{chosen, colorBox->currentData().value<QColor>()};
}

} // namespace FontDialog
