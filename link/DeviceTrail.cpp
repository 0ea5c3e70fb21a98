/*
 * Records what a device path leads to at one moment: each symbolic link met on the way, identified
 * by lstat's device, inode and change time plus its text, then the node at the end, and whether
 * that end is a pseudo-terminal. mayReopen compares two such records, one taken when the port went
 * missing and one taken now.
 */
#include "DeviceTrail.h"

#include <QFile>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Links of links are followed this far, so that a loop of them ends.
constexpr int mostLinks = 8;

// The device numbers of pseudo-terminals' terminal ends (Unix 98 ptys), wherever their node is.
bool isPseudoTerminal(const struct stat &status)
{
    const unsigned int kind = major(status.st_rdev);
    return S_ISCHR(status.st_mode) && kind >= 136 && kind <= 143;
}

QByteArray linkText(const QByteArray &path)
{
    QByteArray text(4096, '\0');
    // readlink returns -1 on failure and writes no terminating NUL, so the buffer is cut to the
    // size it reports, or to nothing.
    const ssize_t size = ::readlink(path.constData(), text.data(), size_t(text.size()));
    text.resize(size > 0 ? size : 0);
    return text;
}

} // namespace

DeviceTrail DeviceTrail::of(const QString &devicePath)
{
    DeviceTrail trail;
    QByteArray path = QFile::encodeName(devicePath);
    // Steps 0 to mostLinks make at most nine lstat calls, so a chain of eight links can still
    // reach its end node.
    for (int step = 0; step <= mostLinks; ++step) {
        struct stat status = {};
        Node node;
        if (::lstat(path.constData(), &status) == 0) {
            node.exists = true;
            node.device = status.st_dev;
            node.inode = status.st_ino;
            node.changedNs = qint64(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec;
            node.special = status.st_rdev;
        }
        // A path that does not exist, or anything that is not a link, ends the trail; a missing
        // end keeps exists false.
        if (!node.exists || !S_ISLNK(status.st_mode)) {
            trail.m_end = node;
            trail.m_pseudoTerminal = node.exists && isPseudoTerminal(status);
            return trail;
        }
        node.target = linkText(path);
        trail.m_links.append(node);
        // A relative target is resolved from the link's own folder: "/dev/serial/p" pointing to
        // "../ttyUSB0" continues at "/dev/serial/../ttyUSB0".
        if (node.target.startsWith('/'))
            path = node.target;
        else
            path = path.left(path.lastIndexOf('/') + 1) + node.target;
    }
    return trail; // a loop of links leads to nothing
}

bool DeviceTrail::mayReopen(const DeviceTrail &before, const DeviceTrail &now)
{
    if (!now.m_pseudoTerminal)
        return true;
    // Node equality includes change times, so a link made anew with the same text still counts as
    // re-pointed.
    if (now.m_links != before.m_links)
        return true;
    return before.m_end.exists && before.m_end == now.m_end;
}
