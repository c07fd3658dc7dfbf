/*
 * Starts the program in order: command-line options, a display check on X11 or Wayland systems,
 * application setup, data preparation, the forms, then the main window and the event loop; the
 * display, data and form steps each end with exit code 1 when they fail.
 */
#include "app/AppForms.h"
#include "app/CommandOptions.h"
#include "app/MainUnit.h"
#include "app/Startup.h"
#include "platform/ui/ErrorGuard.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    // --help and --version answer on a terminal without a display, so before the check for one.
    const CommandOptions::Answer options = CommandOptions::read(argc, argv, TARNWICK_VERSION);
    std::fputs(options.out.c_str(), stdout);
    std::fputs(options.error.c_str(), stderr);
    if (!options.start)
        return options.exitCode;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // An explicit QT_QPA_PLATFORM, such as offscreen, needs neither display variable.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs("Tarnwick needs a graphical display: start it from a desktop session, or "
                   "under a virtual one with: xvfb-run ./run.sh\n",
                   stderr);
        return 1;
    }
#endif
    GuardedApplication app(argc, argv);
    Startup::initialise();
    const std::optional<QStringList> news = Startup::prepareData();
    if (!news)
        return 1;
    const std::unique_ptr<AppForms> forms = AppForms::create();
    if (!forms)
        return 1;
    forms->MainForm->show();
    // Queued on a zero timer, the damage check runs only once the event loop has begun.
    Startup::tellAfterShow(*news, forms->MainForm.get());
    return app.exec();
}
