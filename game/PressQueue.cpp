/*
 * Keeps waiting presses sorted by stampNs and hands out the front one once holdNs has passed since
 * its moment.
 */
#include "PressQueue.h"

#include <algorithm>

void PressQueue::add(const Press &press)
{
    // upper_bound places a press after those of equal stamp, so equal moments keep the order they
    // were added.
    const auto place =
        std::upper_bound(m_presses.begin(), m_presses.end(), press,
                         [](const Press &a, const Press &b) { return a.stampNs < b.stampNs; });
    m_presses.insert(place, press);
}

std::optional<Press> PressQueue::take(qint64 nowNs, qint64 holdNs)
{
    const std::optional<qint64> ready = readyAt(holdNs);
    // With holdNs 0 the front press is ready at its own stamp.
    if (!ready || *ready > nowNs)
        return std::nullopt;
    const Press first = m_presses.front();
    m_presses.pop_front();
    return first;
}

std::optional<qint64> PressQueue::readyAt(qint64 holdNs) const
{
    if (m_presses.empty())
        return std::nullopt;
    return m_presses.front().stampNs + holdNs;
}
