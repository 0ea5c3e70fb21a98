/*
 * Takes the port names from Qt's QSerialPortInfo and orders them with a collator that ignores
 * case; the stable sort keeps names it finds equal in their listed order.
 */
#include "PortList.h"

#include <QCollator>
#include <QSerialPortInfo>
#include <algorithm>

void ListSerialPorts(QStringList &items)
{
    QStringList names;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports)
        names.append(port.portName());
    sortPortNames(names);
    items = names;
}

void sortPortNames(QStringList &names)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    std::stable_sort(names.begin(), names.end(), collator);
}
