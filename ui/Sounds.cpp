#include "Sounds.h"

#include "SoundBank.h"

#include <QSemaphore>

SoundPlayer::SoundPlayer() : m_bank(new SoundBank)
{
    m_audioThread.setObjectName(QStringLiteral("Quorvex audio"));
    m_bank->moveToThread(&m_audioThread);
    QObject::connect(m_bank, &QObject::destroyed, &m_audioThread, &QThread::quit,
                     Qt::DirectConnection);
    // Nothing may be posted to the thread before its event dispatcher exists, which it makes
    // only once running; hence the wait for it to start.
    QSemaphore running;
    const QMetaObject::Connection started =
        QObject::connect(&m_audioThread, &QThread::started, [&running] { running.release(); });
    m_audioThread.start();
    running.acquire();
    QObject::disconnect(started);
    QMetaObject::invokeMethod(m_bank, &SoundBank::load, Qt::QueuedConnection);
}

// The bank goes while the audio thread's loop still runs, because an audio output hands part of
// itself to deleteLater; the bank's end then quits the loop.
SoundPlayer::~SoundPlayer()
{
    m_bank->deleteLater();
    m_audioThread.wait();
}

void SoundPlayer::PlaySound(const QString &name)
{
    QMetaObject::invokeMethod(
        &m_handOver,
        [bank = m_bank, name] {
            QMetaObject::invokeMethod(
                bank, [bank, name] { bank->play(name); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}
