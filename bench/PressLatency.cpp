#include "ButtonFeed.h"
#include "Clock.h"
#include "Measurements.h"
#include "NetworkButtons.h"
#include "PressTimer.h"
#include "Results.h"
#include "Session.h"
#include "testsupport/Controls.h"
#include "ui/Main.h"
#include "ui/PhoneButtons.h"
#include "ui/QweshF.h"

#include <QLabel>
#include <QPushButton>
#include <random>

namespace {

constexpr int warmUpPresses = 10;
constexpr int measuredPresses = 1000;

// Each cycle clicks "Старт", has the feeding thread press one team's button 0 to 40 ms later (while
// the program may still be busy with the start: a step of the clock panel, the start sound handed
// over, repainting), waits for the verdict dialog and answers it, "Да" and "Нет" in turn; after
// "Нет" the clock runs on, so "Стоп" ends the question before the next "Старт".
void measurePresses(Session &session, PressFeed &feed, PressTimer &timer)
{
    TForm1 &form = *session.form();
    TForm2 &dialog = *session.dialog();
    runEventLoopFor(500);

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
        feed.sendAt(timer.arm() + delay(random), char(team));
        const PressMoments press = timer.wait("press " + std::to_string(i));
        if (control<QLabel>(&dialog, "Label2")->text() !=
            QStringLiteral("Нажата кнопка %1").arg(team))
            fail("the dialog names the wrong button");

        const qint64 sent = press.sent;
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
    printSummary("press.woken", summarize(toWoken));
    printSummary("press.handling", summarize(handling));
    printSummary("press.accepted", summarize(toAccepted));
    printSummary("press.shown", summarize(toShown));
}

} // namespace

void measurePresses(ProbeApplication &app)
{
    Session session;
    PressFeed feed(session.pty);
    PressTimer timer(app, session, [&feed] { return feed.sentAt(); });
    measurePresses(session, feed, timer);
}

void measurePressesWithExtras(ProbeApplication &app)
{
    Session session(60, {true, true});
    PressFeed feed(session.pty);
    PressTimer timer(app, session, [&feed] { return feed.sentAt(); });
    measurePresses(session, feed, timer);
}

// Four buttons a team, each pressing every twelfth cycle: a few times a second at most.
void measurePhonePresses(ProbeApplication &app)
{
    Session session(60, {}, true);
    const ButtonService &service = session.phones()->service();
    NetworkButtons buttons(service.port(), service.code(), 4);
    PressFeed feed([&buttons](const QByteArray &team) { buttons.press(team[0]); });
    PressTimer timer(app, session, [&feed] { return feed.sentAt(); });
    QObject::connect(&service, &ButtonService::pressed,
                     [&timer](int, int, qint64 arrivalNs) { timer.wokenAt(arrivalNs); });
    measurePresses(session, feed, timer);
}
