#include "core/TimeCounter.h"

#include "core/Clock.h"

QString FormatTimeSpan(qint64 seconds) {
    seconds = std::max<qint64>(0, seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

TimeCounter::TimeCounter(QObject* parent) : QObject(parent), m_clock(Clock::system().steadyMs) {
    m_timer.setInterval(1000);
    // A coarse timer may fire up to 5 % early; with whole seconds rounded from the clock a
    // precise one shows every second on its tick.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TimeCounter::OnTimer);
    m_startMs = m_clock();
    setCounting(true);
}

void TimeCounter::setClock(SteadyClock clock) {
    m_clock = std::move(clock);
    Restart();
}

void TimeCounter::setEnabled(bool enabled) {
    if (enabled)
        m_timer.start();
    else
        m_timer.stop();
}

qint64 TimeCounter::ElapsedSeconds() const {
    if (!m_counting)
        return m_stoppedSeconds;
    // Rounded, not truncated: a tick a few milliseconds early still counts its second.
    return std::max<qint64>(0, (m_clock() - m_startMs + 500) / 1000);
}

void TimeCounter::setCounting(bool counting) {
    if (counting == m_counting)
        return;
    if (!counting)
        m_stoppedSeconds = ElapsedSeconds();
    else
        m_startMs = m_clock() - m_stoppedSeconds * 1000;
    m_counting = counting;
}

void TimeCounter::Restart() {
    m_startMs = m_clock();
    m_stoppedSeconds = 0;
}
