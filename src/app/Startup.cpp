#include "app/Startup.h"

#include "core/UserTables.h"
#include "platform/os/AppError.h"
#include "platform/os/DataFolders.h"
#include "platform/os/ProgramFolder.h"
#include "platform/ui/AppMessageBox.h"
#include "platform/ui/Colours.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QTimer>
#include <QWidget>

namespace Startup {

void substituteFonts() {
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
}

void initialise() {
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setApplicationDisplayName(QString());
    // The desktop matches the windows with the menu entry, and so with its icon, by this name.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ApplicationId));
    // Installed, the icon theme has the program's icon. Run from its folder it has none, and
    // the search would read the theme's whole index, a good part of the time to the first window.
    if (DataFolders::choose(ProgramFolder::path(), DataFolders::userDataFolder()).mode ==
        DataFolders::Mode::Installed)
        QApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(ApplicationId)));
    substituteFonts();
    // Application-wide rather than per window: the message boxes, menus and dialogs sit on
    // the same fixed panels, and a theme's palette comes with the application, before this.
    UseFixedPalette();
}

std::optional<QStringList> prepareData() {
    const DataFolders::Layout layout =
        DataFolders::choose(ProgramFolder::path(), DataFolders::userDataFolder());
    QStringList news;
    try {
        news = UserTables::prepare(layout).news;
    } catch (const AppError& error) {
        AppMessageBox::error(error.text());
        return std::nullopt;
    }
    DataFolders::setCurrent(layout);
    return news;
}

void tellAfterShow(const QStringList& news, QWidget* window) {
    QTimer::singleShot(0, window, [news, window] {
        QStringList all = news;
        try {
            all += UserTables::repairDamaged(DataFolders::current());
        } catch (const AppError& error) {
            all.append(error.text());
        }
        if (!all.isEmpty())
            AppMessageBox::information(all.join(QStringLiteral("\n\n")), window);
    });
}

} // namespace Startup
