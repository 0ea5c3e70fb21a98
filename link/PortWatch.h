#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#ifdef Q_OS_WIN
#include <memory>
class DeviceChanges;
#else
#include <QFileSystemWatcher>
#endif

// Waits for a device to come to a path, at no cost while nothing changes: the system tells of
// changes in the folders that decide where the path leads (its own, or the nearest one that
// exists while it is missing, and for a link those of its target) and in the folder of the
// device's lock file. Present says a device is at the path: once it comes, then two seconds on
// and again at ever longer spans while it stays there and nothing changes, up to a minute, so
// that a device that is there but cannot be opened costs next to nothing; a change in the
// folders brings the spans back to two seconds.
// On Windows a port is no file: the watch looks for the port's name again each time the
// system tells the program's windows of a device come or gone (PortWatchWin.cpp), which
// brings the spans back to two seconds; there is no lock folder.
class PortWatch : public QObject
{
    Q_OBJECT

public:
    explicit PortWatch(QObject *parent = nullptr);
    ~PortWatch() override;

    // A device already at the path is first told of two seconds on. lockFolder, unless empty,
    // is watched too: a device held by another program is let go there.
    void Start(const QString &devicePath, const QString &lockFolder);
    void Stop();

signals:
    void Present();

private:
    bool devicePresent() const;
    // From the shortest span, when a device is at the path.
    void restartRetries();
    void onChanged();
    void onRetry();
#ifdef Q_OS_WIN
    std::unique_ptr<DeviceChanges> m_changes;
#else
    void watchFolders();
    void onFolderChanged();

    QFileSystemWatcher m_folders;
#endif
    QTimer m_retry;
    QString m_path;
    QString m_lockFolder;
};
