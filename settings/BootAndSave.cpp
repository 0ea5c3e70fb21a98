#include "BootAndSave.h"

#include "IntegerText.h"
#include "ProfileFile.h"
#include "ProgramFolder.h"

#include <QFileInfo>

namespace {

const QString section = QStringLiteral("setting");
const QString comKey = QStringLiteral("com");
const QString soundKey = QStringLiteral("sound");
const QString timeKey = QStringLiteral("time");
const QString typeKey = QStringLiteral("type");

const QString defaultCom = QStringLiteral("COM1");
constexpr qint32 defaultSound = 0;
constexpr qint32 defaultTime = 60;
constexpr qint32 defaultType = 2;

} // namespace

QString SettingsFilePath()
{
    return ProgramFolder() + QStringLiteral("/Quorvex.ini");
}

void LoadSettings(GameState &state, const QString &iniPath, SettingsForm &form)
{
    ProfileFile ini(iniPath);
    const QFileInfo file(iniPath);
    if (file.exists() && !file.isDir()) {
        state.ComPortName = ini.ReadString(section, comKey, defaultCom);
        state.SoundOn = ini.ReadInteger(section, soundKey, defaultSound);
        state.TimeLimit = ini.ReadInteger(section, timeKey, defaultTime);
        state.GameType = ini.ReadInteger(section, typeKey, defaultType);
    } else {
        // Each variable is set only once its key is saved, so a failed write leaves the
        // later ones at their start values.
        ini.WriteString(section, comKey, defaultCom);
        state.ComPortName = defaultCom;
        ini.WriteInteger(section, soundKey, defaultSound);
        state.SoundOn = defaultSound;
        ini.WriteInteger(section, timeKey, defaultTime);
        state.TimeLimit = defaultTime;
        ini.WriteInteger(section, typeKey, defaultType);
        state.GameType = defaultType;
    }
    form.clearPortBox();
    form.setPortBoxText(state.ComPortName);
}

void ApplySettings(GameState &state, const QString &iniPath, SettingsForm &form)
{
    ProfileFile ini(iniPath);
    form.closePort();
    ini.WriteInteger(section, soundKey, state.SoundOn);
    ini.WriteInteger(section, typeKey, state.GameType);
    ini.WriteString(section, comKey, form.portBoxText());
    ini.WriteInteger(section, timeKey, StrToInt(form.timeFieldText()));
    state.ComPortName = form.portBoxText();
    state.TimeLimit = StrToInt(form.timeFieldText());
    form.setPortName(state.ComPortName);
    form.openPort();
}
