#pragma once

#include <QStringList>

// Replaces the entries of items with the names of the serial ports present, as the user
// types them (ttyS0, ttyUSB0; COM3 on Windows), sorted by sortPortNames.
void ListSerialPorts(QStringList &items);

// Sorts port names as text in the user's locale, ignoring letter case; digits are compared
// one by one, so COM10 comes before COM2. On Windows, whose ports are all COMn, numbers are
// compared by value: COM2 before COM10.
void sortPortNames(QStringList &names);
