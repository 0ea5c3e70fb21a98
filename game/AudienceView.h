#pragma once

#include "ButtonCheck.h"
#include "GameState.h"
#include "PressOrder.h"
#include "Teams.h"

#include <QList>
#include <QString>
#include <array>

// What the audience screen shows, free of any window: the screen only draws it.
struct AudienceView
{
    struct Tile
    {
        QString name;
        QString colour;
        qint32 score = 0;
        bool checked = false; // its button was pressed in the check before the game
        bool operator==(const Tile &) const = default;
    };
    struct Follower
    {
        QString name;
        QString colour;
        QString delay; // "+0,038 с"
        bool operator==(const Follower &) const = default;
    };

    QString clock;       // the seconds left
    qint32 value = 10;   // what the next scored event carries: 10 to 50
    int pressed = 0;     // the team whose answer awaits the verdict; 0 when none does
    QString pressedName; // its name and colour
    QString pressedColour;
    QList<Follower> followers; // the other teams' presses after it, in order
    std::array<Tile, 3> tiles;
    bool consoleMissing = false; // the button console is gone; the game goes on
    bool operator==(const AudienceView &) const = default;
};

// dialogShown: whether the verdict dialog is up; nowNs: the monotonic clock, for the check's
// lit tiles.
AudienceView DescribeAudience(const GameState &state, const Teams &teams, const PressOrder &order,
                              const ButtonCheck &check, bool dialogShown, qint64 nowNs);

// A delay in seconds to the millisecond, with the Russian decimal comma: "+0,038 с".
QString DelayText(qint64 delayNs);
