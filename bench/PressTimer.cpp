/*
 * Times one press at a time through the application's before and after hooks. arm() clears the
 * moments and records when the press was asked. While pressing, the hooks record three moments:
 * woken, at the first socket activation after the feed reports a send past that moment; accepted,
 * when the clock timer goes inactive; shown, when the dialog's window handles an event after the
 * dialog painted. wait() runs a nested loop until shown, or for at most 2 s, then checks the order
 * of the moments.
 */
#include "PressTimer.h"

#include "Clock.h"
#include "ProbeApplication.h"
#include "Results.h"
#include "Session.h"
#include "testsupport/Controls.h"
#include "ui/Main.h"
#include "ui/QweshF.h"

#include <QEventLoop>
#include <QTimer>
#include <QWindow>

PressTimer::PressTimer(ProbeApplication &app, Session &session, std::function<qint64()> sentAt)
    : m_app(app), m_sentAt(std::move(sentAt))
{
    QTimer *clock = control<QTimer>(session.form(), "Timer1");
    m_clockStop = clock->bindableActive().addNotifier([this, clock] {
        if (m_pressing && m_press.accepted == 0 && !clock->isActive())
            m_press.accepted = monotonicNs();
    });
    TForm2 *dialog = session.dialog();
    app.before = [this, dialog](QObject *receiver, QEvent *event) {
        if (!m_pressing)
            return;
        // Socket activity before the feed's send is past `asked` is not taken as this press's
        // wake-up.
        if (event->type() == QEvent::SockAct && m_press.woken == 0 && m_sentAt() > m_press.asked)
            m_press.woken = monotonicNs();
        else if (event->type() == QEvent::Paint && receiver == dialog && m_press.accepted != 0)
            m_painted = true;
    };
    app.after = [this, dialog](const QObject *receiver, QEvent::Type) {
        if (m_painted && m_press.shown == 0 && receiver == dialog->windowHandle()) {
            m_press.shown = monotonicNs();
            if (m_waiting)
                m_waiting->quit();
        }
    };
}

PressTimer::~PressTimer()
{
    m_app.before = nullptr;
    m_app.after = nullptr;
}

qint64 PressTimer::arm()
{
    m_press = {};
    m_painted = false;
    m_press.asked = monotonicNs();
    m_pressing = true;
    return m_press.asked;
}

PressMoments PressTimer::wait(const std::string &what)
{
    QEventLoop loop;
    m_waiting = &loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    m_waiting = nullptr;
    m_pressing = false;
    if (m_press.shown == 0)
        fail(what + ": the verdict dialog did not come up");
    // A wake-up later than the acceptance also fails the press.
    if (m_press.accepted == 0 || m_press.woken == 0 || m_press.woken > m_press.accepted)
        fail(what + ": the clock did not stop on the press");
    m_press.sent = m_sentAt();
    return m_press;
}
