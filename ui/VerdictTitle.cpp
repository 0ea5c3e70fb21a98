/*
 * Rewrites the dialog's team name after each handled arrival and each renaming; it is empty unless
 * teams are named and DialogTeam is a team.
 */
#include "VerdictTitle.h"

#include "QweshF.h"

VerdictTitle::VerdictTitle(const GameState &state, GameEvents &events, TForm2 &dialog)
    : QObject(&dialog), m_state(state), m_dialog(dialog)
{
    events.subscribe(*this);
}

void VerdictTitle::teamsNamed(const Teams &teams)
{
    m_teams = teams;
    show();
}

void VerdictTitle::show()
{
    const int team = m_state.DialogTeam;
    m_dialog.setTeamName(m_teams.named() && IsTeam(team) ? m_teams[team].name : QString());
}
