#pragma once

#include "game/GameEvents.h"
#include "phones/ButtonService.h"
#include "settings/SettingKeys.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <vector>

class AudienceControl;
class PressInbox;

// Phones and other network buttons as the host has them: the service on or off, as [phones]
// says at start and the host turns it in the phones' window; their presses into the game's
// presses, beside the console's; each press's outcome and each team's state back to its
// buttons; and the invitation on the audience screen. A press is answered once the arrival has
// been handled and a team's state is sent after the handler that changed it, never during it.
// Where the host has the buttons' delay made up for ([phones] compensate=1), a press counts from
// its arrival less half its button's round trip (at most ButtonLimits::longestDelayNs), and
// every press waits that long for one that may count from earlier. The service runs in a thread
// of its own (ButtonService), so that however many phones there are, the window and the
// console's presses never wait for them.
class PhoneButtons : public QObject, public GameObserver
{
    Q_OBJECT

public:
    PhoneButtons(const GameState &state, GameEvents &events, PressInbox &inbox,
                 AudienceControl &audience, QString settingsPath, QObject *parent);

    // The choice as the settings give it; the service starts when it is on. The error's text
    // when it cannot listen; it is still wanted at the next start.
    QString load(const PhoneChoice &choice);
    const PhoneChoice &choice() const { return m_choice; }

    // Turns the service on or off and keeps the choice in the settings; the error's text when
    // it cannot listen ("Кнопки-телефоны не включились: …"), and then it stays off.
    QString setOn(bool on);
    bool isOn() const { return m_service.isListening(); }

    // The address of the phones' page, as the room reaches it; empty while off.
    QString pageAddress() const;
    // The machine's address the page's address names: the best of RoomAddresses() unless the
    // host chose another.
    QHostAddress address() const { return m_address; }
    void setAddress(const QHostAddress &address);
    // The invitation on the audience screen, or back to the game.
    void showJoin(bool shown);

    const ButtonService &service() const { return m_service; }
    const Teams &teams() const { return m_teams; }

    void byteRead(const Press &press) override;
    void arrivalHandled() override;
    void pressWon() override { statesSoon(); }
    void verdictDialogShown(bool) override { statesSoon(); }
    void scoresChanged() override { statesSoon(); }
    void clockOrScoresShown() override { statesSoon(); }
    // A question under way takes the invitation down.
    void started() override;
    void paused() override { statesSoon(); }
    void stopped() override { statesSoon(); }
    void teamsNamed(const Teams &teams) override
    {
        m_teams = teams;
        m_service.setTeams(teams);
    }
    void closing() override { m_service.stop(); }

signals:
    // Turned on or off, by the host or by the start.
    void onChanged(bool on);
    void phonesChanged();
    // The invitation has been put on the audience screen or taken down.
    void joinChanged(bool shown);

private:
    void pressed(int number, int team, qint64 arrivalNs, qint64 delayNs);
    void holdForDelays();
    void statesSoon();
    void sendStates();
    void showJoinNow();

    const GameState &m_state;
    PressInbox &m_inbox;
    AudienceControl &m_audience;
    QString m_settingsPath;
    PhoneChoice m_choice;
    ButtonService m_service;
    QHostAddress m_address;
    Teams m_teams;
    bool m_joinShown = false;
    bool m_statesPending = false;
    // The moment each phone's last press counted from, by its number.
    QHash<int, qint64> m_lastStamps;
    // The outcomes of the network buttons' presses in the arrival being handled, in order.
    std::vector<std::pair<int, ButtonServer::Result>> m_outcomes;
};
