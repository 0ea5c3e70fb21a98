#pragma once

#include <QObject>
#include <QString>

// The embedded sounds as effects that stay loaded, played one at a time. Every call may
// wait on the audio layer (a millisecond or more with a sound server), so the program keeps
// its bank in a thread of its own; see SoundPlayer.
class SoundBank : public QObject
{
public:
    // Loads every embedded wave as an effect named after its resource ("START", "BUTTON").
    // Run in the thread that will play them.
    void load();
    // Stops every sound, then starts the named one (any letter case) from its beginning.
    // An unknown name does nothing.
    void play(const QString &name);
};
