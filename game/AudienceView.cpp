#include "AudienceView.h"

AudienceView DescribeAudience(const GameState &state, const Teams &teams, const PressOrder &order,
                              const ButtonCheck &check, bool dialogShown, qint64 nowNs)
{
    AudienceView view;
    view.clock = QString::number(state.TimeLeft);
    view.value = 10 * (state.QuestionStep + 1);
    for (int team = 1; team <= 3; ++team) {
        view.tiles[size_t(team - 1)] = {teams[team].name, teams[team].colour, state.score(team),
                                        check.isLit(team, nowNs)};
    }
    const int pressed = state.DialogTeam;
    if (!dialogShown || pressed < 1 || pressed > 3)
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
    const qint64 ms = (delayNs + 500'000) / 1'000'000;
    return QStringLiteral("+%1,%2 с").arg(ms / 1000).arg(ms % 1000, 3, 10, QLatin1Char('0'));
}
