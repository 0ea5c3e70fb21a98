/*
 * Counts the answer down in whole seconds. pressWon only marks a win, and arrivalHandled starts
 * the one-second timer from the set seconds. Each tick lowers the count and emits changed, and the
 * dialog going down stops the timer and sets the count back to -1.
 */
#include "AnswerClock.h"

#include <utility>

AnswerClock::AnswerClock(GameEvents &events, Effects &effects, QObject *parent)
    : QObject(parent), m_effects(effects), m_timer(this)
{
    setObjectName(QStringLiteral("AnswerClock"));
    m_timer.setObjectName(QStringLiteral("AnswerTimer"));
    m_timer.setInterval(1000);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AnswerClock::tick);
    events.subscribe(*this);
}

// A press that won while the dialog was still up (the host restarted the clock) starts it
// afresh.
void AnswerClock::arrivalHandled()
{
    // std::exchange clears the win flag even when the clock is off, so one win starts the clock at
    // most once.
    if (!std::exchange(m_won, false) || m_seconds == 0)
        return;
    m_left = m_seconds;
    m_timer.start();
    emit changed();
}

void AnswerClock::verdictDialogShown(bool shown)
{
    if (shown || m_left < 0)
        return;
    m_timer.stop();
    m_left = -1;
    emit changed();
}

void AnswerClock::tick()
{
    --m_left;
    if (m_left == 0) {
        m_timer.stop();
        m_effects.playSound(QStringLiteral("start"));
    }
    emit changed();
}
