/*
 * Supplies the real time: a steady millisecond count from one timer that starts on its first read,
 * and the system's current date.
 */
#include "core/Clock.h"

#include <QElapsedTimer>

namespace {
qint64 steadyNow() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}
} // namespace

Clock Clock::system() {
    return Clock{steadyNow, [] { return QDate::currentDate(); }};
}
