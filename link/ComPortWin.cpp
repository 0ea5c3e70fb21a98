#include "ComPort.h"

#include "PortName.h"
#include "SerialReader.h"

#include <QMutexLocker>
#include <windows.h>
// winspool's SetPort would rename the port's own.
#undef SetPort

namespace {

QString noSuchPortText()
{
    return QStringLiteral("Попытка открыть несуществующий COM-порт");
}

QString setupFailureText()
{
    return QStringLiteral("Ошибка функции SetupComm");
}

QString openFailureText(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return noSuchPortText();
    // A serial port is opened by one program at a time; the next one is refused.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return QStringLiteral("Порт занят другой программой");
    default:
        return setupFailureText();
    }
}

// A device without modem lines (a pseudo-terminal behind Wine's port) refuses DTR and RTS as
// unsupported: it has nothing to assert or drop, so that is no failure.
bool setModemLine(HANDLE device, DWORD function)
{
    return EscapeCommFunction(device, function) || GetLastError() == ERROR_NOT_SUPPORTED;
}

bool setUpLine(HANDLE device)
{
    DCB line{};
    line.DCBlength = sizeof line;
    if (!GetCommState(device, &line))
        return false;
    line.BaudRate = CBR_2400;
    line.ByteSize = 8;
    line.Parity = NOPARITY;
    line.StopBits = ONESTOPBIT;
    line.fBinary = TRUE;
    line.fParity = FALSE;
    line.fOutxCtsFlow = FALSE;
    line.fOutxDsrFlow = FALSE;
    line.fDsrSensitivity = FALSE;
    line.fOutX = FALSE;
    line.fInX = FALSE;
    line.fNull = FALSE;
    line.fAbortOnError = FALSE;
    line.fDtrControl = DTR_CONTROL_ENABLE;
    line.fRtsControl = RTS_CONTROL_ENABLE;
    if (!SetCommState(device, &line))
        return false;
    // No timeouts: a read waits until it has all it asked for (SerialReader asks for one byte).
    COMMTIMEOUTS timeouts{};
    return SetCommTimeouts(device, &timeouts) && setModemLine(device, SETDTR) &&
           setModemLine(device, SETRTS);
}

} // namespace

ComPort::ComPort(QObject *parent) : QObject(parent), m_handle(INVALID_HANDLE_VALUE)
{
    connect(&m_watch, &PortWatch::Present, this, &ComPort::reopen);
}

ComPort::~ComPort()
{
    closeDevice();
}

void ComPort::Close()
{
    releaseLostDevice();
    setMissing(false);
    if (!Connected())
        return;

    if (!setModemLine(m_handle, CLRDTR) || !setModemLine(m_handle, CLRRTS))
        throw EComPort(QStringLiteral("Ошибка функции EscapeCommFunction"));
    if (!PurgeComm(m_handle, PURGE_RXCLEAR | PURGE_TXCLEAR))
        throw EComPort(QStringLiteral("Ошибка функции PurgeComm"));
    closeDevice();
}

int ComPort::Read(char *buffer, int count, qint64 *stamps)
{
    if (!Connected())
        return 0;
    const QMutexLocker locker(&m_queueLock);
    const qint64 taken = qMin(qint64(qMax(count, 0)), qint64(m_queue.size()));
    std::copy_n(m_queue.constData(), taken, buffer);
    m_queue.remove(0, taken);
    takeArrivals(taken, stamps);
    return int(taken);
}

bool ComPort::Connected() const
{
    return m_handle != INVALID_HANDLE_VALUE && !m_lost;
}

QString ComPort::openDevice()
{
    const QString devicePath = portDevicePath(m_name);
    if (devicePath.isEmpty())
        return noSuchPortText();
    const HANDLE device = CreateFileW(reinterpret_cast<const wchar_t *>(devicePath.utf16()),
                                      GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OVERLAPPED, nullptr);
    if (device == INVALID_HANDLE_VALUE)
        return openFailureText(GetLastError());
    // The receive queue starts empty: bytes the device sent while the port was closed
    // belong to no press of this opening.
    if (!SetupComm(device, 4096, 4096) || !PurgeComm(device, PURGE_RXCLEAR)) {
        CloseHandle(device);
        return setupFailureText();
    }
    if (!setUpLine(device)) {
        CloseHandle(device);
        return QStringLiteral("Ошибка функции SetCommState");
    }
    m_handle = device;
    const quint64 opening = ++m_opening;
    m_reader = std::make_unique<SerialReader>(
        device,
        [this](const char *bytes, qint64 count, qint64 stamp) { received(bytes, count, stamp); },
        [this, opening] { lost(opening); });
    return QString();
}

void ComPort::received(const char *bytes, qint64 count, qint64 stamp)
{
    {
        const QMutexLocker locker(&m_queueLock);
        m_queue.append(bytes, count);
        m_arrivals.push_back({stamp, count});
        m_fresh += count;
        if (m_notifying)
            return;
        m_notifying = true;
    }
    QMetaObject::invokeMethod(this, &ComPort::notifyArrival, Qt::QueuedConnection);
}

void ComPort::notifyArrival()
{
    // A handler may run an event loop of its own, during which more bytes come: they are
    // told of once it has returned.
    for (;;) {
        qint64 waiting = 0;
        {
            const QMutexLocker locker(&m_queueLock);
            if (m_fresh == 0 || m_queue.isEmpty() || !Connected()) {
                m_fresh = 0;
                m_notifying = false;
                return;
            }
            m_fresh = 0;
            waiting = m_queue.size();
        }
        emit RxChar(int(waiting));
    }
}

void ComPort::lost(quint64 opening)
{
    // The device is gone: an adapter pulled out, or the far end of Wine's pseudo-terminal
    // closed. The port counts as closed once the news reaches the port's thread.
    QMetaObject::invokeMethod(
        this,
        [this, opening] {
            if (opening != m_opening || !Connected())
                return;
            m_lost = true;
            giveUpLostDevice();
        },
        Qt::QueuedConnection);
}

void ComPort::forgetArrivals()
{
    const QMutexLocker locker(&m_queueLock);
    m_queue.clear();
    m_arrivals.clear();
    m_fresh = 0;
}

void ComPort::closeDevice()
{
    m_reader.reset();
    if (m_handle != INVALID_HANDLE_VALUE)
        CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    forgetArrivals();
}

void ComPort::setMissing(bool missing)
{
    if (missing && mayReopenByItself(m_name))
        m_watch.Start(portDevicePath(m_name), QString());
    else
        m_watch.Stop();
    if (missing == m_missing)
        return;
    m_missing = missing;
    emit MissingChanged(missing);
}

void ComPort::reopen()
{
    if (openDevice().isEmpty())
        setMissing(false);
}

void ComPort::releaseLostDevice()
{
    if (!m_lost)
        return;
    m_lost = false;
    closeDevice();
}
