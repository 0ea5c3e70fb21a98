#include "Sounds.h"

#include "SoundBank.h"

SoundPlayer::SoundPlayer() : m_bank(new SoundBank)
{
    m_audioThread.setObjectName(QStringLiteral("Quorvex audio"));
    m_bank->moveToThread(&m_audioThread);
    QObject::connect(&m_audioThread, &QThread::finished, m_bank, &QObject::deleteLater);
    m_audioThread.start();
    QMetaObject::invokeMethod(m_bank, &SoundBank::load, Qt::QueuedConnection);
}

SoundPlayer::~SoundPlayer()
{
    m_audioThread.quit();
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
