#include "VerdictTitle.h"

#include <QWidget>

VerdictTitle::VerdictTitle(const GameState &state, GameEvents &events, QWidget &dialog)
    : QObject(&dialog), m_state(state), m_dialog(dialog)
{
    events.subscribe(*this);
}

void VerdictTitle::teamsNamed(const Teams &teams)
{
    m_teams = teams;
    show();
}

// An empty title would make the platform show the program's name: a space stands for none.
void VerdictTitle::show()
{
    const int team = m_state.DialogTeam;
    m_dialog.setWindowTitle(m_teams.named() && IsTeam(team) ? m_teams[team].name
                                                            : QStringLiteral(" "));
}
