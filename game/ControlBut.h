#pragma once

#include "Effects.h"
#include "GameState.h"

// "Старт"/"Пауза": starts or resumes the countdown when it is not running, else pauses it.
void StartPause(GameState &state, Effects &effects);

// "Стоп": resets the countdown to the full time, re-arms every team and hides the clock.
void StopCountdown(GameState &state, Effects &effects);

// The toggle buttons of the settings, score and about panels.
void ToggleSettings(GameState &state, Effects &effects);
void ToggleScore(GameState &state, Effects &effects);
void ToggleAbout(GameState &state, Effects &effects);
