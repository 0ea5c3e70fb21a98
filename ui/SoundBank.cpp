#include "SoundBank.h"

#include <QAudioSink>
#include <QBuffer>
#include <QDir>
#include <QtEndian>

namespace {

// The format and samples of a PCM wave file; no samples when it is not one.
std::pair<QAudioFormat, QByteArray> readWave(const QByteArray &file)
{
    QAudioFormat format;
    QByteArray samples;
    if (!file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return {};
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const QByteArray id = file.mid(at, 4);
        const auto size = qsizetype(qFromLittleEndian<quint32>(file.constData() + at + 4));
        const char *chunk = file.constData() + at + 8;
        if (id == "fmt " && size >= 16 && qFromLittleEndian<quint16>(chunk) == 1 &&
            qFromLittleEndian<quint16>(chunk + 14) == 16) {
            format.setChannelCount(qFromLittleEndian<quint16>(chunk + 2));
            format.setSampleRate(int(qFromLittleEndian<quint32>(chunk + 4)));
            format.setSampleFormat(QAudioFormat::Int16);
        } else if (id == "data") {
            samples = file.mid(at + 8, size);
        }
        at += 8 + size + (size & 1);
    }
    if (!format.isValid())
        return {};
    return {format, samples};
}

} // namespace

// The output goes first: it may still read its samples as it stops.
SoundBank::~SoundBank()
{
    delete m_output;
}

QStringList SoundBank::names() const
{
    return m_sounds.keys();
}

void SoundBank::load()
{
    const QFileInfoList files = QDir(QStringLiteral(":/sounds")).entryInfoList(QDir::Files);
    for (const QFileInfo &file : files) {
        QFile wave(file.filePath());
        if (!wave.open(QIODevice::ReadOnly))
            continue;
        const auto [format, samples] = readWave(wave.readAll());
        if (!samples.isEmpty())
            m_sounds.insert(file.baseName(), {format, samples});
    }
}

// Each sound gets an output of its own, made as it starts, so that it goes to the system's
// output device of the moment. The output stays open once it has handed over the last
// samples: closing it would drop what the sound server still holds, the sound's last tenth
// of a second or so. Without a sound server the output fails to open, and the game runs
// silent.
void SoundBank::play(const QString &name)
{
    const auto sound = m_sounds.constFind(name.toUpper());
    if (sound == m_sounds.constEnd())
        return;
    // Stops the sound playing at once, with whatever of it the sound server still holds.
    delete m_output;
    delete m_source;
    m_source = new QBuffer(this);
    m_source->setData(sound->samples);
    m_source->open(QIODevice::ReadOnly);
    m_output = new QAudioSink(sound->format, this);
    m_output->start(m_source);
    m_current = sound.key();
}
