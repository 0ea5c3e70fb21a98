#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Waits for a device to come to a path, at no cost while nothing changes: the system tells of
// changes in the folders that decide where the path leads (its own, or the nearest one that
// exists while it is missing, and for a link those of its target). Present says a device is
// at the path: once it comes, and every two seconds while it stays there.
class PortWatch : public QObject
{
    Q_OBJECT

public:
    explicit PortWatch(QObject *parent = nullptr);

    // A device already at the path is first told of two seconds on.
    void Start(const QString &devicePath);
    void Stop();

signals:
    void Present();

private:
    void watchFolders();
    void onFolderChanged();
    void onRetry();

    QFileSystemWatcher m_folders;
    QTimer m_retry;
    QString m_path;
};
