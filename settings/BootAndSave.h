#pragma once

#include "EIniFileException.h"
#include "SettingsForm.h"
#include "game/GameState.h"

#include <QString>
#include <optional>

// The settings file "Quorvex.ini" beside the running executable (not in the current folder),
// whatever bytes the folder's name holds, when it is there or the folder can be written (on
// Windows: when a file can be made there); otherwise in the user's configuration folder
// (~/.config/Quorvex, %LOCALAPPDATA%\Quorvex), made when missing. Raises EIniFileException when
// the executable's folder cannot be found.
QString SettingsFilePath();

// Where the game's own files go (the scores of the game in progress, the records): the user's
// data folder (~/.local/share/Quorvex); on Windows the settings file's folder, so that a
// portable copy keeps everything beside itself.
QString GameFilesFolder();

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
