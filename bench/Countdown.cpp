#include "Clock.h"
#include "Measurements.h"
#include "Results.h"
#include "Session.h"
#include "testsupport/Controls.h"
#include "ui/Main.h"

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

// A tick is stamped by a slot connected after the window's own Timer1 handler, so it counts
// once the clock shows its new second; tick k is due k seconds after the click on "Старт",
// the last one (the clock reading 0 and stopping) 60 seconds after it.
void measureCountdown(ProbeApplication &)
{
    constexpr int seconds = 60;
    Session session(seconds);
    TForm1 &form = *session.form();
    runEventLoopFor(1000);

    std::vector<qint64> ticks;
    QEventLoop loop;
    QObject::connect(control<QTimer>(&form, "Timer1"), &QTimer::timeout, &loop, [&] {
        ticks.push_back(monotonicNs());
        if (!control<QTimer>(&form, "Timer1")->isActive())
            loop.quit();
    });
    QTimer::singleShot((seconds + 5) * 1000, &loop, &QEventLoop::quit);
    const qint64 clicked = monotonicNs();
    control<QPushButton>(&form, "Button3")->click();
    loop.exec();

    if (ticks.size() != seconds ||
        control<QLabel>(&form, "Label6")->text() != QStringLiteral("0 c"))
        fail("the countdown did not run to 0 in " + std::to_string(seconds) + " ticks");
    std::vector<qint64> deviations;
    for (int k = 0; k < seconds; ++k)
        deviations.push_back(std::abs(ticks[k] - (clicked + (k + 1) * secondNs)));
    printResult("countdown.drift", double(ticks.back() - clicked - seconds * secondNs) / 1e6);
    printSummary("countdown.tick", summarize(deviations));
}
