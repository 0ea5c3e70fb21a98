#pragma once

#include "ControlBut.h"
#include "Effects.h"
#include "GameState.h"

#include <QByteArray>
#include <QMap>
#include <QPoint>
#include <QStringList>

// Records what the game logic does to the window, and plays the button console from a
// byte queue. A click of "Стоп" runs StopCountdown as the window's button does.
class FakeEffects : public Effects
{
public:
    explicit FakeEffects(GameState &state) : m_state(state) {}

    void setTimerEnabled(Timer timer, bool enabled) override
    {
        const int n = int(timer);
        if (enabled && !timers[n])
            ++periodsStarted[n];
        timers[n] = enabled;
    }
    void setCaption(Caption control, const QString &text) override { captions[control] = text; }
    void movePanel(Panel panel, int dx, int dy) override { panelMoves[panel] += QPoint(dx, dy); }
    void showDialog() override
    {
        dialogShown = true;
        ++dialogShows;
    }
    void hideDialog() override { dialogShown = false; }
    void clickStop() override { StopCountdown(m_state, *this); }
    void playSound(const QString &name) override { sounds << name; }
    void scoresChanged() override { ++scoreChanges; }
    int readByte() override
    {
        if (console.isEmpty())
            return -1;
        const int byte = static_cast<unsigned char>(console.front());
        console.remove(0, 1);
        return byte;
    }

    // The clock panel slides in while Timer4 runs and out while Timer5 runs; both at once
    // would leave it stuck.
    QString clockPanel() const
    {
        if (timers[4] == timers[5])
            return timers[4] ? QStringLiteral("stuck") : QStringLiteral("out");
        return timers[4] ? QStringLiteral("in") : QStringLiteral("out");
    }

    // Indexed by timer number, 1 to 9.
    bool timers[timerCount + 1] = {};
    int periodsStarted[timerCount + 1] = {};
    QMap<Caption, QString> captions;
    QMap<Panel, QPoint> panelMoves;
    bool dialogShown = false;
    int dialogShows = 0;
    QStringList sounds;
    int scoreChanges = 0;
    QByteArray console; // bytes waiting in the link, oldest first

private:
    GameState &m_state;
};
