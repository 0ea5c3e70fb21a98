/*
 * Handles the host's Старт/Пауза, Стоп and panel toggles by changing GameState flags and acting
 * through Effects: the countdown timer Timer1, captions, the start sound and the pair of slide
 * timers that SlideTimersOf gives each panel.
 */
#include "ControlBut.h"

#include "Question.h"
#include "Slides.h"

namespace {

void clockPanelIn(Effects &effects)
{
    const SlideTimers clock = SlideTimersOf(Panel::Panel4);
    // Disabling the opposite timer first ends a slide still running the other way, so only the
    // show timer of Panel4's pair stays on.
    effects.setTimerEnabled(clock.hide, false);
    effects.setTimerEnabled(clock.show, true);
}

void clockPanelOut(Effects &effects)
{
    const SlideTimers clock = SlideTimersOf(Panel::Panel4);
    effects.setTimerEnabled(clock.show, false);
    effects.setTimerEnabled(clock.hide, true);
}

struct Toggle
{
    Panel panel;
    Caption button;
    const char16_t *showCaption; // the caption while the panel is out of view
    const char16_t *hideCaption; // the caption while it is in view
};

// A click shows the panel when its flag is 0 and hides it otherwise, reversing a slide
// from wherever the panel is.
void toggle(qint32 &shown, const Toggle &t, Effects &effects)
{
    const SlideTimers timers = SlideTimersOf(t.panel);
    if (shown == 0) {
        effects.setTimerEnabled(timers.hide, false);
        effects.setTimerEnabled(timers.show, true);
        effects.setCaption(t.button, QString::fromUtf16(t.hideCaption));
        shown = 1;
    } else {
        effects.setTimerEnabled(timers.show, false);
        effects.setTimerEnabled(timers.hide, true);
        effects.setCaption(t.button, QString::fromUtf16(t.showCaption));
        shown = 0;
    }
}

} // namespace

void StartPause(GameState &state, Effects &effects)
{
    // Pausing keeps TimeLeft, so the next Старт resumes from there; AcceptPresses follows Running
    // both ways, so presses count only while the countdown runs.
    if (state.Running != 0) {
        clockPanelOut(effects);
        effects.setTimerEnabled(Timer::Timer1, false);
        effects.setCaption(Caption::Button3, QStringLiteral("Старт"));
        state.Running = 0;
        state.AcceptPresses = 0;
        return;
    }
    clockPanelIn(effects);
    effects.setTimerEnabled(Timer::Timer1, true);
    effects.setCaption(Caption::Button3, QStringLiteral("Пауза"));
    state.Running = 1;
    state.AcceptPresses = 1;
    // Only a fresh countdown, with TimeLeft still at TimeLimit, plays the start sound; resuming
    // from a pause is silent.
    if (state.TimeLeft == state.TimeLimit && state.SoundOn == 1)
        effects.playSound(QStringLiteral("start"));
}

void StopCountdown(GameState &state, Effects &effects)
{
    effects.setTimerEnabled(Timer::Timer1, false);
    clockPanelOut(effects);
    // Unlike a pause, Стоп refills the clock and shows the full time at once.
    state.TimeLeft = state.TimeLimit;
    effects.setCaption(Caption::Label6, ClockText(state.TimeLeft));
    effects.setCaption(Caption::Button3, QStringLiteral("Старт"));
    state.Running = 0;
    state.AcceptPresses = 0;
    ArmAllTeams(state);
    // Here the sound plays whenever sound is on, whatever the clock showed.
    if (state.SoundOn == 1)
        effects.playSound(QStringLiteral("start"));
}

void ToggleSettings(GameState &state, Effects &effects)
{
    toggle(state.SettingsShown,
           {Panel::Panel1, Caption::Button1, u"Показать настройки", u"Скрыть настройки"}, effects);
}

void ToggleScore(GameState &state, Effects &effects)
{
    toggle(state.ScoreShown,
           {Panel::Panel5, Caption::Button6, u"Показать счет команд", u"Скрыть счет команд"},
           effects);
}

void ToggleAbout(GameState &state, Effects &effects)
{
    toggle(state.AboutShown,
           {Panel::Panel6, Caption::Button7, u"Сведения о программе", u"Скрыть сведения"}, effects);
}
