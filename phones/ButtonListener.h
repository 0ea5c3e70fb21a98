#pragma once

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>

class ConnectionGuard;

// The service's listening socket: takes connections from the room's network only
// (IsLocalPeer), so many at once (ButtonLimits::connections), each reading at most
// ButtonLimits::requestBytes ahead and closed when idle for ButtonLimits::idleMs, until it has
// become a button's WebSocket, whose own limits then hold.
class ButtonListener : public QTcpServer
{
    Q_OBJECT

public:
    explicit ButtonListener(QObject *parent = nullptr);

    // Connections open now.
    int open() const { return int(m_guards.size()); }
    // The connection from peer has become a WebSocket: no longer closed when idle here.
    void upgraded(const QHostAddress &address, quint16 port);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    friend class ConnectionGuard;
    static QString key(const QHostAddress &address, quint16 port);

    QHash<QString, ConnectionGuard *> m_guards; // by peer
};
