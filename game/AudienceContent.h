#pragma once

#include "AudienceView.h"
#include "ButtonCheck.h"
#include "GameEvents.h"
#include "PressOrder.h"
#include "Teams.h"

// What the audience screen shows, kept up with the game from the stream of its events: the
// press order, the button check, the verdict dialog and the console's absence.
class AudienceContent : public GameObserver
{
public:
    AudienceContent(const GameState &state, GameEvents &events);

    // nowNs: the monotonic clock, for the check's lit tiles.
    AudienceView view(const Teams &teams, qint64 nowNs) const;
    // The next moment after nowNs that the view changes by itself; -1 when none.
    qint64 nextChange(qint64 nowNs) const { return m_check.nextChange(nowNs); }

    void byteRead(int byte, qint64 stampNs) override;
    void pressWon() override;
    void verdictDialogShown(bool shown) override { m_dialogShown = shown; }
    void consoleMissing(bool missing) override { m_consoleMissing = missing; }

private:
    const GameState &m_state;
    PressOrder m_order;
    ButtonCheck m_check;
    bool m_dialogShown = false;
    bool m_consoleMissing = false;
};
