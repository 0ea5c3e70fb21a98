#pragma once

#include <QString>

// The device file behind a port name as the user types it: "COMn" is the n-th serial port
// (/dev/ttyS(n-1)), a name starting with '/' is a device path, anything else is taken under
// /dev. On Windows a name is the port's own, in the device namespace ("\\.\COM5"). A name the
// system cannot take gives an empty path, as an empty name does: there is no such device. Refused
// are control characters (a NUL would end the path early, so the serial port's lock file would be
// made under a shorter name that it can never remove) and paths too long for the lock file's name.
QString portDevicePath(const QString &portName);

// Whether the link may open the port again by itself when a device of its name is back: not
// for a refused name, nor for a pseudo-terminal's (/dev/pts/N), whose numbers other programs
// are given again at once.
bool mayReopenByItself(const QString &portName);
