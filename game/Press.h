#pragma once

#include <QtGlobal>

// A press as the game takes it: a byte from the console, or a network button's press (a phone)
// as the byte of its team.
struct Press
{
    int byte = 0;
    // The moment the press counts from, which orders it among the others: its arrival, or, for
    // a network button while the host has its delay made up for, the arrival less that delay.
    qint64 stampNs = 0;
    qint64 arrivalNs = 0; // the moment it came, on the monotonic clock
    int button = 0;       // the network button that sent it; 0 for the console
};
