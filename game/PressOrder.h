#pragma once

#include "GameState.h"

#include <QList>
#include <QtGlobal>

// Who pressed after the team that won the question, and how much later. Every byte the game
// takes from the console is noted with its arrival moment; once a press has won, the first
// press of each other team still in the question (armed) that arrives within two seconds of it
// follows it.
class PressOrder
{
public:
    static constexpr qint64 windowNs = 2'000'000'000;

    struct Follower
    {
        int team = 0;
        qint64 delayNs = 0; // after the winning press
        bool operator==(const Follower &) const = default;
    };

    void byteRead(int byte, qint64 stampNs);
    // The byte noted last has won the question; state as the press found it.
    void won(const GameState &state);

    // The team of the latest winning press; 0 before the first.
    int winner() const { return m_winner; }
    const QList<Follower> &followers() const { return m_followers; }

private:
    int m_lastByte = 0;
    qint64 m_lastStamp = 0;
    int m_winner = 0;
    qint64 m_wonAt = 0;
    TeamFlags m_armed;
    QList<Follower> m_followers;
};
