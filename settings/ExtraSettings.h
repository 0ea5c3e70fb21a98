#pragma once

#include "game/Teams.h"

#include <QString>

// The sections of the settings file for what the host turns on beyond the console, each read
// at start. [teams] is never written; [audience] and [record] are written when the host
// changes them, through ProfileFile, so every other line of the file stays as it is. The
// saves raise EIniFileException when the file cannot be written.

// [teams]: name1 to name3, and color1 to color3 as #RRGGBB. A missing or empty name, and a
// colour in any other form, take the default.
Teams LoadTeams(const QString &iniPath);

// [audience]: open=1 when the audience screen was open, screen= the name of its screen.
struct AudiencePlace
{
    bool open = false;
    QString screen;
};
AudiencePlace LoadAudiencePlace(const QString &iniPath);
void SaveAudiencePlace(const QString &iniPath, const AudiencePlace &place);

// [record]: on=1 when every game is recorded.
bool LoadRecording(const QString &iniPath);
void SaveRecording(const QString &iniPath, bool on);
