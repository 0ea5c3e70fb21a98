#pragma once

#include "TeamNumbers.h"

#include <QString>
#include <QtGlobal>
#include <array>

// A team as the audience screen and the game record show it.
struct Team
{
    QString name;
    QString colour; // "#RRGGBB"
};

// The teams under their numbers; the defaults stand until the settings name them.
struct Teams
{
    const Team &operator[](int team) const
    {
        Q_ASSERT(IsTeam(team));
        return m_teams[size_t(team - 1)];
    }
    Team &operator[](int team)
    {
        Q_ASSERT(IsTeam(team));
        return m_teams[size_t(team - 1)];
    }

private:
    std::array<Team, TeamCount> m_teams = {
        {{QStringLiteral("Команда 1"), QStringLiteral("#E53935")},
         {QStringLiteral("Команда 2"), QStringLiteral("#43A047")},
         {QStringLiteral("Команда 3"), QStringLiteral("#1E88E5")}}};
};
