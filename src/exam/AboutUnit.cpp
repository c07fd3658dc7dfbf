/*
 * Builds the about box only when it is first shown. The constructor sets just the title and the
 * frame flags of a fixed-size dialog. beforeFirstShow then fills a vertical layout with the logo,
 * centred text lines, a web link and an OK button whose click sets the modal result to mrOk.
 */
#include "exam/AboutUnit.h"

#include "platform/ui/PictureFile.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAboutForm::TAboutForm(QWidget* parent) : Form(parent) {
    setWindowTitle(tr("About Tarnwick"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
}

void TAboutForm::beforeFirstShow() {
    auto* layout = new QVBoxLayout(this);
    Logo = new QLabel(this);
    Logo->setObjectName(QStringLiteral("Logo"));
    Logo->setAlignment(Qt::AlignCenter);
    Logo->setAccessibleName(tr("Tarnwick"));
    Logo->setPixmap(PictureFile::logo());
    layout->addWidget(Logo);
    const QStringList lines = {
        tr("Tarnwick practice exams"), tr("for the Windows Halvard 4.0 certification"),
        tr("Version %1").arg(QStringLiteral("1.0")), tr("Copyright 2026 the Tarnwick developers")};
    for (const QString& line : lines) {
        auto* label = new QLabel(line, this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    auto* link = new QLabel(
        QStringLiteral("<a href=\"https://tarnwick.example/\">https://tarnwick.example/</a>"),
        this);
    // With external links on, clicking the anchor opens the address in the system browser, without
    // any handler in this code.
    link->setOpenExternalLinks(true);
    link->setAlignment(Qt::AlignCenter);
    // The accessible name is the plain address, so a screen reader does not read the anchor
    // markup.
    link->setAccessibleName(QStringLiteral("https://tarnwick.example/"));
    layout->addWidget(link);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { setModalResult(mrOk); });
    layout->addWidget(ok, 0, Qt::AlignCenter);
}
