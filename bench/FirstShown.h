#pragma once

class ProbeApplication;

// For the start-up comparison, where the Quorvex window and a minimal window are timed alike:
// prints "shown <monotonic ns>" once the first top-level window has been painted and handed to
// the screen (its expose or update request fully handled), then ends the program half a
// second later, so that its peak memory takes in what it does right after showing.
void reportFirstShown(ProbeApplication &app);
