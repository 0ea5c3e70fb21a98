#include "Slides.h"

namespace {

struct Slide
{
    qint32 GameState::*offset;
    Panel panel;
    int dx; // panel movement of a show step; a hide step moves the other way
    int dy;
    SlideTimers timers;
    qint32 shownAt; // a show step stops once the offset reaches this
};

// Settings from the left, clock from the top, scores from the bottom, about from the right.
constexpr Slide slides[] = {
    {&GameState::SettingsSlide, Panel::Panel1, 2, 0, {Timer::Timer2, Timer::Timer3}, 169},
    {&GameState::ClockSlide, Panel::Panel4, 0, 2, {Timer::Timer4, Timer::Timer5}, 65},
    {&GameState::ScoreSlide, Panel::Panel5, 0, -2, {Timer::Timer6, Timer::Timer7}, 190},
    {&GameState::AboutSlide, Panel::Panel6, -2, 0, {Timer::Timer9, Timer::Timer8}, 255},
};

} // namespace

SlideTimers SlideTimersOf(Panel panel)
{
    for (const Slide &slide : slides) {
        if (slide.panel == panel)
            return slide.timers;
    }
    Q_UNREACHABLE();
}

void SlideStep(GameState &state, Effects &effects, Timer timer)
{
    for (const Slide &slide : slides) {
        qint32 &offset = state.*slide.offset;
        if (timer == slide.timers.show) {
            offset += 2;
            effects.movePanel(slide.panel, slide.dx, slide.dy);
            if (offset >= slide.shownAt)
                effects.setTimerEnabled(timer, false);
            return;
        }
        if (timer == slide.timers.hide) {
            offset -= 2;
            effects.movePanel(slide.panel, -slide.dx, -slide.dy);
            if (offset <= 0)
                effects.setTimerEnabled(timer, false);
            return;
        }
    }
}
