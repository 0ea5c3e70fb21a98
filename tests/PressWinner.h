#pragma once

#include "game/GameState.h"

#include <QByteArray>

// The team that a burst of bytes from the console gives the press to, judged independently of
// the press logic from the state before the burst: the first byte of an armed team while
// presses are accepted; 0 when no byte wins.
inline int expectedWinner(const GameState &before, const QByteArray &bytes)
{
    if (before.AcceptPresses != 1)
        return 0;
    for (const char byte : bytes) {
        const int team = static_cast<unsigned char>(byte);
        if (team >= 1 && team <= 3 && before.TeamArmed[team] == 1)
            return team;
    }
    return 0;
}
