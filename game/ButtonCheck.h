#pragma once

#include "GameState.h"

#include <array>
#include <limits>

// The host's check of the buttons before the game: while no question runs (presses are not
// accepted and the verdict dialog is down), a team's press lights its tile on the audience
// screen for a second. The game drops those presses all the same.
class ButtonCheck
{
public:
    static constexpr qint64 litNs = 1'000'000'000;

    // A byte the game has taken from the console, with its arrival moment.
    void byteRead(int byte, qint64 stampNs, const GameState &state, bool dialogShown);

    bool isLit(int team, qint64 nowNs) const;
    // The next moment after nowNs that a lit tile goes dark; -1 when none is lit.
    qint64 nextChange(qint64 nowNs) const;

private:
    std::array<qint64, TeamCount> m_litUntil = litNever();

    static std::array<qint64, TeamCount> litNever()
    {
        std::array<qint64, TeamCount> never;
        never.fill(std::numeric_limits<qint64>::min());
        return never;
    }
};
