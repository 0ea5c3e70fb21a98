#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#ifndef Q_OS_WIN
#include <QAudioFormat>
#include <QHash>

class QAudioSink;
class QBuffer;
#endif

// The embedded sounds, played one at a time through an audio output of the bank's own. Every
// call may wait on the audio layer (a millisecond or more with a sound server), so the
// program keeps its bank in a thread of its own; see SoundPlayer. On Windows the sounds are
// WAVE resources of the executable, played by PlaySoundW (SoundBankWin.cpp).
class SoundBank : public QObject
{
public:
    ~SoundBank() override;

    // Reads every embedded wave, named after its resource ("START", "BUTTON"). Run in the
    // thread that will play them.
    void load();
    // Stops the sound playing, then starts the named one (any letter case) from its
    // beginning. An unknown name does nothing.
    void play(const QString &name);

    // The sounds loaded, and the one started last (empty before any).
    QStringList names() const;
    QString current() const { return m_current; }

private:
    QString m_current;
#ifdef Q_OS_WIN
    QStringList m_names;
#else
    struct Sound
    {
        QAudioFormat format;
        QByteArray samples;
    };

    QHash<QString, Sound> m_sounds;
    // The output of the sound started last, and the samples it reads.
    QAudioSink *m_output = nullptr;
    QBuffer *m_source = nullptr;
#endif
};
