#pragma once

#include <QTcpServer>

// A TCP port no program listens on now, for a service of a test's own; tests running side by
// side each get their own.
inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}
