/*
 * Builds the launcher window: a logo strip above a panel of three rounded buttons that start an
 * exam, open the sampler or close the launcher. The constructor places every widget at fixed pixel
 * positions, connects each button through ErrorGuard and then calls FormCreate. FormCreate makes
 * the program folder current and throws AppError if it cannot. The exam and sampler buttons hide
 * the launcher, run the other window modally through AppForms::instance() and show the launcher
 * again afterwards. FormClose ends the application's event loop.
 */
#include "app/MainUnit.h"

#include "app/AppForms.h"
#include "exam/TestUnit.h"
#include "platform/os/AppError.h"
#include "platform/os/ProgramFolder.h"
#include "platform/ui/AppMessageBox.h"
#include "platform/ui/Colours.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Mnemonics.h"
#include "platform/ui/ObjectNames.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/ShapeButton.h"
#include "sampler/SamplerUnit.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {
// The launcher is 232 by 196 pixels: the 48-pixel logo strip over the 148-pixel panel.
constexpr int LauncherWidth = 232;
constexpr int LogoHeight = 48;
constexpr int PanelHeight = 148;
// How far the blue frame drawn in paintEvent sits inside the panel.
constexpr int PanelMargin = 4;
} // namespace

TMainForm::TMainForm(QWidget* parent) : Form(parent) {
    // A fixed-size window with only a title, a close button and the system menu.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint);
    setClosesOnEscape(false);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    SetBackground(this, Colour::White);

    Logo = new QLabel(this);
    Logo->setGeometry(0, 0, LauncherWidth, LogoHeight);
    Logo->setAlignment(Qt::AlignCenter);
    Logo->setAccessibleName(tr("Tarnwick"));

    Panel1 = new QFrame(this);
    Panel1->setGeometry(0, LogoHeight, LauncherWidth, PanelHeight);

    // One row per button: where to store it, its untranslated caption, colour, top edge and click
    // handler. The loop below builds all three from these rows.
    struct ButtonSpec {
        ShapeButton** button;
        const char* caption;
        QColor color;
        int top;
        void (TMainForm::*handler)();
    };
    const ButtonSpec buttons[] = {
        {&StartTestBtn, QT_TR_NOOP("Start &Testing"), Colour::Navy, 14,
         &TMainForm::StartTestBtnClick},
        {&SamplerBtn, QT_TR_NOOP("Test &Sampler"), Colour::Purple, 50, &TMainForm::SamplerBtnClick},
        {&fcShapeBtn3, QT_TR_NOOP("E&xit"), Colour::Teal, 102, &TMainForm::fcShapeBtn3Click},
    };
    QFont buttonFont(QStringLiteral("MS Sans Serif"));
    buttonFont.setPixelSize(13);
    for (const ButtonSpec& spec : buttons) {
        auto* button = new ShapeButton(tr(spec.caption), Panel1);
        // A left edge of 47 centres the 138-pixel button in the 232-pixel launcher, since (232 -
        // 138) / 2 = 47.
        button->setGeometry(47, spec.top, 138, 34);
        button->setColor(spec.color);
        button->setRoundness(15);
        button->setFont(buttonFont);
        // The accessible name is the caption without its & mnemonic marker.
        button->setAccessibleName(WithoutMnemonic(button->text()));
        connect(button, &QPushButton::clicked, this, ErrorGuard::guarded(this, spec.handler));
        *spec.button = button;
    }
    setTabOrder(StartTestBtn, SamplerBtn);
    setTabOrder(SamplerBtn, fcShapeBtn3);
    setObjectNames({{Logo, "Logo"},
                    {Panel1, "Panel1"},
                    {StartTestBtn, "StartTestBtn"},
                    {SamplerBtn, "SamplerBtn"},
                    {fcShapeBtn3, "fcShapeBtn3"}});
    // Called last because it uses Logo and SamplerBtn. Its AppError passes out of the constructor
    // to AppForms::create().
    FormCreate();
}

void TMainForm::FormCreate() {
    // Elsewhere the tables of whatever folder the program was started from would be used.
    if (!ProgramFolder::makeCurrent())
        throw AppError(tr("The program's folder %1 cannot be opened, so its tables and "
                          "pictures cannot be found.")
                           .arg(QDir::toNativeSeparators(ProgramFolder::path())));
    setWindowTitle(tr("Tarnwick"));
    SamplerBtn->setEnabled(true);
    SamplerBtn->setColor(Colour::Purple);
    Logo->setPixmap(PictureFile::logo());
    // Sized to its content: the logo strip over the button panel.
    setFixedSize(LauncherWidth, LogoHeight + PanelHeight);
    // With the fixed size 232x196, rect().center() is (115, 97), so the window's centre lands on
    // the centre of the screen's available area.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The rectangle is Panel1's geometry (0, 48, 232, 148) moved 4 pixels in on each side. The extra
// -1 on the right and bottom allows for drawRect's outline reaching one pixel past the rectangle,
// so the frame ends 4 pixels from every edge.
void TMainForm::paintEvent(QPaintEvent* event) {
    Form::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(Colour::Blue, 1));
    const QRect frame =
        Panel1->geometry().adjusted(PanelMargin, PanelMargin, -PanelMargin - 1, -PanelMargin - 1);
    painter.drawRect(frame);
}

// Enables the exam commands before the modal run; the launcher stays hidden until the test window
// closes.
void TMainForm::StartTestBtnClick() {
    TTestForm* testForm = AppForms::instance().TestForm.get();
    hide();
    testForm->setWindowTitle(tr("Tarnwick"));
    setWindowTitle(tr("Tarnwick"));
    testForm->EnableExamCommands();
    testForm->ShowModal();
    show();
}

// If OpenSet throws, the sampler never opens: the launcher reappears after the error box, and the
// handler returns.
void TMainForm::SamplerBtnClick() {
    TSamplerForm* sampler = AppForms::instance().SamplerForm.get();
    hide();
    try {
        sampler->OpenSet();
    } catch (const AppError& error) {
        // Without the set there is no sampler: the launcher comes back after the error.
        AppMessageBox::error(error.text());
        show();
        return;
    }
    sampler->ShowModal();
    show();
}

// Only closes the launcher; quitting is left to FormClose.
void TMainForm::fcShapeBtn3Click() {
    close();
}

// Ends the application's event loop.
void TMainForm::FormClose() {
    QCoreApplication::quit();
}
