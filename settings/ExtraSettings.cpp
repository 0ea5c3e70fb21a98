#include "ExtraSettings.h"

#include "ProfileFile.h"

#include <QRegularExpression>

namespace {

const QString teamsSection = QStringLiteral("teams");
const QString audienceSection = QStringLiteral("audience");
const QString recordSection = QStringLiteral("record");

bool isColour(const QString &text)
{
    static const QRegularExpression colour(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return colour.match(text).hasMatch();
}

} // namespace

Teams LoadTeams(const QString &iniPath)
{
    const ProfileFile ini(iniPath);
    Teams teams;
    for (int team = 1; team <= TeamCount; ++team) {
        const QString name = ini.ReadString(teamsSection, QStringLiteral("name%1").arg(team), {});
        if (!name.isEmpty())
            teams[team].name = name;
        const QString colour =
            ini.ReadString(teamsSection, QStringLiteral("color%1").arg(team), {});
        if (isColour(colour))
            teams[team].colour = colour;
    }
    return teams;
}

AudiencePlace LoadAudiencePlace(const QString &iniPath)
{
    const ProfileFile ini(iniPath);
    return {ini.ReadInteger(audienceSection, QStringLiteral("open"), 0) == 1,
            ini.ReadString(audienceSection, QStringLiteral("screen"), {})};
}

void SaveAudiencePlace(const QString &iniPath, const AudiencePlace &place)
{
    ProfileFile ini(iniPath);
    ini.WriteInteger(audienceSection, QStringLiteral("open"), place.open ? 1 : 0);
    ini.WriteString(audienceSection, QStringLiteral("screen"), place.screen);
}

bool LoadRecording(const QString &iniPath)
{
    return ProfileFile(iniPath).ReadInteger(recordSection, QStringLiteral("on"), 0) == 1;
}

void SaveRecording(const QString &iniPath, bool on)
{
    ProfileFile(iniPath).WriteInteger(recordSection, QStringLiteral("on"), on ? 1 : 0);
}
