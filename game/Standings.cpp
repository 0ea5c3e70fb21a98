/*
 * Ranks the teams by score into places, ties sharing a place.
 */
#include "Standings.h"

#include <algorithm>

std::array<Standing, TeamCount> Standings(const GameScores &scores)
{
    std::array<Standing, TeamCount> standings;
    for (int team = 1; team <= TeamCount; ++team)
        standings[size_t(team - 1)] = {team, scores.score(team), 0};
    // stable_sort keeps tied teams in their number order.
    std::stable_sort(standings.begin(), standings.end(),
                     [](const Standing &a, const Standing &b) { return a.score > b.score; });
    for (size_t i = 0; i < standings.size(); ++i) {
        // Each team compares with the one above it after sorting: scores 30, 30, 10 give places 1,
        // 1, 3.
        const bool tied = i > 0 && standings[i].score == standings[i - 1].score;
        standings[i].place = tied ? standings[i - 1].place : int(i) + 1;
    }
    return standings;
}
