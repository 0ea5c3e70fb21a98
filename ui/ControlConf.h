#pragma once

#include "game/GameState.h"
#include "link/ComPort.h"

class QComboBox;
class TForm1;

// Puts the loaded settings into the controls and the game state, and the sliding panels
// out of sight. Runs once, before the window is first shown.
void SetupWindow(TForm1 &form, GameState &state);

void OpenPort(ComPort &port);
void ClosePort(ComPort &port);

// Replaces the port box's list with the ports present, keeping the text typed in it.
void ListPortsInto(QComboBox *portBox);
