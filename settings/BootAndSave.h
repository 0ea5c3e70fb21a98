#pragma once

#include "GameState.h"
#include "SettingsForm.h"

#include <QString>

// The settings file "Quorvex.ini" beside the running executable (not in the current folder),
// whatever bytes the folder's name holds. Raises EIniFileException when that folder cannot be
// found.
QString SettingsFilePath();

// Reads the four settings from the file at iniPath, or creates the file with the defaults
// when it is missing, then puts the port name into the port box.
void LoadSettings(GameState &state, const QString &iniPath, SettingsForm &form);

// Closes the port, saves the settings and the port box and time field, takes the port name
// and the time limit over, and opens the port again. The first error ends it; the steps
// before stay done.
void ApplySettings(GameState &state, const QString &iniPath, SettingsForm &form);
