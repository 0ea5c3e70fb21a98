/*
 * On Linux, reads the port's serial settings and sets the low-latency flag; when the read fails,
 * the port is left untouched.
 */
#include "LowLatency.h"

#include <QSerialPort>

#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

void requestLowLatency(QSerialPort &port)
{
#ifdef Q_OS_LINUX
    serial_struct serial{};
    if (::ioctl(port.handle(), TIOCGSERIAL, &serial) == -1)
        return;
    serial.flags |= ASYNC_LOW_LATENCY;
    ::ioctl(port.handle(), TIOCSSERIAL, &serial);
#else
    Q_UNUSED(port);
#endif
}
