#include "BootAndSave.h"

#include "IntegerText.h"
#include "ProfileFile.h"
#include "ProgramFolder.h"
#include "SettingKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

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
    const QString beside = folder + QStringLiteral("/Quorvex.ini");
#ifdef Q_OS_WIN
    if (canCreateFileIn(folder))
        return beside;
#else
    if (QFileInfo::exists(beside) || QFileInfo(folder).isWritable())
        return beside;
#endif
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(userFolder);
    return userFolder + QStringLiteral("/Quorvex.ini");
}

QString GameFilesFolder()
{
#ifdef Q_OS_WIN
    return QFileInfo(SettingsFilePath()).absolutePath();
#else
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
#endif
}

void LoadSettings(GameState &state, const QString &iniPath, SettingsForm &form)
{
    ProfileFile ini(iniPath);
    const QFileInfo file(iniPath);
    const bool readable = file.exists() && !file.isDir();
    if (readable) {
        state.*comSetting.variable =
            ini.ReadString(settingSection, comSetting.key, comSetting.defaultValue);
        for (const auto *setting : integerSettings)
            state.*setting->variable =
                ini.ReadInteger(settingSection, setting->key, setting->defaultValue);
    } else {
        // The defaults are in effect whether or not they can be saved: a file that can be
        // neither read nor made must not leave the window without settings.
        state.*comSetting.variable = comSetting.defaultValue;
        for (const auto *setting : integerSettings)
            state.*setting->variable = setting->defaultValue;
    }
    form.clearPortBox();
    form.setPortBoxText(state.ComPortName);
    if (!readable) {
        ini.WriteString(settingSection, comSetting.key, comSetting.defaultValue);
        for (const auto *setting : integerSettings)
            ini.WriteInteger(settingSection, setting->key, setting->defaultValue);
    }
}

void ApplySettings(GameState &state, const QString &iniPath, SettingsForm &form)
{
    // A time that is no whole number is refused before anything is closed or written: a typo
    // must never leave the console disconnected.
    const qint32 timeLimit = StrToInt(form.timeFieldText());
    const QString portName = form.portBoxText();
    form.closePort();

    // A file that cannot be written keeps the settings from the next start only; for this run
    // they take effect all the same and the console is opened again.
    std::optional<EIniFileException> writeFailure;
    try {
        ProfileFile ini(iniPath);
        ini.WriteInteger(settingSection, soundSetting.key, state.SoundOn);
        ini.WriteInteger(settingSection, typeSetting.key, state.GameType);
        ini.WriteString(settingSection, comSetting.key, portName);
        ini.WriteInteger(settingSection, timeSetting.key, timeLimit);
    } catch (const EIniFileException &error) {
        writeFailure = error;
    }
    state.ComPortName = portName;
    state.TimeLimit = timeLimit;
    form.setPortName(state.ComPortName);
    OpenPortAfterSettings(form, writeFailure);
}

void OpenPortAfterSettings(SettingsForm &form,
                           const std::optional<EIniFileException> &settingsFailure)
{
    try {
        form.openPort();
    } catch (const AppError &openFailure) {
        if (!settingsFailure)
            throw;
        throw AppError(settingsFailure->message() + u'\n' + openFailure.message());
    }
    if (settingsFailure)
        throw *settingsFailure;
}
