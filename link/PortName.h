#pragma once

#include <QString>

// The device file behind a port name as the user types it: "COMn" is the n-th serial port
// (/dev/ttyS(n-1)), a name starting with '/' is a device path, anything else is taken under
// /dev. An empty name gives an empty path: there is no such device.
QString portDevicePath(const QString &portName);
