#pragma once

#include "Press.h"

#include <deque>
#include <optional>

// The presses waiting for the game, from the console and from network buttons alike, in the
// order of the moments they count from (of equal moments, the one added first). A press may be
// taken once no press still to come can count from earlier: when presses count from their
// arrival, at once; when a network button's delay is made up for, holdNs (the longest delay
// made up for) after its moment.
class PressQueue
{
public:
    void add(const Press &press);
    // The first press that may be taken at nowNs.
    std::optional<Press> take(qint64 nowNs, qint64 holdNs);
    // When the first press may be taken; none when nothing waits.
    std::optional<qint64> readyAt(qint64 holdNs) const;
    bool empty() const { return m_presses.empty(); }

private:
    std::deque<Press> m_presses;
};
