/*
 * Runs the buttons' service. start creates a ButtonPage with a ButtonListener as its child, and
 * each WebSocket the page lets through becomes a Connection owned by m_connections. A connection
 * joins or resumes a Session, which stays in m_sessions and m_byToken after the connection goes,
 * so a button can come back with its token, even after a restart. Session and Connection point at
 * each other, and whichever side leaves clears that link. Presses are rate-limited per connection,
 * and their numbers wait in order until answer reports each one's result. A timer pings joined
 * buttons to measure round trips and closes idle or silent connections.
 */
#include "ButtonServer.h"

#include "ButtonLimits.h"
#include "ButtonListener.h"
#include "ButtonPage.h"
#include "LocalNetwork.h"
#include "base/MonotonicClock.h"

#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <QtEndian>
#include <algorithm>

using ButtonProtocol::Request;

// Owns its socket until drop or stop hands it to deleteLater; lambdas on the socket hold a raw
// pointer to this.
struct ButtonServer::Connection
{
    std::unique_ptr<QWebSocket> socket;
    QString address;
    // The last moment a message or a pong arrived, which ping measures idleness and silence
    // against.
    qint64 heardNs = 0;
    // Null until join or resume succeeds, and cleared again when a newer connection takes the
    // session over.
    Session *session = nullptr;
    std::deque<qint64> waiting; // numbers of the presses without their result yet
    // Presses it may still make now: up to a burst, refilled at the allowed rate.
    double allowance = ButtonLimits::pressBurst;
    // When allowance was last refilled; it starts at connection time, so a new button begins with
    // a full burst.
    qint64 allowanceNs = 0;
    // The last state sent to the button, so setTeamState sends only changes.
    std::optional<TeamState> told;
};

namespace {

QString newToken()
{
    // Four 32-bit words make 16 bytes, which toHex turns into 32 lowercase hex digits, the form
    // Parse accepts for resume.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

// A page of this service has the service's own origin; a button of one's own sends none.
// Another site's page in a player's browser is not let in.
bool originAllowed(const QWebSocket &socket)
{
    const QString origin = socket.origin();
    if (origin.isEmpty())
        return true;
    const QUrl url(origin);
    return url.host() == socket.localAddress().toString() ||
           QHostAddress(url.host())
               .isEqual(socket.localAddress(), QHostAddress::TolerantConversion);
}

} // namespace

ButtonServer::ButtonServer(QObject *parent) : QObject(parent), m_pinger(new QTimer(this))
{
    m_pinger->setInterval(ButtonLimits::pingMs);
    connect(m_pinger, &QTimer::timeout, this, &ButtonServer::ping);
}

ButtonServer::~ButtonServer()
{
    // Keeps stop's phonesChanged from being emitted while the object is being destroyed.
    blockSignals(true);
    stop();
}

QString ButtonServer::start(quint16 port)
{
    // A second start while listening reports no error and keeps the current port and code.
    if (isListening())
        return {};
    auto page = std::make_unique<ButtonPage>();
    // The listener is the page's child, so resetting m_page destroys it too; a failed listen frees
    // both when page goes out of scope.
    auto *listener = new ButtonListener(page.get());
    if (!listener->listen(QHostAddress::Any, port)) {
        switch (listener->serverError()) {
        case QAbstractSocket::AddressInUseError:
            return QStringLiteral("порт %1 занят другой программой").arg(port);
        case QAbstractSocket::SocketAccessError:
            return QStringLiteral("нет права открыть порт %1").arg(port);
        default:
            return QStringLiteral("порт %1 не открылся (%2)")
                .arg(port)
                .arg(listener->errorString());
        }
    }
    // Bound only once listening has succeeded, so a failed start leaves no state behind.
    page->bind(listener);
    connect(page.get(), &ButtonPage::newWebSocketConnection, this, &ButtonServer::takeWebSockets);
    m_page = std::move(page);
    m_listener = listener;
    // A new code on each start, padded to four digits, so 42 becomes "0042" and matches Parse's
    // four-digit check.
    m_code = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(10000), 4, 10,
                                      QLatin1Char('0'));
    return {};
}

void ButtonServer::stop()
{
    m_pinger->stop();
    for (const std::unique_ptr<Connection> &connection : m_connections) {
        // Disconnected first, so closing does not run drop while this loop walks m_connections.
        connection->socket->disconnect(this);
        connection->socket->close(QWebSocketProtocol::CloseCodeGoingAway);
        connection->socket.release()->deleteLater();
        // Sessions are kept, but without a connection; their tokens still resume after the next
        // start.
        if (connection->session)
            connection->session->connection = nullptr;
    }
    const bool hadConnections = !m_connections.empty();
    m_connections.clear();
    m_listener = nullptr;
    // This also destroys the listener, which m_listener no longer points at.
    m_page.reset();
    m_code.clear();
    if (hadConnections)
        emit phonesChanged();
}

bool ButtonServer::isListening() const
{
    return m_listener != nullptr;
}

quint16 ButtonServer::port() const
{
    return m_listener ? m_listener->serverPort() : 0;
}

int ButtonServer::connections() const
{
    // Counts the listener's guarded TCP connections, including those not yet upgraded to
    // WebSockets.
    return m_listener ? m_listener->open() : 0;
}

void ButtonServer::setTeams(const Teams &teams)
{
    // Teams and m_teams are indexed from 1 here, while m_states is indexed from 0.
    for (int team = 1; team <= TeamCount; ++team) {
        const Team &now = teams[team];
        // Only the buttons of a team whose name or colour changed are told about it.
        if (now.name == m_teams[team].name && now.colour == m_teams[team].colour)
            continue;
        for (const std::unique_ptr<Connection> &connection : m_connections) {
            if (connection->session && connection->session->team == team)
                send(*connection, ButtonProtocol::TeamNamed(now.name, now.colour));
        }
    }
    m_teams = teams;
}

void ButtonServer::setTeamState(int team, TeamState state)
{
    // team must be from 1 to TeamCount; it is not checked here.
    m_states[team - 1] = state;
    for (const std::unique_ptr<Connection> &connection : m_connections) {
        // Compared with the optional, so a state equal to the one last sent is not sent again.
        if (connection->session && connection->session->team == team && connection->told != state) {
            connection->told = state;
            send(*connection, ButtonProtocol::State(state));
        }
    }
}

void ButtonServer::answer(int number, Result result)
{
    // A button's number is its position in m_sessions plus one, because sessions are numbered on
    // creation and never removed.
    if (number < 1 || number > int(m_sessions.size()))
        return;
    Connection *connection = m_sessions[size_t(number - 1)]->connection;
    // With no connection the result is lost, since the waiting presses belong to the connection,
    // not the session.
    if (!connection || connection->waiting.empty())
        return;
    // Results must be given in the order the button's pressed signals came; the oldest waiting
    // press gets this one.
    const qint64 press = connection->waiting.front();
    connection->waiting.pop_front();
    send(*connection, ButtonProtocol::PressResult(result, press));
}

QList<ButtonServer::Phone> ButtonServer::phones() const
{
    QList<Phone> phones;
    for (const std::unique_ptr<Session> &session : m_sessions) {
        // A session with no connection reports an empty address.
        phones.append({session->number, session->team,
                       session->connection ? session->connection->address : QString(),
                       session->roundTrip.medianNs(), session->connection != nullptr});
    }
    return phones;
}

qint64 ButtonServer::delayNs(int number) const
{
    if (number < 1 || number > int(m_sessions.size()))
        return 0;
    return m_sessions[size_t(number - 1)]->roundTrip.delayNs();
}

qint64 ButtonServer::longestDelayNs() const
{
    qint64 longest = 0;
    // Only joined buttons that are connected now count toward the longest delay.
    for (const std::unique_ptr<Connection> &connection : m_connections) {
        if (connection->session)
            longest = std::max(longest, connection->session->roundTrip.delayNs());
    }
    return longest;
}

void ButtonServer::takeWebSockets()
{
    // One signal may stand for several pending sockets, so every pending one is taken.
    while (m_page && m_page->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = m_page->nextPendingWebSocketConnection();
        // Stops the guard's idle timer; from now on ping's own idle and silence checks apply.
        m_listener->upgraded(socket->peerAddress(), socket->peerPort());
        socket->setMaxAllowedIncomingFrameSize(ButtonLimits::messageBytes);
        // Both a single frame and a whole message are limited to ButtonLimits::messageBytes.
        socket->setMaxAllowedIncomingMessageSize(ButtonLimits::messageBytes);
        auto connection = std::make_unique<Connection>();
        Connection *c = connection.get();
        c->address = AddressText(socket->peerAddress());
        // Both start now, so the idle clock runs from the upgrade and the press allowance starts
        // full.
        c->heardNs = c->allowanceNs = MonotonicNs();
        QWebSocket *s = socket.get();
        connection->socket = std::move(socket);
        m_connections.push_back(std::move(connection));
        // While no button is connected the service wakes for nothing.
        if (!m_pinger->isActive())
            m_pinger->start();
        connect(s, &QWebSocket::textMessageReceived, this,
                [this, c](const QString &message) { received(*c, message); });
        connect(s, &QWebSocket::binaryMessageReceived, this,
                [this, c] { refuse(*c, "message", true); });
        // Any pong counts as hearing from the button. Only an 8-byte stamp from a joined button,
        // not from the future and younger than silentMs, adds a round trip: sent at 1.000 s and
        // answered at 1.012 s gives 12 ms.
        connect(s, &QWebSocket::pong, this, [this, c](quint64, const QByteArray &payload) {
            const qint64 now = MonotonicNs();
            c->heardNs = now;
            if (payload.size() != sizeof(qint64) || !c->session)
                return;
            const qint64 sent = qFromBigEndian<qint64>(payload.constData());
            if (sent <= now && now - sent < qint64(ButtonLimits::silentMs) * 1'000'000) {
                c->session->roundTrip.add(now - sent);
                emit phonesChanged();
            }
        });
        // drop disconnects these lambdas before the Connection is destroyed, so c never dangles
        // inside them.
        connect(s, &QWebSocket::disconnected, this, [this, c] { drop(c); });
        // Checked after the signals are connected, so the refusal's close still leads to drop.
        if (!originAllowed(*s))
            refuse(*c, "origin", true);
    }
}

void ButtonServer::received(Connection &connection, const QString &message)
{
    // The moment of arrival comes first: the press counts from it.
    const qint64 now = MonotonicNs();
    connection.heardNs = now;
    const Request request = ButtonProtocol::Parse(message);
    switch (request.kind) {
    case Request::Kind::Teams:
        // A wrong code is refused and closes the connection inside codeTaken; a Teams request from
        // a joined button is refused as a bad message.
        if (!connection.session && codeTaken(connection, request.code)) {
            QStringList names, colours;
            for (int team = 1; team <= TeamCount; ++team) {
                names << m_teams[team].name;
                colours << m_teams[team].colour;
            }
            send(connection, ButtonProtocol::TeamList(names, colours));
        }
        if (!connection.session)
            return;
        break;
    case Request::Kind::Join:
        // A Join or Resume from a button that has already joined falls through to the refusal.
        if (!connection.session)
            return join(connection, request);
        break;
    case Request::Kind::Resume:
        if (!connection.session)
            return resume(connection, request.token);
        break;
    case Request::Kind::Press:
        // A press before joining is refused and closes the connection.
        if (connection.session)
            return press(connection, request.press, now);
        break;
    case Request::Kind::Invalid:
        break;
    }
    refuse(connection, "message", true);
}

// A wrong code, or any code from an address that has given too many wrong ones of late, closes
// the connection.
bool ButtonServer::codeTaken(Connection &connection, const QString &code)
{
    const qint64 now = MonotonicNs();
    // mayTryCode also drops this address's wrong codes that have aged out of the window.
    if (!mayTryCode(connection.address, now)) {
        refuse(connection, "wait", true);
        return false;
    }
    if (code != m_code) {
        // Keyed by address text, so every connection from one address shares the count: after five
        // wrong codes within a minute, even the right code is answered "wait".
        m_wrongCodes[connection.address].push_back(now);
        refuse(connection, "code", true);
        return false;
    }
    return true;
}

void ButtonServer::join(Connection &connection, const Request &request)
{
    if (!codeTaken(connection, request.code))
        return;
    // Sessions are never removed, so "full" comes after 1024 joins in a run, even if most of those
    // buttons are gone.
    if (m_sessions.size() >= size_t(ButtonLimits::buttons))
        return refuse(connection, "full", true);
    auto session = std::make_unique<Session>();
    // This numbering is what lets answer and delayNs index m_sessions with number minus one.
    session->number = int(m_sessions.size()) + 1;
    session->team = request.team;
    session->token = newToken();
    m_byToken.insert(session->token, session.get());
    m_sessions.push_back(std::move(session));
    attach(connection, *m_sessions.back());
}

void ButtonServer::resume(Connection &connection, const QString &token)
{
    // An unknown token gives a null pointer here.
    Session *session = m_byToken.value(token);
    if (!session)
        return refuse(connection, "token", true);
    attach(connection, *session);
}

// A button on a new connection leaves its old one, if it is still open.
void ButtonServer::attach(Connection &connection, Session &session)
{
    // The old connection's session is cleared first, so its later drop leaves the session's link
    // to the new connection alone.
    if (session.connection) {
        session.connection->session = nullptr;
        session.connection->socket->close();
    }
    session.connection = &connection;
    connection.session = &session;
    const Team &team = m_teams[session.team];
    send(connection, ButtonProtocol::Joined(session.team, session.number, session.token, team.name,
                                            team.colour));
    // The current state is recorded and sent at once, so later calls to setTeamState send only
    // changes.
    connection.told = m_states[session.team - 1];
    send(connection, ButtonProtocol::State(*connection.told));
    emit phonesChanged();
}

void ButtonServer::press(Connection &connection, qint64 press, qint64 arrivalNs)
{
    // Token bucket: with 0.5 left and 100 ms since the last press, the refill is 0.8, making 1.3,
    // so the press is let through and 0.3 remains.
    const double refill =
        double(arrivalNs - connection.allowanceNs) * ButtonLimits::pressesPerSecond / 1e9;
    connection.allowance =
        std::min(double(ButtonLimits::pressBurst), connection.allowance + refill);
    // Updated even for a refused press, so the elapsed time is never counted twice.
    connection.allowanceNs = arrivalNs;
    // A refused press is not queued and gets no result; the connection stays open.
    if (connection.allowance < 1)
        return refuse(connection, "rate", false);
    connection.allowance -= 1;
    connection.waiting.push_back(press);
    // The signal carries the arrival moment, not the moment the press was handled.
    emit pressed(connection.session->number, connection.session->team, arrivalNs);
}

void ButtonServer::refuse(Connection &connection, const char *reason, bool close)
{
    send(connection, ButtonProtocol::Refusal(reason));
    // After drop the socket has been released, so only the refusal text is attempted.
    if (close && connection.socket)
        connection.socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
}

// Every button is pinged with the moment, which its answer brings back; a connection that has
// not joined in time, or a button not heard from for long, is closed.
void ButtonServer::ping()
{
    const qint64 now = MonotonicNs();
    // Eight bytes, big-endian, the form the pong handler reads back.
    QByteArray stamp(sizeof(qint64), Qt::Uninitialized);
    qToBigEndian<qint64>(now, stamp.data());
    // Sockets are gathered rather than aborted in this loop, because each abort runs drop, which
    // erases from m_connections.
    std::vector<QWebSocket *> gone;
    for (const std::unique_ptr<Connection> &connection : m_connections) {
        // An unjoined connection goes after idleMs and any connection after silentMs; joined
        // buttons are pinged every pingMs, so the ones that answer stay heard.
        const bool idle = !connection->session &&
                          now - connection->heardNs > qint64(ButtonLimits::idleMs) * 1'000'000;
        const bool silent = now - connection->heardNs > qint64(ButtonLimits::silentMs) * 1'000'000;
        if (idle || silent)
            gone.push_back(connection->socket.get());
        else if (connection->session)
            connection->socket->ping(stamp);
    }
    // Each drops its connection as it goes.
    for (QWebSocket *socket : gone)
        socket->abort();
    for (auto it = m_wrongCodes.begin(); it != m_wrongCodes.end();) {
        // mayTryCode prunes old moments first, so an address whose wrong codes have all aged out
        // is removed and the map does not keep growing.
        it = mayTryCode(it.key(), now) && it->empty() ? m_wrongCodes.erase(it) : std::next(it);
    }
}

void ButtonServer::drop(Connection *connection)
{
    const auto place = std::find_if(
        m_connections.begin(), m_connections.end(),
        [connection](const std::unique_ptr<Connection> &c) { return c.get() == connection; });
    if (place == m_connections.end())
        return;
    // A socket may close while its own message is handled (a refusal): the connection and its
    // socket go once that is over.
    m_gone.push_back(std::move(*place));
    // The Connection stays alive in m_gone, so connection is still valid below.
    m_connections.erase(place);
    if (m_connections.empty())
        m_pinger->stop();
    connection->socket->disconnect(this);
    connection->socket.release()->deleteLater();
    // Only the first drop schedules a clear; that one queued call removes every connection
    // gathered by then.
    if (m_gone.size() == 1)
        QMetaObject::invokeMethod(
            this, [this] { m_gone.clear(); }, Qt::QueuedConnection);
    // A session already taken over by a newer connection keeps it.
    if (connection->session && connection->session->connection == connection) {
        connection->session->connection = nullptr;
        emit phonesChanged();
    }
}

bool ButtonServer::mayTryCode(const QString &address, qint64 nowNs)
{
    const auto found = m_wrongCodes.find(address);
    if (found == m_wrongCodes.end())
        return true;
    std::deque<qint64> &moments = *found;
    // Moments older than the window are dropped first, so only wrong codes from the last minute
    // count.
    while (!moments.empty() && nowNs - moments.front() > ButtonLimits::wrongCodeWindowNs)
        moments.pop_front();
    return int(moments.size()) < ButtonLimits::wrongCodes;
}

void ButtonServer::send(Connection &connection, const QString &message)
{
    if (connection.socket) // not yet dropped
        connection.socket->sendTextMessage(message);
}
