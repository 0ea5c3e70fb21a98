#pragma once

#include "game/Effects.h"
#include "game/GameEvents.h"

#include <QObject>
#include <QTimer>

// The answer clock, when the settings' [answer] gives it seconds: once a press has won, the
// team has that long for its answer, counted down on the audience screen and in the verdict
// dialog's title, and the warning sound ("start", as when the countdown runs out) plays when
// it is up. The verdict stays the host's: the clock scores nothing, and the dialog going down
// ends it. It starts once the press has been handled, never during it.
class AnswerClock : public QObject, public GameObserver
{
    Q_OBJECT

public:
    AnswerClock(GameEvents &events, Effects &effects, QObject *parent);

    // 0: off.
    void setSeconds(qint32 seconds) { m_seconds = seconds; }
    // The seconds left while it runs; -1 while it does not.
    qint32 left() const { return m_left; }

    void pressWon() override { m_won = true; }
    void arrivalHandled() override;
    void verdictDialogShown(bool shown) override;

signals:
    void changed();

private:
    void tick();

    Effects &m_effects;
    QTimer m_timer;
    qint32 m_seconds = 0;
    qint32 m_left = -1;
    bool m_won = false;
};
