/*
 * Merges the console's bytes and network buttons' presses into one PressQueue and tells the game
 * when a press may be taken. add emits arrived at once when the first press is ready, otherwise
 * arms a precise single-shot timer; take drains the console first and rearms the timer while
 * presses still wait.
 */
#include "PressInbox.h"

#include "base/MonotonicClock.h"
#include "link/ComPort.h"

PressInbox::PressInbox(ComPort &console, QObject *parent) : QObject(parent), m_console(console)
{
    m_wait.setSingleShot(true);
    // Precise timing keeps the wake-up close to the millisecond asked for.
    m_wait.setTimerType(Qt::PreciseTimer);
    connect(&m_wait, &QTimer::timeout, this, &PressInbox::arrived);
}

void PressInbox::add(const Press &press)
{
    m_queue.add(press);
    if (*m_queue.readyAt(m_holdNs) <= MonotonicNs())
        emit arrived();
    else
        waitForNext();
}

std::optional<Press> PressInbox::take()
{
    drainConsole();
    const std::optional<Press> press = m_queue.take(MonotonicNs(), m_holdNs);
    // Nothing may be taken yet but presses wait: wake again when the first of them becomes ready.
    if (!press && !m_queue.empty())
        waitForNext();
    return press;
}

void PressInbox::drainConsole()
{
    char bytes[64];
    qint64 stamps[std::size(bytes)];
    for (int count; (count = m_console.Read(bytes, int(std::size(bytes)), stamps)) > 0;) {
        for (int i = 0; i < count; ++i) {
            const qint64 stamp = stamps[i];
            // Each console byte enters with its own arrival stamp as both moments and zero delay.
            m_queue.add({static_cast<unsigned char>(bytes[i]), stamp, stamp, 0});
        }
    }
}

void PressInbox::waitForNext()
{
    // E.g. 1'500'001 ns left gives (1'500'001 + 999'999) / 1'000'000 = 2 ms; a time already past
    // gives 0, and the wait is capped at 60 s.
    const qint64 left = *m_queue.readyAt(m_holdNs) - MonotonicNs();
    // Whole milliseconds, rounded up: a press is never told of before its time.
    m_wait.start(int(qBound(qint64(0), (left + 999'999) / 1'000'000, qint64(60'000))));
}
