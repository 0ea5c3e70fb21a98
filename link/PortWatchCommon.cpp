// The part of PortWatch that is the same on every system: when to tell of the device. What a
// change is, and whether a device is at the path, are PortWatch.cpp's on Unix and
// PortWatchWin.cpp's on Windows.
#include "PortWatch.h"

namespace {

// The spans between two tries while a device stays at the path: doubled at every try.
constexpr int shortestRetryMs = 2000;
constexpr int longestRetryMs = 60000;

} // namespace

void PortWatch::restartRetries()
{
    m_retry.setInterval(shortestRetryMs);
    if (devicePresent())
        m_retry.start();
    else
        m_retry.stop();
}

void PortWatch::onChanged()
{
    if (!devicePresent()) {
        m_retry.stop();
        return;
    }
    // A device that stays there is told of in the retry's turn, however busy its folder or
    // however often devices change; the spans start again from the shortest.
    if (m_retry.isActive()) {
        if (m_retry.remainingTime() > shortestRetryMs)
            m_retry.start(shortestRetryMs);
        return;
    }
    m_retry.start(shortestRetryMs);
    emit Present();
}

void PortWatch::onRetry()
{
    if (!devicePresent()) {
        m_retry.stop();
        return;
    }
    m_retry.setInterval(qMin(2 * m_retry.interval(), longestRetryMs));
    emit Present();
}
