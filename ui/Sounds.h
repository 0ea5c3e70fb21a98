#pragma once

#include <QString>
#include <QThread>

class SoundBank;

// Plays "start" or "button" and returns at once. The request is handed to an audio thread,
// because starting a sound can block for milliseconds, and a request is made in the middle
// of stopping the clock. It is handed over once the requesting thread has finished the event
// it is handling: waking the audio thread gives the system a moment to hand the processor to
// another program, which in the middle of a press holds up the clock by a time slice.
// One sound at a time: a request stops whatever is playing and starts its sound from the
// beginning. Nothing is reported; without an audio output the game simply runs silent.
class SoundPlayer
{
public:
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer &) = delete;
    SoundPlayer &operator=(const SoundPlayer &) = delete;

    // `name` is matched regardless of letter case; an unknown name does nothing.
    void PlaySound(const QString &name);

    // The bank playing the sounds in the audio thread, for inspection; touch it only through
    // queued calls.
    SoundBank *bank() const { return m_bank; }

private:
    // Lives in the requesting thread; requests wait in its event queue to be handed over.
    QObject m_handOver;
    QThread m_audioThread;
    SoundBank *m_bank;
};
