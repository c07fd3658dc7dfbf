/*
 * Runs code so that an AppError or std::exception shows an error box instead of escaping; the
 * application passes every event delivery through it.
 */
#include "platform/ui/ErrorGuard.h"

#include "platform/os/AppError.h"
#include "platform/ui/AppMessageBox.h"

namespace ErrorGuard {

void run(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const AppError& error) {
        AppMessageBox::error(error.text());
    } catch (const std::exception& error) {
        AppMessageBox::error(QString::fromLocal8Bit(error.what()));
    }
}

} // namespace ErrorGuard

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    bool result = false;
    // When an exception is caught, result stays false.
    ErrorGuard::run([&] { result = QApplication::notify(receiver, event); });
    return result;
}
