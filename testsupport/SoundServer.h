#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <vector>

// A PulseAudio server of its own, in a private runtime folder, with one null sink as its only
// output, and a recording of everything that reaches that sink. Point the program at it by
// setting PULSE_SERVER to address() before the program's audio starts. The server ends with
// this object, or by itself ten seconds after its last client.
class SoundServer
{
public:
    static constexpr int rate = 44100;
    static constexpr int channels = 2;

    SoundServer()
    {
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
        if (pulseaudio.isEmpty() || parec.isEmpty()) {
            m_whyNot = QStringLiteral("pulseaudio or parec is not installed "
                                      "(Debian: pulseaudio, pulseaudio-utils)");
            return;
        }
        if (!m_runtime.isValid()) {
            m_whyNot = QStringLiteral("no scratch folder");
            return;
        }
        // Started as a daemon, it returns once it is ready to take clients.
        QProcess server;
        server.setProcessEnvironment(environment());
        server.start(pulseaudio,
                     {"--daemonize=yes", "-n", "--exit-idle-time=10", "--disable-shm=yes",
                      QStringLiteral("--log-target=file:%1").arg(logPath()), "--log-level=debug",
                      QStringLiteral("--load=module-null-sink sink_name=quorvex rate=%1 "
                                     "channels=%2")
                          .arg(rate)
                          .arg(channels),
                      QStringLiteral("--load=module-native-protocol-unix socket=%1 "
                                     "auth-anonymous=1")
                          .arg(socket())});
        if (!server.waitForFinished(20000) || server.exitStatus() != QProcess::NormalExit ||
            server.exitCode() != 0) {
            QFile log(logPath());
            m_whyNot = QStringLiteral("pulseaudio did not start: ") +
                       QString::fromLocal8Bit(server.readAllStandardError()).trimmed() +
                       (log.open(QIODevice::ReadOnly)
                            ? QString::fromLocal8Bit(log.readAll().right(2000)).trimmed()
                            : QString());
            return;
        }
        m_running = true;
        m_clock.start();

        m_recorder.setProcessEnvironment(environment());
        QObject::connect(&m_recorder, &QProcess::readyReadStandardOutput, [this] { take(); });
        m_recorder.start(parec,
                         {"--device=quorvex.monitor", "--raw", "--format=s16le",
                          QStringLiteral("--rate=%1").arg(rate),
                          QStringLiteral("--channels=%1").arg(channels), "--latency-msec=5"});
        if (!m_recorder.waitForStarted()) {
            m_whyNot = QStringLiteral("parec did not start");
            m_running = false;
        }
    }

    ~SoundServer()
    {
        m_recorder.kill();
        m_recorder.waitForFinished();
        if (m_running) {
            QProcess stop;
            stop.setProcessEnvironment(environment());
            stop.start(QStandardPaths::findExecutable(QStringLiteral("pulseaudio")), {"--kill"});
            stop.waitForFinished();
        }
    }

    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;

    bool isRunning() const { return m_running; }
    QString whyNot() const { return m_whyNot; }
    QByteArray address() const { return "unix:" + QFile::encodeName(socket()); }

    // Nanoseconds on the clock that stamps the recording's arrivals.
    qint64 now() const { return m_clock.nsecsElapsed(); }

    // What the sink has played, interleaved left and right, since the recording began.
    const std::vector<qint16> &samples() const { return m_samples; }
    qint64 frames() const { return qint64(m_samples.size()) / channels; }
    // When (now()) the sink played the frame, at the latest. The sink plays in real time, one
    // frame after the other, so its frames keep a fixed offset from this clock; each arrival
    // bounds that offset, as nothing arrives before it is played. The bound from the arrival
    // that came soonest holds for every frame, however late the recording was read at times.
    qint64 played(qint64 frame) const { return m_start + frame * 1'000'000'000 / rate; }
    // The frame the sink played at `time` (now()'s clock), at the earliest.
    qint64 frameAt(qint64 time) const
    {
        return std::max<qint64>(0, (time - m_start) * rate / 1'000'000'000);
    }

    // How often so far a client's playback ran dry: at the end of what it sent, or in the
    // middle, when its samples came later than the sink played them, so that the sink played
    // silence in their place. On a machine so busy that the client or the server waits for the
    // processor longer than the stream holds ahead, the recording has a gap the client did not
    // send.
    int underruns() const
    {
        QFile log(logPath());
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count("Implicit underrun")) : 0;
    }

    // The first frame from `from` on with a sample further than `level` from zero; -1 if none.
    qint64 firstLoud(qint64 from, int level) const
    {
        for (qint64 i = channels * from; i < qint64(m_samples.size()); ++i) {
            if (std::abs(m_samples[size_t(i)]) > level)
                return i / channels;
        }
        return -1;
    }

private:
    QString socket() const { return m_runtime.filePath(QStringLiteral("native")); }
    QString logPath() const { return m_runtime.filePath(QStringLiteral("log")); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("HOME"), m_runtime.path());
        env.insert(QStringLiteral("PULSE_SERVER"), QString::fromLatin1(address()));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        return env;
    }

    void take()
    {
        m_pending += m_recorder.readAllStandardOutput();
        const qsizetype whole = m_pending.size() / qsizetype(sizeof(qint16) * channels) *
                                qsizetype(sizeof(qint16) * channels);
        const auto *data = reinterpret_cast<const qint16 *>(m_pending.constData());
        m_samples.insert(m_samples.end(), data, data + whole / qsizetype(sizeof(qint16)));
        m_pending.remove(0, whole);
        const qint64 start = now() - frames() * 1'000'000'000 / rate;
        m_start = m_arrived ? std::min(m_start, start) : start;
        m_arrived = true;
    }

    QTemporaryDir m_runtime;
    bool m_running = false;
    QString m_whyNot;
    QElapsedTimer m_clock;
    QProcess m_recorder;
    QByteArray m_pending;
    std::vector<qint16> m_samples;
    bool m_arrived = false;
    qint64 m_start = 0; // on now()'s clock, when the sink played the recording's first frame
};
