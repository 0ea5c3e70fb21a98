#pragma once

#include "Effects.h"
#include "GameState.h"

// A sliding panel: the timer that slides it into view and the one that slides it out.
struct SlideTimers
{
    Timer show;
    Timer hide;
};

SlideTimers SlideTimersOf(Panel panel);

// One step of a sliding panel, for the slide timers 2 to 9: the panel's offset and the panel
// move 2 px together, and the timer stops itself once the panel is fully in or out.
void SlideStep(GameState &state, Effects &effects, Timer timer);
