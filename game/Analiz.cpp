#include "Analiz.h"

#include <algorithm>

namespace {

// A score moved by delta, held at the limits: a score there stays there.
qint32 moved(qint32 score, qint32 delta)
{
    return qint32(std::clamp(qint64(score) + delta, qint64(-ScoreLimit), qint64(ScoreLimit)));
}

} // namespace

void AwardPoints(GameState &state, qint32 event)
{
    state.QuestionStep = state.QuestionStep + 1;
    const qint32 value = 10 * state.QuestionStep;
    for (int team = 1; team <= 3; ++team) {
        if (event == team)
            state.score(team) = moved(state.score(team), value);
        else if (event == -team && state.GameType == 1)
            state.score(team) = moved(state.score(team), -value);
    }
    if (state.QuestionStep >= 5)
        state.QuestionStep = 0;
    ++state.ScoredEvents;
    state.LastScored = event;
}

void ApplyVerdict(GameState &state, qint32 team, qint32 verdict)
{
    if (team < 1 || team > 3)
        return;
    if (verdict == 1)
        AwardPoints(state, team);
    else if (verdict == 0)
        AwardPoints(state, -team);
}

QString ScoreLine(int team, qint32 score)
{
    return QStringLiteral("Команда %1:=%2").arg(team).arg(score);
}

void ShowScores(const GameState &state, Effects &effects)
{
    effects.setCaption(Caption::Label7, ScoreLine(1, state.Score1));
    effects.setCaption(Caption::Label8, ScoreLine(2, state.Score2));
    effects.setCaption(Caption::Label9, ScoreLine(3, state.Score3));
}

void ScoresChanged(const GameState &state, Effects &effects)
{
    ShowScores(state, effects);
    effects.scoresChanged();
}

void ResetScores(GameState &state, Effects &effects)
{
    state.setScores({});
    ScoresChanged(state, effects);
}
