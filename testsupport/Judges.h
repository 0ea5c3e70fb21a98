#pragma once

#include "game/GameState.h"

#include <QByteArray>

// What the game must come to, judged independently of the game logic, for the checks that
// drive it with random events.

// The team that a burst of bytes from the console gives the press to, judged from the state
// before the burst: the first byte of an armed team while presses are accepted; 0 when no
// byte wins.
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

// The three scores (by team number) and the question step.
struct Scores
{
    qint32 score[4] = {};
    qint32 step = 0;
    bool operator==(const Scores &) const = default;
};

inline Scores scoresOf(const GameState &s)
{
    return {{0, s.Score1, s.Score2, s.Score3}, s.QuestionStep};
}

// The scores after a scored event: the cycle moves on, and team (if any) gains (sign 1) or
// loses (sign -1) the new value, or neither (sign 0), held at ScoreLimit.
inline Scores scored(Scores scores, int team, int sign)
{
    ++scores.step;
    if (team != 0) {
        scores.score[team] =
            qBound(-ScoreLimit, scores.score[team] + sign * 10 * scores.step, ScoreLimit);
    }
    scores.step %= 5;
    return scores;
}
