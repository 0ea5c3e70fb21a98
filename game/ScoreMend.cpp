/*
 * Sets or adds to one team's score, held at ±ScoreLimit, and records the mend as a scored event.
 */
#include "ScoreMend.h"

#include "Analiz.h"

bool MendScore(GameState &state, Effects &effects, const ScoreMend &mend)
{
    if (!IsTeam(mend.team))
        return false;
    qint32 &score = state.Scores.score(mend.team);
    const qint32 mended =
        HeldScore(mend.way == ScoreMend::Way::Set ? mend.value : qint64(score) + mend.value);
    if (mended == score)
        return false;
    score = mended;
    ++state.ScoredEvents;
    state.LastScored = mend.team;
    state.LastMended = 1;
    state.LastReason = mend.reason;
    ScoresChanged(state, effects);
    return true;
}
