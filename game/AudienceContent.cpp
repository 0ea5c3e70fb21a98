/*
 * Subscribes to the game's events at construction and gathers what the audience screen needs
 * beyond the game state; view builds the base from DescribeAudience and lays those flags, clocks,
 * invitation and standings over it.
 */
#include "AudienceContent.h"

#include "Standings.h"

AudienceContent::AudienceContent(const GameState &state, GameEvents &events) : m_state(state)
{
    events.subscribe(*this);
}

AudienceView AudienceContent::view(const Teams &teams, qint64 nowNs) const
{
    AudienceView view = DescribeAudience(m_state, teams, m_order, m_check, m_dialogShown, nowNs);
    view.consoleMissing = m_consoleMissing;
    view.timeUp = m_timeUp;
    if (m_answerLeft >= 0)
        view.answerClock = QString::number(m_answerLeft);
    view.joinAddress = m_joinAddress;
    view.joinQr = m_joinQr;
    view.joinCode = m_joinCode;
    if (m_standingsShown) {
        for (const Standing &s : Standings(m_state.Scores))
            view.standings.append({s.place, teams[s.team].name, teams[s.team].colour, s.score});
    }
    return view;
}

void AudienceContent::byteRead(const Press &press)
{
    // Every byte reaches both: the order keeps the press's stamp, while the check uses its arrival
    // moment and drops presses made during a question.
    m_order.byteRead(press.byte, press.stampNs);
    m_check.byteRead(press.byte, press.arrivalNs, m_state, m_dialogShown);
}

void AudienceContent::pressWon()
{
    m_order.won(m_state);
}
