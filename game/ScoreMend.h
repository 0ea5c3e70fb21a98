#pragma once

#include "Effects.h"
#include "GameState.h"

// The host's mend of a score: a team's score set to a value, or a value added to it, for a
// reason. A scored event of its own, which the score history, the game's files and the
// audience screen follow like a verdict; the question value stays where it is.
struct ScoreMend
{
    enum class Way { Set, Add };

    int team = 1;
    Way way = Way::Set;
    qint32 value = 0;
    QString reason;
};

// The score comes to the mended value, held at ScoreLimit. A mend that leaves the score as it
// is changes nothing and is no event; false then.
bool MendScore(GameState &state, Effects &effects, const ScoreMend &mend);
