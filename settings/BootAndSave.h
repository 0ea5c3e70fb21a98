#pragma once

#include "SettingsForm.h"
#include "game/GameState.h"
#include "storage/EIniFileException.h"

#include <QString>
#include <optional>

// Reads the four settings from the file at iniPath, or creates the file with the defaults
// when it is missing, then puts the port name into the port box. A file that can be neither
// read nor made (a folder, a link that loops, a folder that takes no file) leaves the
// defaults in effect and in the port box all the same; EIniFileException is raised after.
void LoadSettings(GameState &state, const QString &iniPath, SettingsForm &form);

// Checks the time field, closes the port, saves the settings and the port box and time
// field, takes the port name and the time limit over, and opens the port again. A time that
// is not an integer is refused before anything else; a file that cannot be written is
// reported after the port is open again, with the new settings in effect for this run.
void ApplySettings(GameState &state, const QString &iniPath, SettingsForm &form);

// Opens the port through the form, then raises settingsFailure, the settings file's failure
// before it, when there was one: joined with the port's own error when that fails too, so
// that one box tells both.
void OpenPortAfterSettings(SettingsForm &form,
                           const std::optional<EIniFileException> &settingsFailure);
