#pragma once

#include "ButtonProtocol.h"
#include "RoundTrip.h"
#include "game/Teams.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <deque>
#include <memory>
#include <vector>

class ButtonListener;
class ButtonPage;
class QWebSocket;

// The network buttons' service: the phones' page and the buttons' WebSockets on one port of
// the room's network, while it is on. A button joins a team with the room's four-digit code
// and gets a token to join again with, gets the team's name and colour and its team's state,
// and may press, for its own team only; every press is stamped on arrival with the monotonic
// clock and told of at once. Nothing a button sends reaches the game but its presses: whatever
// is not one of the protocol's messages (ButtonProtocol.h) is refused. Buttons are numbered in
// the order they joined; a button that joins again with its token keeps its number and team.
class ButtonServer : public QObject
{
    Q_OBJECT

public:
    using TeamState = ButtonProtocol::TeamState;
    using Result = ButtonProtocol::Result;

    // A button as the host sees it.
    struct Phone
    {
        int number = 0;
        int team = 0;
        QString address;         // where its connection comes from
        qint64 roundTripNs = -1; // the median of its last round trips; -1 before the first
        bool connected = false;
    };

    explicit ButtonServer(QObject *parent = nullptr);
    ~ButtonServer() override;

    // Listens on port on every address, with a new code; the reason, in the host's words
    // ("порт 8765 занят другой программой"), when it cannot.
    // Does nothing when it listens already.
    QString start(quint16 port);
    // Closes every connection and stops listening; the buttons keep their tokens for the run.
    void stop();
    bool isListening() const;
    // The port listened on (the one asked for, or the system's choice for 0); 0 when off.
    quint16 port() const;
    // The room's code while it listens.
    const QString &code() const { return m_code; }

    // The teams' names and colours for the buttons.
    void setTeams(const Teams &teams);
    // What a press of team's buttons would do now.
    void setTeamState(int team, TeamState state);
    // The outcome of the oldest press of button number that has none yet.
    void answer(int number, Result result);

    // The buttons that have joined in this run, by number.
    QList<Phone> phones() const;
    // The delay to make up for in button number's presses: half its round trip, up to
    // ButtonLimits::longestDelayNs; and the longest of those of the buttons connected.
    qint64 delayNs(int number) const;
    qint64 longestDelayNs() const;
    // Connections open now, pages and buttons.
    int connections() const;

signals:
    // Button number of team pressed; arrivalNs on the monotonic clock.
    void pressed(int number, int team, qint64 arrivalNs);
    // A button joined, left, or has a new round trip.
    void phonesChanged();

private:
    struct Connection;
    struct Session
    {
        int number = 0;
        int team = 0;
        QString token;
        RoundTrip roundTrip;
        Connection *connection = nullptr; // the connection it joined on last, while open
    };

    void takeWebSockets();
    void received(Connection &connection, const QString &message);
    bool codeTaken(Connection &connection, const QString &code);
    void join(Connection &connection, const ButtonProtocol::Request &request);
    void resume(Connection &connection, const QString &token);
    void attach(Connection &connection, Session &session);
    void press(Connection &connection, qint64 press, qint64 arrivalNs);
    void refuse(Connection &connection, const char *reason, bool close);
    void ping();
    void drop(Connection *connection);
    bool mayTryCode(const QString &address, qint64 nowNs);
    void send(Connection &connection, const QString &message);

    std::unique_ptr<ButtonPage> m_page;
    ButtonListener *m_listener = nullptr; // the page's
    QString m_code;
    Teams m_teams;
    ButtonProtocol::TeamState m_states[TeamCount] = {TeamState::Closed, TeamState::Closed,
                                                     TeamState::Closed};
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::vector<std::unique_ptr<Connection>> m_gone;  // dropped, until the event loop is back
    std::vector<std::unique_ptr<Session>> m_sessions; // by number - 1
    QHash<QString, Session *> m_byToken;
    QHash<QString, std::deque<qint64>> m_wrongCodes; // moments of wrong codes by address
    class QTimer *m_pinger;
};
