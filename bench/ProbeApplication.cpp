/*
 * Passes each event the user-interface thread delivers through the optional `before` and `after`
 * hooks around Qt's own delivery; events in other threads skip both hooks.
 */
#include "ProbeApplication.h"

#include <QThread>

ProbeApplication::ProbeApplication(int &argc, char **argv)
    : QApplication(argc, argv), m_userInterfaceThread(QThread::currentThreadId())
{
}

bool ProbeApplication::notify(QObject *receiver, QEvent *event)
{
    if (QThread::currentThreadId() != m_userInterfaceThread)
        return QApplication::notify(receiver, event);
    // Taken before delivery, so `after` is given the type without reading the event again.
    const QEvent::Type type = event->type();
    if (before)
        before(receiver, event);
    const bool result = QApplication::notify(receiver, event);
    if (after)
        after(receiver, type);
    return result;
}
