/*
 * Reads and writes the settings file's sections beyond the console. Each call opens its own
 * ProfileFile, and each value falls back to its Setting's default. Flags pass through readFlag and
 * writeFlag as 1 or 0. Values are checked before they are taken: colours by isColour, and the
 * answer time and phone port by their ranges.
 */
#include "ExtraSettings.h"

#include "storage/ProfileFile.h"

#include <QRegularExpression>

namespace {

// True only when the whole text is # and six hex digits in either case: "#1a2B3c" passes, while
// "#12345" and "1a2b3c" do not.
bool isColour(const QString &text)
{
    static const QRegularExpression colour(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return colour.match(text).hasMatch();
}

template <typename Record>
void readFlag(const ProfileFile &ini, const QString &section, const Setting<Record, bool> &setting,
              Record &record)
{
    // Only a stored 1 counts as on, so "2" reads as off. A missing key or text that is no integer
    // gives the Setting's default, passed as 1 or 0.
    record.*setting.variable =
        ini.ReadInteger(section, setting.key, setting.defaultValue ? 1 : 0) == 1;
}

template <typename Record>
void writeFlag(ProfileFile &ini, const QString &section, const Setting<Record, bool> &setting,
               const Record &record)
{
    ini.WriteInteger(section, setting.key, record.*setting.variable ? 1 : 0);
}

} // namespace

Teams LoadTeams(const QString &iniPath)
{
    const ProfileFile ini(iniPath);
    Teams teams;
    for (int team = 1; team <= TeamCount; ++team) {
        // The key is the stem followed by the team number, so team 3's colour is read from
        // "color3".
        const auto read = [&](const Setting<Team, QString> &setting) {
            return ini.ReadString(teamsSection, setting.key + QString::number(team),
                                  setting.defaultValue);
        };
        teams.setName(team, read(teamNameSetting));
        const QString colour = read(teamColourSetting);
        // A colour not of the form #RRGGBB is ignored, and the team keeps the colour the fresh
        // Teams gave it.
        if (isColour(colour))
            teams[team].*teamColourSetting.variable = colour;
    }
    return teams;
}

void SaveTeams(const QString &iniPath, const Teams &teams)
{
    ProfileFile ini(iniPath);
    const auto write = [&](const Setting<Team, QString> &setting, int team, const QString &value) {
        ini.WriteString(teamsSection, setting.key + QString::number(team), value);
    };
    // All names are written before any colour. Each write rewrites the file, so a failure raises
    // at that key and leaves the keys before it written.
    for (int team = 1; team <= TeamCount; ++team)
        write(teamNameSetting, team, teams[team].named ? teams[team].name : QString());
    for (int team = 1; team <= TeamCount; ++team)
        write(teamColourSetting, team, teams[team].*teamColourSetting.variable);
}

AudiencePlace LoadAudiencePlace(const QString &iniPath)
{
    const ProfileFile ini(iniPath);
    AudiencePlace place;
    readFlag(ini, audienceSection, audienceOpenSetting, place);
    place.*audienceScreenSetting.variable = ini.ReadString(
        audienceSection, audienceScreenSetting.key, audienceScreenSetting.defaultValue);
    return place;
}

void SaveAudiencePlace(const QString &iniPath, const AudiencePlace &place)
{
    ProfileFile ini(iniPath);
    writeFlag(ini, audienceSection, audienceOpenSetting, place);
    ini.WriteString(audienceSection, audienceScreenSetting.key,
                    place.*audienceScreenSetting.variable);
}

bool LoadRecording(const QString &iniPath)
{
    RecordChoice choice;
    // The temporary ProfileFile lives until readFlag returns, so binding it to the const reference
    // is enough.
    readFlag(ProfileFile(iniPath), recordSection, recordOnSetting, choice);
    return choice.on;
}

void SaveRecording(const QString &iniPath, bool on)
{
    ProfileFile ini(iniPath);
    writeFlag(ini, recordSection, recordOnSetting, RecordChoice{on});
}

qint32 LoadAnswerTime(const QString &iniPath)
{
    AnswerTime answer;
    answer.*answerTimeSetting.variable = ProfileFile(iniPath).ReadInteger(
        answerSection, answerTimeSetting.key, answerTimeSetting.defaultValue);
    const qint32 seconds = answer.*answerTimeSetting.variable;
    // Values out of range turn the clock off: 600 stays 600, but 601, 0 or a negative number gives
    // 0.
    return seconds >= 1 && seconds <= longestAnswerTime ? seconds : 0;
}

ClickerKeys LoadClickerKeys(const QString &iniPath)
{
    const ProfileFile ini(iniPath);
    ClickerKeys keys;
    for (const Setting<ClickerKeys, QString> *setting : keySettings)
        keys.*setting->variable = ini.ReadString(keysSection, setting->key, setting->defaultValue);
    return keys;
}

PhoneChoice LoadPhoneChoice(const QString &iniPath)
{
    const ProfileFile ini(iniPath);
    PhoneChoice choice;
    readFlag(ini, phonesSection, phonesOnSetting, choice);
    readFlag(ini, phonesSection, phonesCompensateSetting, choice);
    const qint32 port =
        ini.ReadInteger(phonesSection, phonesPortSetting.key, phonesPortSetting.defaultValue);
    // A port outside 1 to 65535, such as 70000 or 0, falls back to 8765, the Setting's default.
    choice.*phonesPortSetting.variable =
        port >= 1 && port <= 65535 ? port : phonesPortSetting.defaultValue;
    return choice;
}

void SavePhonesOn(const QString &iniPath, bool on)
{
    ProfileFile ini(iniPath);
    // Only on is written; the port and compensate lines in the file stay as they are.
    PhoneChoice choice;
    choice.on = on;
    writeFlag(ini, phonesSection, phonesOnSetting, choice);
}
