#pragma once

#include <QPropertyNotifier>
#include <functional>
#include <string>

class ProbeApplication;
class QEventLoop;
class Session;

// One press, from the feed's write to the moments the host sees.
struct PressMoments
{
    qint64 asked = 0;    // the feed was asked to press
    qint64 sent = 0;     // the feed wrote it
    qint64 woken = 0;    // the event loop has been woken by a socket
    qint64 accepted = 0; // the clock has stopped
    qint64 shown = 0;    // the verdict dialog is on the screen
};

// The moments of a session's presses, taken by observers that leave the path alone:
// - woken: the port's socket notifier is about to be dispatched (the application's event hook),
//   or the press's own stamp where the program takes it in a thread of its own (wokenAt), which
//   splits the press into the system's part (the line, the scheduler, the event loop waking)
//   and the program's.
// - accepted: Timer1's active property turns false, reported synchronously from inside
//   QTimer::stop() by a property notifier.
// - shown: the delivery of the event that painted the dialog (its expose or update request
//   to the dialog's platform window) has returned, which includes painting all its controls
//   and handing the picture over.
class PressTimer
{
public:
    // sentAt: the moment of the feed's last write.
    PressTimer(ProbeApplication &app, Session &session, std::function<qint64()> sentAt);
    ~PressTimer();
    PressTimer(const PressTimer &) = delete;
    PressTimer &operator=(const PressTimer &) = delete;

    // Watches for the next press, which is to be asked of the feed at once; the moment now.
    qint64 arm();
    // The program's own moment of the press's arrival, where it takes one (a network button's
    // press, stamped by the service's thread as it reads it): the moment it was woken, in place
    // of the window's first socket notifier.
    void wokenAt(qint64 ns) { m_press.woken = ns; }
    // Waits for the verdict dialog the press brings up; the press's moments. Ends the
    // measurement when it does not come, or the clock did not stop on it (`what` names it).
    PressMoments wait(const std::string &what);

private:
    ProbeApplication &m_app;
    std::function<qint64()> m_sentAt;
    PressMoments m_press;
    bool m_pressing = false;
    bool m_painted = false;
    QEventLoop *m_waiting = nullptr;
    QPropertyNotifier m_clockStop;
};
