#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

// A team as the audience screen and the game record show it.
struct Team
{
    QString name;
    QString colour; // "#RRGGBB"
};

// The three teams, numbered 1 to 3; the defaults stand until the settings name them.
struct Teams
{
    const Team &operator[](int team) const
    {
        Q_ASSERT(team >= 1 && team <= 3);
        return m_teams[size_t(team - 1)];
    }
    Team &operator[](int team)
    {
        Q_ASSERT(team >= 1 && team <= 3);
        return m_teams[size_t(team - 1)];
    }

private:
    std::array<Team, 3> m_teams = {{{QStringLiteral("Команда 1"), QStringLiteral("#E53935")},
                                    {QStringLiteral("Команда 2"), QStringLiteral("#43A047")},
                                    {QStringLiteral("Команда 3"), QStringLiteral("#1E88E5")}}};
};
