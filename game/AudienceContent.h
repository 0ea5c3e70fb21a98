#pragma once

#include "AudienceView.h"
#include "ButtonCheck.h"
#include "GameEvents.h"
#include "PressOrder.h"
#include "Teams.h"

// What the audience screen shows, kept up with the game from the stream of its events: the
// press order, the button check, the verdict dialog, the console's absence and the countdown
// run out.
class AudienceContent : public GameObserver
{
public:
    AudienceContent(const GameState &state, GameEvents &events);

    // nowNs: the monotonic clock, for the check's lit tiles.
    AudienceView view(const Teams &teams, qint64 nowNs) const;
    // The next moment after nowNs that the view changes by itself; -1 when none.
    qint64 nextChange(qint64 nowNs) const { return m_check.nextChange(nowNs); }

    // The standings in place of the game, or the game again.
    void setStandingsShown(bool shown) { m_standingsShown = shown; }
    bool standingsShown() const { return m_standingsShown; }
    // The phones' invitation in place of the game; an empty address takes it down.
    void setJoin(const QString &address, const QrModules &qr, const QString &code)
    {
        m_joinAddress = address;
        m_joinQr = qr;
        m_joinCode = code;
    }
    bool joinShown() const { return !m_joinAddress.isEmpty(); }
    // The answer clock's seconds left; -1 while it does not run.
    void setAnswerLeft(qint32 left) { m_answerLeft = left; }

    void byteRead(const Press &press) override;
    void pressWon() override;
    void verdictDialogShown(bool shown) override { m_dialogShown = shown; }
    void consoleMissing(bool missing) override { m_consoleMissing = missing; }
    // The countdown has run out when its expiry was scored, until the host's next "Старт",
    // "Пауза" or "Стоп", or a wrong answer that gives the others their seconds.
    // A mend of a score leaves the countdown's end where it was.
    void scored(const ScoredEvent &entry) override
    {
        if (!entry.mended)
            m_timeUp = entry.event == 0;
    }
    void started() override { m_timeUp = false; }
    void paused() override { m_timeUp = false; }
    void stopped() override { m_timeUp = false; }

private:
    const GameState &m_state;
    PressOrder m_order;
    ButtonCheck m_check;
    bool m_dialogShown = false;
    bool m_consoleMissing = false;
    bool m_timeUp = false;
    bool m_standingsShown = false;
    QString m_joinAddress;
    QrModules m_joinQr;
    QString m_joinCode;
    qint32 m_answerLeft = -1;
};
