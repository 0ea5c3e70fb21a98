#include "ButtonFeed.h"
#include "Clock.h"
#include "Measurements.h"
#include "ProbeApplication.h"
#include "Results.h"
#include "Session.h"
#include "testsupport/Controls.h"
#include "ui/Main.h"
#include "ui/QweshF.h"

#include <QEventLoop>
#include <QLabel>
#include <QPropertyNotifier>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <random>

namespace {

constexpr int warmUpPresses = 10;
constexpr int measuredPresses = 1000;

// One press, from the byte's write() to the moments the host sees.
struct PressMoments
{
    qint64 asked = 0;    // the feeding thread was asked to write
    qint64 woken = 0;    // the event loop has been woken by the port
    qint64 accepted = 0; // the clock has stopped
    qint64 shown = 0;    // the verdict dialog is on the screen
    bool painted = false;
};

// Each cycle clicks "Старт", has the feeding thread write one team's byte 0 to 40 ms later
// (while the program may still be busy with the start: a step of the clock panel, the start
// sound handed over, repainting), waits for the verdict dialog and answers it, "Да" and "Нет"
// in turn; after "Нет" the clock runs on, so "Стоп" ends the question before the next
// "Старт".
//
// The moments are taken by observers that leave the path alone:
// - woken: the port's socket notifier is about to be dispatched (the application's event
//   hook), which splits the press into the system's part (the pseudo-terminal, the scheduler,
//   the event loop waking) and the program's.
// - accepted: Timer1's active property turns false, reported synchronously from inside
//   QTimer::stop() by a property notifier.
// - shown: the delivery of the event that painted the dialog (its expose or update request
//   to the dialog's platform window) has returned, which includes painting all its controls
//   and handing the picture over.
void measurePresses(ProbeApplication &app, const StartOptions &options)
{
    Session session(60, options);
    TForm1 &form = *session.form();
    TForm2 &dialog = *session.dialog();
    PressFeed feed(session.pty);
    runEventLoopFor(500);

    PressMoments press;
    QEventLoop *waiting = nullptr;
    bool pressing = false;
    const QPropertyNotifier clockStop =
        control<QTimer>(&form, "Timer1")->bindableActive().addNotifier([&] {
            if (pressing && press.accepted == 0 && !control<QTimer>(&form, "Timer1")->isActive())
                press.accepted = monotonicNs();
        });
    app.before = [&](QObject *receiver, QEvent *event) {
        if (!pressing)
            return;
        if (event->type() == QEvent::SockAct && press.woken == 0 && feed.sentAt() > press.asked)
            press.woken = monotonicNs();
        else if (event->type() == QEvent::Paint && receiver == &dialog && press.accepted != 0)
            press.painted = true;
    };
    app.after = [&](const QObject *receiver, QEvent::Type) {
        if (press.painted && press.shown == 0 && receiver == dialog.windowHandle()) {
            press.shown = monotonicNs();
            if (waiting)
                waiting->quit();
        }
    };

    std::mt19937 random(2400);
    std::uniform_int_distribution<qint64> delay(0, 40 * msNs);
    std::vector<qint64> toWoken;
    std::vector<qint64> handling;
    std::vector<qint64> toAccepted;
    std::vector<qint64> toShown;
    for (int i = 0; i < warmUpPresses + measuredPresses; ++i) {
        const int team = 1 + i % 3;
        const bool right = (i / 3) % 2 == 0;
        control<QPushButton>(&form, "Button3")->click();
        press = {};
        press.asked = monotonicNs();
        pressing = true;
        feed.sendAt(press.asked + delay(random), char(team));

        QEventLoop loop;
        waiting = &loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        waiting = nullptr;
        pressing = false;
        if (press.shown == 0)
            fail("press " + std::to_string(i) + ": the verdict dialog did not come up");
        if (press.accepted == 0 || press.woken == 0 || press.woken > press.accepted)
            fail("the clock did not stop on the press");
        if (control<QLabel>(&dialog, "Label2")->text() !=
            QStringLiteral("Нажата кнопка %1").arg(team))
            fail("the dialog names the wrong button");

        const qint64 sent = feed.sentAt();
        if (i == 0) {
            printResult("press.first.accepted", double(press.accepted - sent) / 1e6);
            printResult("press.first.shown", double(press.shown - sent) / 1e6);
        }
        if (i >= warmUpPresses) {
            toWoken.push_back(press.woken - sent);
            handling.push_back(press.accepted - press.woken);
            toAccepted.push_back(press.accepted - sent);
            toShown.push_back(press.shown - sent);
        }

        (right ? control<QPushButton>(&dialog, "Button2")
               : control<QPushButton>(&dialog, "Button1"))
            ->click();
        if (!right)
            control<QPushButton>(&form, "Button5")->click();
        if (dialog.isVisible() || session.state.Running != 0)
            fail("the verdict did not end the question");
    }
    app.before = nullptr;
    app.after = nullptr;
    printSummary("press.woken", summarize(toWoken));
    printSummary("press.handling", summarize(handling));
    printSummary("press.accepted", summarize(toAccepted));
    printSummary("press.shown", summarize(toShown));
}

} // namespace

void measurePresses(ProbeApplication &app)
{
    measurePresses(app, {});
}

void measurePressesWithExtras(ProbeApplication &app)
{
    measurePresses(app, {true, true});
}
