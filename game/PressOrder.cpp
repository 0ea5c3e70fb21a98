/*
 * Each byte is noted with its moment; won() makes the byte noted last the winner, and later
 * presses of other armed teams become its followers.
 */
#include "PressOrder.h"

#include <algorithm>

void PressOrder::byteRead(int byte, qint64 stampNs)
{
    m_lastByte = byte;
    m_lastStamp = stampNs;
    // IsTeam is checked before m_armed[byte] because TeamFlags asserts a team number; a press
    // exactly windowNs after the win still counts.
    if (m_winner == 0 || !IsTeam(byte) || byte == m_winner || m_armed[byte] != 1 ||
        stampNs - m_wonAt > windowNs)
        return;
    const bool listed = std::any_of(m_followers.cbegin(), m_followers.cend(),
                                    [byte](const Follower &f) { return f.team == byte; });
    if (!listed)
        m_followers.append({byte, stampNs - m_wonAt});
}

void PressOrder::won(const GameState &state)
{
    m_armed = state.TeamArmed;
    m_winner = m_lastByte;
    m_wonAt = m_lastStamp;
    m_followers.clear();
}
