#pragma once

#include "Effects.h"
#include "GameState.h"

// The question value cycle and the team scores.

// event: k (1 to 3) = team k answered right, -k = team k answered wrong, 0 = the countdown
// ran out. Every call moves the cycle on, whatever the event. A score is held at ScoreLimit
// either way.
void AwardPoints(GameState &state, qint32 event);

// team: the pressed button; verdict: 1 = right, 0 = wrong. Anything but a team 1 to 3 with a
// verdict of 0 or 1 is no scored event and leaves the cycle where it is.
void ApplyVerdict(GameState &state, qint32 team, qint32 verdict);

// Writes the three score lines.
void ShowScores(const GameState &state, Effects &effects);

// After every change of the scores or of the question step: the score lines show it at once,
// and the window is told.
void ScoresChanged(const GameState &state, Effects &effects);

// "Обнулить счет": every score and the question step back to 0.
void ResetScores(GameState &state, Effects &effects);

QString ScoreLine(int team, qint32 score);
