/*
 * Stores per team the moment its lit tile goes dark, litNs after an accepted press's stamp; every
 * query compares that moment with the caller's clock.
 */
#include "ButtonCheck.h"

void ButtonCheck::byteRead(int byte, qint64 stampNs, const GameState &state, bool dialogShown)
{
    if (!IsTeam(byte) || state.AcceptPresses == 1 || dialogShown)
        return;
    m_litUntil[size_t(byte - 1)] = stampNs + litNs;
}

bool ButtonCheck::isLit(int team, qint64 nowNs) const
{
    Q_ASSERT(IsTeam(team));
    return nowNs < m_litUntil[size_t(team - 1)];
}

qint64 ButtonCheck::nextChange(qint64 nowNs) const
{
    qint64 next = -1;
    for (const qint64 until : m_litUntil) {
        if (until > nowNs && (next == -1 || until < next))
            next = until;
    }
    return next;
}
