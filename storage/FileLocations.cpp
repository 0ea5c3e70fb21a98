#include "FileLocations.h"

#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString settingsFileName = QStringLiteral("/Quorvex.ini");

#ifdef Q_OS_WIN
// Whether a new file can be made in the folder, found by making one: Qt's isWritable reads the
// file attributes only, and a folder such as C:\Program Files that they allow may still refuse
// its users by its access list. Saves replace the settings file by a new one beside it, so
// that is what they need.
bool canCreateFileIn(const QString &folder)
{
    QFile probe(folder +
                QStringLiteral("/Quorvex-%1.probe").arg(QCoreApplication::applicationPid()));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}
#endif

} // namespace

QString SettingsFilePath()
{
    // A copy that can keep its settings beside itself does so, as a portable copy on a stick
    // must; an installed one, whose folder its users may not write, keeps them in the user's
    // configuration folder instead of failing at every start.
    const QString folder = ProgramFolder();
    const QString beside = folder + settingsFileName;
#ifdef Q_OS_WIN
    if (canCreateFileIn(folder))
        return beside;
#else
    if (QFileInfo::exists(beside) || QFileInfo(folder).isWritable())
        return beside;
#endif
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(userFolder);
    return userFolder + settingsFileName;
}

QString GameFilesFolder()
{
#ifdef Q_OS_WIN
    return QFileInfo(SettingsFilePath()).absolutePath();
#else
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
#endif
}
