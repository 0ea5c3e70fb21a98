#pragma once

#include "ButtonCheck.h"
#include "GameState.h"
#include "PressOrder.h"
#include "Teams.h"

#include <QList>
#include <QString>
#include <array>

// A QR code's modules, row by row, true where dark; without the quiet zone around them.
using QrModules = QList<QList<bool>>;

// What the audience screen shows, free of any window: the screen only draws it.
struct AudienceView
{
    struct Tile
    {
        QString name;
        QString colour;
        qint32 score = 0;
        bool checked = false; // its button was pressed in the check before the game
        bool out = false;     // out of the question after a wrong answer, until it ends
        bool operator==(const Tile &) const = default;
    };
    struct Follower
    {
        QString name;
        QString colour;
        QString delay; // "+0,038 с", or "одновременно" for a press of the same arrival
        bool operator==(const Follower &) const = default;
    };

    struct Placed
    {
        int place = 0;
        QString name;
        QString colour;
        qint32 score = 0;
        bool operator==(const Placed &) const = default;
    };

    QString clock; // the seconds left
    bool timeUp = false; // the countdown has run out, until the next "Старт"/"Пауза" or "Стоп"
    qint32 value = 10;   // what the next scored event carries: 10 to 50
    int pressed = 0;     // the team whose answer awaits the verdict; 0 when none does
    QString pressedName; // its name and colour
    QString pressedColour;
    QString answerClock;       // its answer clock's seconds left while it runs; empty otherwise
    QList<Follower> followers; // the other teams' presses after it, in order
    std::array<Tile, TeamCount> tiles;
    bool consoleMissing = false; // the button console is gone; the game goes on
    // The standings, by place, while the host shows them in place of the game; empty otherwise.
    QList<Placed> standings;
    // The invitation for phones while the host shows it in place of the game: the address of
    // the phones' page, as text and as a QR code, and the room's code; empty otherwise.
    QString joinAddress;
    QrModules joinQr;
    QString joinCode;
    bool operator==(const AudienceView &) const = default;
};

// dialogShown: whether the verdict dialog is up; nowNs: the monotonic clock, for the check's
// lit tiles.
AudienceView DescribeAudience(const GameState &state, const Teams &teams, const PressOrder &order,
                              const ButtonCheck &check, bool dialogShown, qint64 nowNs);

// A delay in seconds to the millisecond, with the Russian decimal comma: "+0,038 с"; a press
// stamped with the winner's own arrival came with it: "одновременно".
QString DelayText(qint64 delayNs);
