/*
 * Backs a button that launches a program: setCommandLine checks and stores a path and sets the
 * icon, and a click calls run, which starts that stored path detached. Both raise AppError on
 * failure. iconOf tries the platform's icon for the program and otherwise falls back to
 * calculatorPicture, a drawn 32 x 32 pixmap.
 */
#include "platform/ui/RunButton.h"

#include "platform/os/AppError.h"
#include "platform/os/Programs.h"
#include "platform/ui/Colours.h"
#include "platform/ui/ErrorGuard.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

RunButton::RunButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    resize(45, 45);
    setIconSize(QSize(32, 32));
    // A click calls run inside ErrorGuard::run, so an AppError thrown there goes to that guard.
    connect(this, &QToolButton::clicked, this, [this] { ErrorGuard::run([this] { run(); }); });
}

void RunButton::setCommandLine(const QString& path) {
    // Both checks come before the assignment, so a rejected path leaves the stored command line
    // and the icon as they were.
    if (!Programs::IsExecutableFile(path))
        throw AppError(path + tr(" is not an executable file."));
    if (!QFileInfo::exists(path))
        throw AppError(tr("The file: ") + path + tr(" cannot be found."));
    m_commandLine = path;
    setIcon(iconOf(path));
}

void RunButton::run() {
    const int error = Programs::StartDetached(m_commandLine);
    if (error != 0)
        throw AppError(tr("Error executing program. Error Code:; ") +
                       QString::number(error & 0xFFFF));
}

QIcon RunButton::iconOf(const QString& program) {
#ifdef Q_OS_WIN
    const QIcon own = QFileIconProvider().icon(QFileInfo(program));
    if (!own.isNull())
        return own;
#else
    const QString desktopIcon = Programs::DesktopIconOf(program);
    if (!desktopIcon.isEmpty()) {
        const QIcon icon = QFileInfo(desktopIcon).isAbsolute() ? QIcon(desktopIcon)
                                                               : QIcon::fromTheme(desktopIcon);
        // An icon with no available sizes counts as not found, so the lookup falls through to the
        // next source.
        if (!icon.isNull() && !icon.availableSizes().isEmpty())
            return icon;
    }
    const QIcon themed = QIcon::fromTheme(QFileInfo(program).fileName());
    if (!themed.isNull() && !themed.availableSizes().isEmpty())
        return themed;
#endif
    return calculatorPicture();
}

QIcon RunButton::calculatorPicture() {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Body, display and a 4 x 4 keypad.
    painter.setPen(QPen(Colour::Shadow, 1));
    painter.setBrush(Colour::Silver);
    // Half-pixel coordinates put the 1-pixel antialiased outline on whole pixels.
    painter.drawRoundedRect(QRectF(5.5, 1.5, 21, 29), 2, 2);
    painter.setBrush(Colour::CalculatorDisplay);
    painter.drawRect(QRectF(8.5, 4.5, 15, 6));
    painter.setPen(Qt::NoPen);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            painter.setBrush(column == 3 ? Colour::CalculatorKey : Colour::Shadow);
            // The keys are 3 pixels square on a 4-pixel pitch, so column 3 starts at x 20.5 and
            // row 3 starts at y 25.5.
            painter.drawRect(QRectF(8.5 + column * 4, 13.5 + row * 4, 3, 3));
        }
    painter.end();
    return QIcon(picture);
}
