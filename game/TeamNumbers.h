#pragma once

// Teams are numbered 1 to TeamCount everywhere: the console's bytes, the score lines, the
// settings' keys and the record's columns.
constexpr int TeamCount = 3;

constexpr bool IsTeam(int team)
{
    return team >= 1 && team <= TeamCount;
}
