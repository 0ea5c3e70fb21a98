#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWebSocket>

// A network button as the tests and the benchmark drive it: a WebSocket to the service on this
// machine, with the messages it has been sent kept in order until taken.
class ButtonClient
{
public:
    // origin: the Origin the handshake names, as a browser's does; none when empty.
    explicit ButtonClient(quint16 port, const QString &origin = {})
        : m_socket(origin), m_messages(&m_socket, &QWebSocket::textMessageReceived),
          m_closed(&m_socket, &QWebSocket::disconnected)
    {
        m_socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/buttons").arg(port)));
    }

    // Waits for the connection; false when it is refused or closed first.
    bool waitOpen()
    {
        return QTest::qWaitFor(
                   [this] {
                       return m_socket.state() == QAbstractSocket::ConnectedState ||
                              !m_closed.isEmpty();
                   },
                   waitMs) &&
               m_socket.state() == QAbstractSocket::ConnectedState;
    }

    void send(const QByteArray &json) { m_socket.sendTextMessage(QString::fromUtf8(json)); }

    // The next message sent to it, waited for; an empty object when none comes or it closes.
    QJsonObject next()
    {
        if (!QTest::qWaitFor([this] { return m_taken < m_messages.size() || !m_closed.isEmpty(); },
                             waitMs) ||
            m_taken >= m_messages.size())
            return {};
        return QJsonDocument::fromJson(m_messages.at(m_taken++).at(0).toString().toUtf8()).object();
    }
    // Messages sent to it and not taken yet.
    qsizetype waiting() const { return m_messages.size() - m_taken; }

    // Joins team with code and takes the answers: the teams' list, "joined" and the state.
    // The "joined" message; an empty object when the service refuses.
    QJsonObject join(const QString &code, int team)
    {
        send(QJsonDocument(QJsonObject{{"join", code}, {"team", team}}).toJson());
        const QJsonObject joined = next();
        if (joined.contains("joined"))
            next(); // the state
        return joined.contains("joined") ? joined : QJsonObject();
    }

    bool waitClosed()
    {
        return QTest::qWaitFor([this] { return !m_closed.isEmpty(); }, waitMs);
    }
    bool isClosed() const { return !m_closed.isEmpty(); }

    QWebSocket &socket() { return m_socket; }

private:
    // Long enough for a busy machine; a test fails at once when the wait runs out.
    static constexpr int waitMs = 60'000;

    QWebSocket m_socket;
    QSignalSpy m_messages;
    QSignalSpy m_closed;
    qsizetype m_taken = 0;
};
