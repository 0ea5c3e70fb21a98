#pragma once

#include "game/GameState.h"
#include "game/Teams.h"

#include <QString>

// Every key of the settings file, section by section, beside the value it takes when it is
// missing and the variable it fills.

template <typename Record, typename Value> struct Setting
{
    QString key;
    Value defaultValue;
    Value Record::*variable;
};

// [setting]: the console's port, then the integers in the order a new file lists them.
inline const QString settingSection = QStringLiteral("setting");
inline const Setting<GameState, QString> comSetting{QStringLiteral("com"), QStringLiteral("COM1"),
                                                    &GameState::ComPortName};
inline const Setting<GameState, qint32> soundSetting{QStringLiteral("sound"), 0,
                                                     &GameState::SoundOn};
inline const Setting<GameState, qint32> timeSetting{QStringLiteral("time"), 60,
                                                    &GameState::TimeLimit};
inline const Setting<GameState, qint32> typeSetting{QStringLiteral("type"), 2,
                                                    &GameState::GameType};
inline const Setting<GameState, qint32> *const integerSettings[] = {&soundSetting, &timeSetting,
                                                                    &typeSetting};

// [teams]: the key of team k is the stem and k ("name1", "color3"); a missing key, an empty
// name or a colour not in the form #RRGGBB leaves the team's own default (Teams).
inline const QString teamsSection = QStringLiteral("teams");
inline const Setting<Team, QString> teamNameSetting{QStringLiteral("name"), {}, &Team::name};
inline const Setting<Team, QString> teamColourSetting{QStringLiteral("color"), {}, &Team::colour};

// [audience]: where the audience screen was; open is written as 1 or 0.
struct AudiencePlace
{
    bool open = false;
    QString screen;
};
inline const QString audienceSection = QStringLiteral("audience");
inline const Setting<AudiencePlace, bool> audienceOpenSetting{QStringLiteral("open"), false,
                                                              &AudiencePlace::open};
inline const Setting<AudiencePlace, QString> audienceScreenSetting{
    QStringLiteral("screen"), {}, &AudiencePlace::screen};

// [record]: whether every game is recorded, written as 1 or 0.
struct RecordChoice
{
    bool on = false;
};
inline const QString recordSection = QStringLiteral("record");
inline const Setting<RecordChoice, bool> recordOnSetting{QStringLiteral("on"), false,
                                                         &RecordChoice::on};

// [answer]: the seconds a team has for its answer once its press has won, 1 to
// longestAnswerTime; 0, a missing key or any other value leaves the answer clock off.
struct AnswerTime
{
    qint32 seconds = 0;
};
inline const QString answerSection = QStringLiteral("answer");
inline const Setting<AnswerTime, qint32> answerTimeSetting{QStringLiteral("time"), 0,
                                                           &AnswerTime::seconds};
constexpr qint32 longestAnswerTime = 600;

// [keys]: keys of the host's choosing, such as a presenter's clicker sends, for "Старт/Пауза",
// "Да", "Нет" and the audience screen, each as Qt's portable text of a key ("PgDown", "B",
// "F5"); none by default.
struct ClickerKeys
{
    QString start;
    QString yes;
    QString no;
    QString audience;
};
inline const QString keysSection = QStringLiteral("keys");
inline const Setting<ClickerKeys, QString> startKeySetting{
    QStringLiteral("start"), {}, &ClickerKeys::start};
inline const Setting<ClickerKeys, QString> yesKeySetting{
    QStringLiteral("yes"), {}, &ClickerKeys::yes};
inline const Setting<ClickerKeys, QString> noKeySetting{QStringLiteral("no"), {}, &ClickerKeys::no};
inline const Setting<ClickerKeys, QString> audienceKeySetting{
    QStringLiteral("audience"), {}, &ClickerKeys::audience};
inline const Setting<ClickerKeys, QString> *const keySettings[] = {
    &startKeySetting, &yesKeySetting, &noKeySetting, &audienceKeySetting};

// [phones]: the network buttons' service (phones as buttons). on is written as 1 or 0 when the
// host turns it on or off; port and compensate are read at start and never written. port is a
// TCP port from 1 to 65535 (any other value gives the default); compensate=1 makes up for each
// button's network delay in the press order.
struct PhoneChoice
{
    bool on = false;
    qint32 port = 8765;
    bool compensate = false;
};
inline const QString phonesSection = QStringLiteral("phones");
inline const Setting<PhoneChoice, bool> phonesOnSetting{QStringLiteral("on"), false,
                                                        &PhoneChoice::on};
inline const Setting<PhoneChoice, qint32> phonesPortSetting{QStringLiteral("port"), 8765,
                                                            &PhoneChoice::port};
inline const Setting<PhoneChoice, bool> phonesCompensateSetting{QStringLiteral("compensate"), false,
                                                                &PhoneChoice::compensate};
