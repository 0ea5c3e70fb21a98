#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Waits for a device to come to a path, at no cost while nothing changes: the system tells of
// changes in the folders that decide where the path leads (its own, or the nearest one that
// exists while it is missing, and for a link those of its target) and in the folder of the
// device's lock file. Present says a device is at the path: once it comes, then two seconds on
// and again at ever longer spans while it stays there and nothing changes, up to a minute, so
// that a device that is there but cannot be opened costs next to nothing; a change in the
// folders brings the spans back to two seconds.
class PortWatch : public QObject
{
    Q_OBJECT

public:
    explicit PortWatch(QObject *parent = nullptr);

    // A device already at the path is first told of two seconds on. lockFolder, unless empty,
    // is watched too: a device held by another program is let go there.
    void Start(const QString &devicePath, const QString &lockFolder);
    void Stop();

signals:
    void Present();

private:
    void watchFolders();
    void onFolderChanged();
    void onRetry();
    void retrySoon();

    QFileSystemWatcher m_folders;
    QTimer m_retry;
    QString m_path;
    QString m_lockFolder;
};
