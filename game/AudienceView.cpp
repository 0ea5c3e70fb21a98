/*
 * Builds the audience screen's view from the game. The clock, question value and one tile per team
 * are always filled; the pressed team only while the verdict dialog is up; its followers only when
 * the press order's winner is that team.
 */
#include "AudienceView.h"

#include "SecondsText.h"

AudienceView DescribeAudience(const GameState &state, const Teams &teams, const PressOrder &order,
                              const ButtonCheck &check, bool dialogShown, qint64 nowNs)
{
    AudienceView view;
    view.clock = QString::number(state.TimeLeft);
    view.value = QuestionValue(state.Scores.QuestionStep);
    for (int team = 1; team <= TeamCount; ++team) {
        // A tile shows its team as out whenever TeamArmed for it is anything but 1.
        view.tiles[size_t(team - 1)] = {teams[team].name, teams[team].colour,
                                        state.Scores.score(team), check.isLit(team, nowNs),
                                        state.TeamArmed[team] != 1};
    }
    const int pressed = state.DialogTeam;
    if (!dialogShown || !IsTeam(pressed))
        return view;
    view.pressed = pressed;
    view.pressedName = teams[pressed].name;
    view.pressedColour = teams[pressed].colour;
    if (order.winner() != pressed)
        return view;
    for (const PressOrder::Follower &follower : order.followers()) {
        view.followers.append(
            {teams[follower.team].name, teams[follower.team].colour, DelayText(follower.delayNs)});
    }
    return view;
}

QString DelayText(qint64 delayNs)
{
    if (delayNs == 0)
        return QStringLiteral("одновременно");
    // Rounds to the nearest millisecond: 37,600,000 ns gives (37,600,000 + 500,000) / 1,000,000 =
    // 38 for SecondsText.
    return u'+' + SecondsText((delayNs + 500'000) / 1'000'000) + QStringLiteral(" с");
}
