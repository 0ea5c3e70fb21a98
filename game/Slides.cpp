#include "Slides.h"

namespace {

struct Slide
{
    qint32 GameState::*offset;
    Panel panel;
    int dx; // panel movement of a show step; a hide step moves the other way
    int dy;
    int showTimer;
    int hideTimer;
    qint32 shownAt; // a show step stops once the offset reaches this
};

// Settings from the left, clock from the top, scores from the bottom, about from the right.
constexpr Slide slides[] = {
    {&GameState::SettingsSlide, Panel::Panel1, 2, 0, 2, 3, 169},
    {&GameState::ClockSlide, Panel::Panel4, 0, 2, 4, 5, 65},
    {&GameState::ScoreSlide, Panel::Panel5, 0, -2, 6, 7, 190},
    {&GameState::AboutSlide, Panel::Panel6, -2, 0, 9, 8, 255},
};

} // namespace

void SlideStep(GameState &state, Effects &effects, int timer)
{
    for (const Slide &slide : slides) {
        qint32 &offset = state.*slide.offset;
        if (timer == slide.showTimer) {
            offset += 2;
            effects.movePanel(slide.panel, slide.dx, slide.dy);
            if (offset >= slide.shownAt)
                effects.setTimerEnabled(timer, false);
            return;
        }
        if (timer == slide.hideTimer) {
            offset -= 2;
            effects.movePanel(slide.panel, -slide.dx, -slide.dy);
            if (offset <= 0)
                effects.setTimerEnabled(timer, false);
            return;
        }
    }
}
