#include "Clock.h"
#include "Measurements.h"
#include "Results.h"
#include "Session.h"
#include "testsupport/Controls.h"
#include "ui/Main.h"

#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

// "Показать настройки" slides the settings panel 169 pixels out in 85 steps, and a second
// click slides it back. A slide's pace is its time from the click to its last step (stamped
// after the step's own handler) over its steps.
void measureSlides(ProbeApplication &)
{
    constexpr int slides = 6;
    constexpr int stepsPerSlide = 85;
    Session session;
    TForm1 &form = *session.form();
    runEventLoopFor(1000);

    std::vector<qint64> paces;
    std::vector<qint64> gaps;
    for (int slide = 0; slide < slides; ++slide) {
        QTimer *timer =
            slide % 2 == 0 ? control<QTimer>(&form, "Timer2") : control<QTimer>(&form, "Timer3");
        std::vector<qint64> steps;
        QEventLoop loop;
        QObject::connect(timer, &QTimer::timeout, &loop, [&] {
            steps.push_back(monotonicNs());
            if (!timer->isActive())
                loop.quit();
        });
        QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
        const qint64 clicked = monotonicNs();
        control<QPushButton>(&form, "Button1")->click();
        loop.exec();
        if (steps.size() != stepsPerSlide)
            fail("a settings slide took " + std::to_string(steps.size()) + " steps");
        paces.push_back((steps.back() - clicked) / stepsPerSlide);
        qint64 previous = clicked;
        for (qint64 step : steps) {
            gaps.push_back(step - previous);
            previous = step;
        }
        runEventLoopFor(200);
    }
    printSummary("slide.pace", summarize(paces));
    printSummary("slide.gap", summarize(gaps));
}
