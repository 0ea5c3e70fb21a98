/*
 * Turns scored events into score changes on a cycle of question values and writes the three teams'
 * score lines through Effects. ApplyVerdict maps the verdict dialog's answer to the signed event
 * of AwardPoints; ResetScores and ScoresChanged write the lines before telling the window.
 */
#include "Analiz.h"

namespace {

// A score moved by delta, held at the limits: a score there stays there.
qint32 moved(qint32 score, qint32 delta)
{
    return HeldScore(qint64(score) + delta);
}

} // namespace

void AwardPoints(GameState &state, qint32 event)
{
    // The value is read before the step moves, so a call at step 4 pays QuestionValue(4) and
    // leaves the step at 0.
    const qint32 value = QuestionValue(state.Scores.QuestionStep);
    state.Scores.QuestionStep = state.Scores.QuestionStep + 1;
    for (int team = 1; team <= TeamCount; ++team) {
        // Event 0 matches no team, so an expired countdown changes no score yet still uses up a
        // value; a wrong answer costs points only in game type 1.
        if (event == team)
            state.Scores.score(team) = moved(state.Scores.score(team), value);
        else if (event == -team && state.GameType == 1)
            state.Scores.score(team) = moved(state.Scores.score(team), -value);
    }
    if (state.Scores.QuestionStep >= 5)
        state.Scores.QuestionStep = 0;
    ++state.ScoredEvents;
    state.LastScored = event;
    state.LastMended = 0;
    state.LastReason.clear();
}

void ApplyVerdict(GameState &state, qint32 team, qint32 verdict)
{
    if (!IsTeam(team))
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
    const Caption lines[TeamCount] = {Caption::Label7, Caption::Label8, Caption::Label9};
    for (int team = 1; team <= TeamCount; ++team)
        effects.setCaption(lines[team - 1], ScoreLine(team, state.Scores.score(team)));
}

void ScoresChanged(const GameState &state, Effects &effects)
{
    ShowScores(state, effects);
    effects.scoresChanged();
}

void ResetScores(GameState &state, Effects &effects)
{
    state.Scores = {};
    ScoresChanged(state, effects);
}
