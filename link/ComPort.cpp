#include "ComPort.h"

#include "DeviceTrail.h"
#include "LowLatency.h"
#include "PortLock.h"
#include "PortName.h"
#include "base/MonotonicClock.h"

#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString noSuchPortText()
{
    return QStringLiteral("Попытка открыть несуществующий COM-порт");
}

QString setupFailureText()
{
    return QStringLiteral("Ошибка функции SetupComm");
}

// A device without modem lines (a pseudo-terminal) refuses DTR and RTS as an unsupported
// operation: it has nothing to assert or drop, so that is no failure.
bool setModemLine(QSerialPort &port, bool (QSerialPort::*setLine)(bool), bool on)
{
    if ((port.*setLine)(on))
        return true;
    const bool noModemLines = port.error() == QSerialPort::UnsupportedOperationError;
    port.clearError();
    return noModemLines;
}

// A device of a group that may use it is opened by joining that group (dialout, as a rule);
// the new group counts from the next login on.
QString noAccessText(const QFileInfo &device)
{
    const QString path =
        device.canonicalFilePath().isEmpty() ? device.filePath() : device.canonicalFilePath();
    const QFileDevice::Permissions groupUse = QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    if ((device.permissions() & groupUse) != groupUse || device.group().isEmpty() ||
        device.groupId() == 0)
        return QStringLiteral("Нет доступа к порту %1: открыть его может только владелец (%2)")
            .arg(path, device.owner());
    return QStringLiteral("Нет доступа к порту %1: им пользуется группа %2. Добавьте "
                          "пользователя в эту группу (sudo usermod -aG %2 %3) и войдите в "
                          "систему заново")
        .arg(path, device.group(), qEnvironmentVariable("USER", QStringLiteral("$USER")));
}

QString openFailureText(QSerialPort::SerialPortError error, const QString &devicePath)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return noSuchPortText();
    case QSerialPort::PermissionError: {
        // Qt reports a port locked by another program and a device this user may not use
        // alike; only a device we could use is a locked one. A lock that outlived its program
        // and that Qt could not remove is no busy port: the host can put it right.
        const QFileInfo device(devicePath);
        if (::faccessat(AT_FDCWD, QFile::encodeName(devicePath).constData(), R_OK | W_OK,
                        AT_EACCESS) != 0)
            return noAccessText(device);
        const QString staleLock = staleLockFilePath(devicePath);
        if (!staleLock.isEmpty())
            return QStringLiteral("Порт заблокирован файлом %1, оставшимся от завершенной "
                                  "программы; удалите этот файл")
                .arg(staleLock);
        return QStringLiteral("Порт занят другой программой");
    }
    default:
        return setupFailureText();
    }
}

} // namespace

ComPort::ComPort(QObject *parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &ComPort::notifyArrival);
    connect(&m_port, &QSerialPort::errorOccurred, this, &ComPort::onError);
    connect(&m_watch, &PortWatch::Present, this, &ComPort::reopen);
}

ComPort::~ComPort() = default;

void ComPort::Close()
{
    releaseLostDevice();
    setMissing(false);
    if (!Connected())
        return;

    if (!setModemLine(m_port, &QSerialPort::setDataTerminalReady, false) ||
        !setModemLine(m_port, &QSerialPort::setRequestToSend, false))
        throw EComPort(QStringLiteral("Ошибка функции EscapeCommFunction"));
    if (!m_port.clear())
        throw EComPort(QStringLiteral("Ошибка функции PurgeComm"));
    m_port.close();
    forgetArrivals();
}

int ComPort::Read(char *buffer, int count, qint64 *stamps)
{
    if (!Connected())
        return 0;
    // Bytes that came while a handler ran an event loop of its own are not told of yet; they
    // are here by now.
    stampArrivals();
    const qint64 taken = m_port.read(buffer, qMax(count, 0));
    if (taken < 0)
        throw EComPort(QStringLiteral("Ошибка чтения из порта"));
    m_taken += taken;
    m_stamped -= taken;
    takeArrivals(taken, stamps);
    return int(taken);
}

bool ComPort::Connected() const
{
    return m_port.isOpen() && !m_lost;
}

QString ComPort::openDevice()
{
    const QString devicePath = portDevicePath(m_name);
    if (devicePath.isEmpty())
        return noSuchPortText();
    m_port.setPortName(devicePath);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QString text = openFailureText(m_port.error(), devicePath);
        m_port.clearError();
        return text;
    }
    // The receive queue starts empty: bytes the device sent while the port was closed
    // belong to no press of this opening.
    const bool cleared = m_port.clear(QSerialPort::Input);
    forgetArrivals();
    if (!cleared) {
        m_port.close();
        return setupFailureText();
    }
    if (!setUpLine()) {
        m_port.close();
        return QStringLiteral("Ошибка функции SetCommState");
    }
    requestLowLatency(m_port);
    return QString();
}

bool ComPort::setUpLine()
{
    return m_port.setBaudRate(QSerialPort::Baud2400) && m_port.setDataBits(QSerialPort::Data8) &&
           m_port.setParity(QSerialPort::NoParity) && m_port.setStopBits(QSerialPort::OneStop) &&
           m_port.setFlowControl(QSerialPort::NoFlowControl) &&
           setModemLine(m_port, &QSerialPort::setDataTerminalReady, true) &&
           setModemLine(m_port, &QSerialPort::setRequestToSend, true);
}

void ComPort::notifyArrival()
{
    // Qt says nothing of bytes that arrive while a handler runs an event loop of its own;
    // they are told of once the handler has returned.
    bool arrived = true;
    while (arrived && Connected() && m_port.bytesAvailable() > 0) {
        stampArrivals();
        const qint64 waiting = m_port.bytesAvailable();
        m_taken = 0;
        emit RxChar(int(waiting));
        arrived = m_port.bytesAvailable() > waiting - m_taken;
    }
}

void ComPort::stampArrivals()
{
    const qint64 now = MonotonicNs();
    const qint64 fresh = m_port.bytesAvailable() - m_stamped;
    if (fresh <= 0)
        return;
    m_arrivals.push_back({now, fresh});
    m_stamped += fresh;
}

void ComPort::forgetArrivals()
{
    m_arrivals.clear();
    m_stamped = 0;
}

void ComPort::onError(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    if (!Connected())
        return;
    // The device is gone: an adapter pulled out, or the far end of a pseudo-terminal closed.
    // Qt would report it again on every turn of the event loop without end, so the port
    // counts as closed at once and lets the device go once Qt has left its read handler.
    m_lost = true;
    QMetaObject::invokeMethod(this, &ComPort::giveUpLostDevice, Qt::QueuedConnection);
}

void ComPort::setMissing(bool missing)
{
    if (missing && mayReopenByItself(m_name)) {
        const QString devicePath = portDevicePath(m_name);
        m_trail = DeviceTrail::of(devicePath);
        const QString lockFile = portLockFilePath(devicePath);
        m_watch.Start(devicePath, lockFile.isEmpty() ? QString() : QFileInfo(lockFile).path());
    } else {
        m_watch.Stop();
    }
    if (missing == m_missing)
        return;
    m_missing = missing;
    emit MissingChanged(missing);
}

void ComPort::reopen()
{
    // Another program's terminal at the number the console's had is not the console.
    const DeviceTrail now = DeviceTrail::of(portDevicePath(m_name));
    if (!DeviceTrail::mayReopen(m_trail, now))
        return;
    m_trail = now;
    if (openDevice().isEmpty())
        setMissing(false);
}

void ComPort::releaseLostDevice()
{
    if (!m_lost)
        return;
    m_lost = false;
    m_port.close();
    forgetArrivals();
}
