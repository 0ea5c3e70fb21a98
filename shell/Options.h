#pragma once

#include <QStringList>

// What the command line asks of this run: --audience opens the audience screen, --record
// records the game for this run. Any other argument is left alone, as it always was.
struct StartOptions
{
    bool audience = false;
    bool record = false;
};

StartOptions ParseOptions(const QStringList &arguments);
