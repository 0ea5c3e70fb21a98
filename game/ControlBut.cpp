#include "ControlBut.h"

#include "Question.h"

namespace {

void clockPanelIn(Effects &effects)
{
    effects.setTimerEnabled(5, false);
    effects.setTimerEnabled(4, true);
}

void clockPanelOut(Effects &effects)
{
    effects.setTimerEnabled(4, false);
    effects.setTimerEnabled(5, true);
}

struct Toggle
{
    int showTimer;
    int hideTimer;
    Caption button;
    const char16_t *showCaption; // the caption while the panel is out of view
    const char16_t *hideCaption; // the caption while it is in view
};

// A click shows the panel when its flag is 0 and hides it otherwise, reversing a slide
// from wherever the panel is.
void toggle(qint32 &shown, const Toggle &t, Effects &effects)
{
    if (shown == 0) {
        effects.setTimerEnabled(t.hideTimer, false);
        effects.setTimerEnabled(t.showTimer, true);
        effects.setCaption(t.button, QString::fromUtf16(t.hideCaption));
        shown = 1;
    } else {
        effects.setTimerEnabled(t.showTimer, false);
        effects.setTimerEnabled(t.hideTimer, true);
        effects.setCaption(t.button, QString::fromUtf16(t.showCaption));
        shown = 0;
    }
}

} // namespace

void StartPause(GameState &state, Effects &effects)
{
    if (state.Running != 0) {
        clockPanelOut(effects);
        effects.setTimerEnabled(1, false);
        effects.setCaption(Caption::Button3, QStringLiteral("Старт"));
        state.Running = 0;
        state.AcceptPresses = 0;
        return;
    }
    clockPanelIn(effects);
    effects.setTimerEnabled(1, true);
    effects.setCaption(Caption::Button3, QStringLiteral("Пауза"));
    state.Running = 1;
    state.AcceptPresses = 1;
    if (state.TimeLeft == state.TimeLimit && state.SoundOn == 1)
        effects.playSound(QStringLiteral("start"));
}

void StopCountdown(GameState &state, Effects &effects)
{
    effects.setTimerEnabled(1, false);
    clockPanelOut(effects);
    state.TimeLeft = state.TimeLimit;
    effects.setCaption(Caption::Label6, ClockText(state.TimeLeft));
    effects.setCaption(Caption::Button3, QStringLiteral("Старт"));
    state.Running = 0;
    state.AcceptPresses = 0;
    for (int team = 1; team <= 3; ++team)
        state.TeamArmed[team] = 1;
    if (state.SoundOn == 1)
        effects.playSound(QStringLiteral("start"));
}

void ToggleSettings(GameState &state, Effects &effects)
{
    toggle(state.SettingsShown,
           {2, 3, Caption::Button1, u"Показать настройки", u"Скрыть настройки"}, effects);
}

void ToggleScore(GameState &state, Effects &effects)
{
    toggle(state.ScoreShown,
           {6, 7, Caption::Button6, u"Показать счет команд", u"Скрыть счет команд"}, effects);
}

void ToggleAbout(GameState &state, Effects &effects)
{
    toggle(state.AboutShown, {9, 8, Caption::Button7, u"Сведения о программе", u"Скрыть сведения"},
           effects);
}
