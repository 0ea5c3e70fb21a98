#pragma once

#include "GameState.h"

#include <array>

// A team's place in the game.
struct Standing
{
    int team = 0;
    qint32 score = 0;
    int place = 0; // 1 for the highest score
    bool operator==(const Standing &) const = default;
};

// The teams by score, highest first; teams of equal score share a place and keep their own
// order, and the next place counts every team above it: 1, 1, 3.
std::array<Standing, TeamCount> Standings(const GameScores &scores);
