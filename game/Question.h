#pragma once

#include "Effects.h"
#include "GameState.h"

// One question: the countdown, a team's press and the host's two verdicts.

// The clock: the seconds left and " c" (a space and the Latin letter c).
QString ClockText(qint32 timeLeft);

// The press dialog's line for a team.
QString DialogLine(int team);

// Every team may press again: at a new question, after "Стоп" and when the countdown runs out.
void ArmAllTeams(GameState &state);

// Arms every team for a question of the full time; the last steps of the window's set-up.
void SetupQuestion(GameState &state);

// One second of the countdown.
void CountdownTick(GameState &state, Effects &effects);

// Bytes have arrived from the button console. While presses are accepted, the waiting bytes
// are read oldest first until one is the press of an armed team, which wins the question;
// bytes still waiting after it came later and are dropped. While presses are not accepted,
// whatever is waiting was pressed outside the live countdown and is dropped, so that it
// cannot win a later question.
void ReceivePress(GameState &state, Effects &effects);

// The host's verdicts on the answer of the team the dialog names (DialogTeam); nothing when
// that press has been judged already.
void AnswerWrong(GameState &state, Effects &effects);
void AnswerRight(GameState &state, Effects &effects);
