#include "BootAndSave.h"

#include "SettingKeys.h"
#include "storage/IntegerText.h"
#include "storage/ProfileFile.h"

#include <QFileInfo>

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
