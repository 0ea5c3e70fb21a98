#include "Question.h"

#include "Analiz.h"

#include <utility>

namespace {

void discardWaiting(Effects &effects)
{
    while (effects.readByte() >= 0) {
    }
}

// One second less. The settings may set the least 32-bit value as the time; from there the
// clock wraps round to the greatest like any 32-bit counter instead of overflowing.
qint32 secondLess(qint32 timeLeft)
{
    return qint32(quint32(timeLeft) - 1u);
}

// Scores the verdict on the press the dialog shows and takes the dialog down. A verdict is
// taken once per press: a second click that comes before the dialog is gone (a double click,
// a stalled screen) finds the press judged, and this returns 0 and does nothing.
qint32 judgePress(GameState &state, Effects &effects, qint32 verdict)
{
    const qint32 team = std::exchange(state.DialogTeam, 0);
    if (team != 0) {
        ApplyVerdict(state, team, verdict);
        ScoresChanged(state, effects);
        effects.hideDialog();
    }
    return team;
}

} // namespace

QString ClockText(qint32 timeLeft)
{
    return QString::number(timeLeft) + QStringLiteral(" c");
}

QString DialogLine(int team)
{
    return QStringLiteral("Нажата кнопка %1").arg(team);
}

void ArmAllTeams(GameState &state)
{
    for (int team = 1; team <= TeamCount; ++team)
        state.TeamArmed[team] = 1;
}

void SetupQuestion(GameState &state)
{
    state.TimeLeft = state.TimeLimit;
    ArmAllTeams(state);
}

void CountdownTick(GameState &state, Effects &effects)
{
    state.TimeLeft = secondLess(state.TimeLeft);
    effects.setCaption(Caption::Label6, ClockText(state.TimeLeft));
    ShowScores(state, effects);
    if (state.TimeLeft > 0)
        return;
    AwardPoints(state, 0);
    ScoresChanged(state, effects);
    effects.setTimerEnabled(Timer::Timer1, false);
    if (state.SoundOn == 1)
        effects.playSound(QStringLiteral("start"));
    ArmAllTeams(state);
}

void ReceivePress(GameState &state, Effects &effects)
{
    if (state.AcceptPresses != 1) {
        discardWaiting(effects);
        return;
    }
    for (int byte = effects.readByte(); byte >= 0; byte = effects.readByte()) {
        state.PressedButton = byte;
        for (int team = 1; team <= TeamCount; ++team) {
            if (state.PressedButton == team && state.TeamArmed[team] == 1) {
                state.DialogTeam = team;
                effects.setCaption(Caption::DialogLabel2, DialogLine(team));
                effects.playSound(QStringLiteral("button"));
                effects.setTimerEnabled(Timer::Timer1, false);
                effects.showDialog();
                state.AcceptPresses = 0;
                discardWaiting(effects);
                return;
            }
        }
    }
}

void AnswerWrong(GameState &state, Effects &effects)
{
    const qint32 team = judgePress(state, effects, 0);
    if (team == 0)
        return;
    effects.setTimerEnabled(Timer::Timer1, true);
    state.TeamArmed[team] = 0;
    state.TimeLeft = 20;
    state.AcceptPresses = 1;
}

void AnswerRight(GameState &state, Effects &effects)
{
    if (judgePress(state, effects, 1) == 0)
        return;
    effects.clickStop();
    state.AcceptPresses = 1;
}
