#pragma once

// Makes the faces the windows are laid out with available, whatever fonts the system has:
// registers the metric-compatible stand-ins for Tahoma, Times New Roman and Arial compiled
// into the program, and draws text with vertical hinting only. Call once the application object
// exists and before any window is made.
void UseEmbeddedFonts();
