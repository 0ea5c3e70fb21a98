#pragma once

#include "TeamNumbers.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <array>

// A team as the audience screen and the game record show it.
struct Team
{
    QString name;
    QString colour;     // "#RRGGBB"
    bool named = false; // the name is the host's own, not the default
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

    // The host has named at least one team.
    bool named() const
    {
        return std::any_of(m_teams.begin(), m_teams.end(), [](const Team &t) { return t.named; });
    }
    // Gives team its name, or its default back when name is empty.
    void setName(int team, const QString &name)
    {
        Team &t = (*this)[team];
        t.named = !name.isEmpty();
        t.name = t.named ? name : Teams()[team].name;
    }

private:
    std::array<Team, TeamCount> m_teams = {
        {{QStringLiteral("Команда 1"), QStringLiteral("#E53935"), false},
         {QStringLiteral("Команда 2"), QStringLiteral("#43A047"), false},
         {QStringLiteral("Команда 3"), QStringLiteral("#1E88E5"), false}}};
};
