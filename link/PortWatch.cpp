/*
 * On Unix, QFileSystemWatcher watches the folders that decide where the path leads, plus the lock
 * folder. Every folder change recomputes that set before onChanged decides whether to tell of the
 * device.
 */
#include "PortWatch.h"

#include <QFileInfo>

namespace {

// Links of links are followed this far, so that a loop of them ends.
constexpr int mostLinks = 8;

// Each step adds the folder holding the path, climbing to the nearest folder that exists: a
// missing /dev/serial/by-id/x with no /dev/serial gives /dev. It then follows the link's target,
// if any.
QStringList foldersDeciding(QString path)
{
    QStringList folders;
    for (int link = 0; link <= mostLinks && !path.isEmpty(); ++link) {
        QString folder = QFileInfo(path).absolutePath();
        while (!QFileInfo(folder).isDir())
            folder = QFileInfo(folder).absolutePath();
        folders << folder;
        const QFileInfo entry(path);
        path = entry.isSymLink() ? entry.symLinkTarget() : QString();
    }
    return folders;
}

} // namespace

PortWatch::PortWatch(QObject *parent) : QObject(parent)
{
    connect(&m_folders, &QFileSystemWatcher::directoryChanged, this, &PortWatch::onFolderChanged);
    connect(&m_retry, &QTimer::timeout, this, &PortWatch::onRetry);
}

PortWatch::~PortWatch() = default;

void PortWatch::Start(const QString &devicePath, const QString &lockFolder)
{
    m_path = devicePath;
    m_lockFolder = lockFolder;
    watchFolders();
    restartRetries();
}

void PortWatch::Stop()
{
    m_path.clear();
    m_lockFolder.clear();
    m_retry.stop();
    const QStringList watched = m_folders.directories();
    if (!watched.isEmpty())
        m_folders.removePaths(watched);
}

void PortWatch::watchFolders()
{
    QStringList wanted = foldersDeciding(m_path);
    if (!m_lockFolder.isEmpty() && QFileInfo(m_lockFolder).isDir())
        wanted << m_lockFolder;
    // Only the difference from the current set is added or removed, so folders that stay wanted
    // are not watched anew.
    const QStringList watched = m_folders.directories();
    for (const QString &folder : watched) {
        if (!wanted.contains(folder))
            m_folders.removePath(folder);
    }
    for (const QString &folder : wanted) {
        if (!watched.contains(folder))
            m_folders.addPath(folder);
    }
}

void PortWatch::onFolderChanged()
{
    // A folder on the way may have come or gone, a link may point elsewhere now.
    watchFolders();
    onChanged();
}

bool PortWatch::devicePresent() const
{
    // QFileInfo::exists follows links, so a link whose target is missing counts as no device.
    return QFileInfo::exists(m_path);
}
