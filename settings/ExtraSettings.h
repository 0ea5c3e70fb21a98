#pragma once

#include "SettingKeys.h"
#include "game/Teams.h"

#include <QString>

// The sections of the settings file for what the host turns on beyond the console, each read
// at start; their keys are in SettingKeys.h. [answer] and [keys] are never written; [teams],
// [audience], [record] and [phones] are written when the host changes them, through ProfileFile, so
// every other line of the file stays as it is. The saves raise EIniFileException when the file
// cannot be written.

Teams LoadTeams(const QString &iniPath);
// Every team's name (empty for one the host has not named) and colour.
void SaveTeams(const QString &iniPath, const Teams &teams);

AudiencePlace LoadAudiencePlace(const QString &iniPath);
void SaveAudiencePlace(const QString &iniPath, const AudiencePlace &place);

bool LoadRecording(const QString &iniPath);
void SaveRecording(const QString &iniPath, bool on);

// The seconds of the answer clock; 0 when it is off.
qint32 LoadAnswerTime(const QString &iniPath);

ClickerKeys LoadClickerKeys(const QString &iniPath);

PhoneChoice LoadPhoneChoice(const QString &iniPath);
// Writes on alone.
void SavePhonesOn(const QString &iniPath, bool on);
