#include "ButtonListener.h"

#include "ButtonLimits.h"
#include "LocalNetwork.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

// Watches one connection while it lives: closes it when it idles before its upgrade, and
// counts it as open until it is gone.
class ConnectionGuard : public QObject
{
public:
    ConnectionGuard(QTcpSocket &socket, ButtonListener &listener)
        : QObject(&socket), m_listener(&listener),
          m_key(ButtonListener::key(socket.peerAddress(), socket.peerPort()))
    {
        listener.m_guards.insert(m_key, this);
        m_idle.setSingleShot(true);
        m_idle.setInterval(ButtonLimits::idleMs);
        connect(&m_idle, &QTimer::timeout, &socket, &QTcpSocket::abort);
        connect(&socket, &QTcpSocket::readyRead, &m_idle, qOverload<>(&QTimer::start));
        m_idle.start();
    }
    // The socket may outlive the listener: a WebSocket keeps it.
    ~ConnectionGuard() override
    {
        if (m_listener && m_listener->m_guards.value(m_key) == this)
            m_listener->m_guards.remove(m_key);
    }

    void upgraded() { m_idle.stop(); }

private:
    QPointer<ButtonListener> m_listener;
    QString m_key;
    QTimer m_idle;
};

// A room's phones may all come at once, when the code goes up: the system holds as many
// connections as are allowed until they are taken, where its default of 50 would make the others
// try again seconds later.
ButtonListener::ButtonListener(QObject *parent) : QTcpServer(parent)
{
    setListenBacklogSize(ButtonLimits::connections);
}

void ButtonListener::upgraded(const QHostAddress &address, quint16 port)
{
    if (ConnectionGuard *guard = m_guards.value(key(address, port)))
        guard->upgraded();
}

void ButtonListener::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor) || open() >= ButtonLimits::connections ||
        !IsLocalPeer(socket->peerAddress(), LocalSubnets())) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->setReadBufferSize(ButtonLimits::requestBytes);
    new ConnectionGuard(*socket, *this);
    addPendingConnection(socket);
}

QString ButtonListener::key(const QHostAddress &address, quint16 port)
{
    return address.toString() + u' ' + QString::number(port);
}
