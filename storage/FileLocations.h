#pragma once

#include <QString>

// Where the program keeps its files.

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
