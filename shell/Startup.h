#pragma once

#include "Options.h"
#include "game/GameState.h"

#include <QString>
#include <memory>

class TForm1;

// Starts the program on a running application object: makes the program's own fonts
// available, applies the style, creates the main window (and with it the hidden verdict
// dialog) and runs its creation while it is invisible, and shows the main window centred on
// the desktop; once the message loop runs, offers the scores of a game the last run left
// unfinished. The caller runs the message loop.
// gameFilePath: where the scores of the game in progress are kept (none when empty); options:
// what the command line turns on for this run.
std::unique_ptr<TForm1> StartUp(GameState &state, const QString &settingsPath,
                                const QString &gameFilePath = {}, const StartOptions &options = {});
