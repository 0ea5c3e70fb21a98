#include "PortLock.h"

#include <QFileInfo>
#include <QLockFile>
#include <QStringList>
#include <QSysInfo>
#include <cerrno>
#include <csignal>

QString portLockFilePath(const QString &devicePath)
{
    static const QStringList folders = {
        QStringLiteral("/var/lock"),
        QStringLiteral("/etc/locks"),
        QStringLiteral("/var/spool/locks"),
        QStringLiteral("/var/spool/uucp"),
        QStringLiteral("/tmp"),
        QStringLiteral("/var/tmp"),
        QStringLiteral("/var/lock/lockdev"),
        QStringLiteral("/run/lock"),
    };
    QString name = devicePath;
    if (name.startsWith(QStringLiteral("/dev/")))
        name.remove(0, 5);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (const QString &folder : folders) {
        const QString path = folder + QStringLiteral("/LCK..") + name;
        const QFileInfo info(folder);
        if (info.isReadable() && (QFileInfo::exists(path) || info.isWritable()))
            return path;
    }
    return QString();
}

QString staleLockFilePath(const QString &devicePath)
{
    const QString path = portLockFilePath(devicePath);
    qint64 pid = 0;
    QString hostName;
    QString application;
    if (path.isEmpty() || !QLockFile(path).getLockInfo(&pid, &hostName, &application))
        return QString();
    // Whether a process of another machine runs cannot be told from here. A lock that names
    // no machine (the pid alone, in ten columns, as minicom and lockdev write it) is this one's.
    if (!hostName.isEmpty() && hostName != QSysInfo::machineHostName())
        return QString();
    // A process of another user cannot be signalled, but it is running.
    const bool running = ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
    return running ? QString() : path;
}
