#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What a port's name leads to at one moment: the links on the way, each as itself (a link
// made anew is another link, even with the same text), and the node at the end. A
// pseudo-terminal's number goes to the next terminal opened anywhere as soon as it is free, so
// a name that leads to one may be opened again by itself only when someone pointed the name
// anew, or when the very terminal it had is still there (a terminal that was held by another
// program and is let go).
class DeviceTrail
{
public:
    // The trail of the device path as it is now.
    static DeviceTrail of(const QString &devicePath);

    // Whether a port that was missing with trail before may open what the name leads to now
    // by itself.
    static bool mayReopen(const DeviceTrail &before, const DeviceTrail &now);

private:
    struct Node
    {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 changedNs = 0;
        quint64 special = 0; // the device number of a device node
        QByteArray target;   // a link's text
        bool operator==(const Node &) const = default;
    };

    QList<Node> m_links;
    Node m_end;
    bool m_pseudoTerminal = false;
};
