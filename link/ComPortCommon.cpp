// The part of ComPort that is the same on every system; the device itself is ComPort.cpp's on
// Unix and ComPortWin.cpp's on Windows.
#include "ComPort.h"

void ComPort::Open()
{
    releaseLostDevice();
    if (Connected())
        return;
    const QString failure = openDevice();
    setMissing(!failure.isEmpty());
    if (!failure.isEmpty())
        throw EComPort(failure);
}

bool ComPort::Missing() const
{
    return m_missing;
}

QString ComPort::Port() const
{
    return m_name;
}

void ComPort::SetPort(const QString &name)
{
    if (Connected())
        throw EComPort(QStringLiteral("Нельзя менять свойство, пока порт открыт"));
    m_name = name;
}

void ComPort::giveUpLostDevice()
{
    // Open or Close may have come first and dealt with the device.
    if (!m_lost)
        return;
    releaseLostDevice();
    setMissing(true);
}

void ComPort::takeArrivals(qint64 count, qint64 *stamps)
{
    for (qint64 i = 0; i < count; ++i) {
        Q_ASSERT(!m_arrivals.empty());
        if (stamps)
            stamps[i] = m_arrivals.front().stamp;
        if (--m_arrivals.front().count == 0)
            m_arrivals.pop_front();
    }
}
