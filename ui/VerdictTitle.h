#pragma once

#include "game/GameEvents.h"
#include "game/GameState.h"
#include "game/Teams.h"

#include <QObject>

class TForm2;

// The verdict dialog's title bar, blank by design, names the team whose answer awaits the
// verdict once the host has named the teams. It is set after the press is handled, never
// during it.
class VerdictTitle : public QObject, public GameObserver
{
    Q_OBJECT

public:
    // dialog: the verdict dialog, which owns it.
    VerdictTitle(const GameState &state, GameEvents &events, TForm2 &dialog);

    void arrivalHandled() override { show(); }
    void teamsNamed(const Teams &teams) override;

private:
    void show();

    const GameState &m_state;
    TForm2 &m_dialog;
    Teams m_teams;
};
