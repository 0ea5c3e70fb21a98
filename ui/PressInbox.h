#pragma once

#include "game/PressQueue.h"

#include <QObject>
#include <QTimer>

class ComPort;

// Where the game takes its presses from: the console's bytes, each with its arrival, and the
// presses of network buttons, in the order of the moments they count from. While a network
// button's delay is made up for, a press waits until none still to come can count from earlier
// (PressQueue), and then the inbox tells of it as the console tells of its bytes.
class PressInbox : public QObject
{
    Q_OBJECT

public:
    explicit PressInbox(ComPort &console, QObject *parent = nullptr);

    // A network button's press; told of at once unless it has to wait.
    void add(const Press &press);
    // The longest delay of a network button made up for; 0 when none is.
    void setHoldNs(qint64 holdNs) { m_holdNs = holdNs; }
    // The first press the game may take now, with the console's bytes come so far; none when no
    // press may be taken yet. Raises EComPort when the console fails to give its bytes.
    std::optional<Press> take();

signals:
    // Presses wait that the game may take now.
    void arrived();

private:
    void drainConsole();
    void waitForNext();

    ComPort &m_console;
    PressQueue m_queue;
    qint64 m_holdNs = 0;
    QTimer m_wait;
};
