#include "platform/os/PrintSystem.h"

#include <QLibrary>

namespace PrintSystem {

bool LastJobRefused() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Looked up, not linked: the library is already loaded by Qt's CUPS print support, and
    // the program needs no CUPS headers to build.
    using LastError = int (*)();
    static const auto lastError =
        reinterpret_cast<LastError>(QLibrary::resolve(QStringLiteral("cups"), 2, "cupsLastError"));
    // IPP status codes below 0x0100 are the successful ones.
    return lastError && lastError() >= 0x0100;
#else
    return false;
#endif
}

} // namespace PrintSystem
