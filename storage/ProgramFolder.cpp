/*
 * Finds the running executable's folder as a path Qt can open. On Linux it reads /proc/self/exe. A
 * folder whose bytes do not survive Qt's decoding is opened and named by its descriptor.
 * ReadablePath turns such a descriptor path back into the folder's name for display.
 */
#include "ProgramFolder.h"

#include "EIniFileException.h"

#include <QCoreApplication>
#include <QFile>

#ifdef Q_OS_LINUX
#include <climits>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

const QString descriptorFolder = QStringLiteral("/proc/self/fd/");

std::optional<QByteArray> linkText(const QByteArray &link)
{
    char text[PATH_MAX];
    // readlink adds no terminating zero, so only length bytes are used. A result that fills the
    // whole buffer may be cut off, so it counts as a failure.
    const ssize_t length = ::readlink(link.constData(), text, sizeof text);
    if (length < 0 || size_t(length) == sizeof text)
        return std::nullopt;
    return QByteArray(text, length);
}

} // namespace
#endif

QString ProgramFolder()
{
#ifdef Q_OS_LINUX
    const std::optional<QByteArray> executable = linkText("/proc/self/exe");
    const qsizetype slash = executable ? executable->lastIndexOf('/') : -1;
    if (slash < 0)
        throw EIniFileException(QStringLiteral("Unable to find the program's folder"));
    const QByteArray folder = executable->first(slash);
    const QString path = QFile::decodeName(folder);
    // The name is only safe to use when encoding the decoded name gives back the same bytes.
    if (QFile::encodeName(path) == folder)
        return path;
    // Qt names files by text, which this folder's name is not. Its descriptor, left open
    // while the program runs, gives it a name that is.
    const int fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw EIniFileException(QStringLiteral("Unable to open the program's folder %1").arg(path));
    return descriptorFolder + QString::number(fd);
#else
    return QCoreApplication::applicationDirPath();
#endif
}

QString ReadablePath(const QString &path)
{
#ifdef Q_OS_LINUX
    if (path.startsWith(descriptorFolder)) {
        // The descriptor part ends at the next slash. For /proc/self/fd/7/Quorvex.ini it reads
        // link 7 and appends /Quorvex.ini.
        const qsizetype end = path.indexOf(u'/', descriptorFolder.size());
        const QString descriptor = end < 0 ? path : path.first(end);
        if (const std::optional<QByteArray> folder = linkText(QFile::encodeName(descriptor)))
            return QFile::decodeName(*folder) + path.sliced(descriptor.size());
    }
#endif
    return path;
}
