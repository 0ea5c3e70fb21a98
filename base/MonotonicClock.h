#pragma once

#include <QtGlobal>
#include <chrono>

// The program's monotonic clock in nanoseconds: the moments the console's bytes arrive and
// everything measured against them. On Linux it is CLOCK_MONOTONIC, which every process of
// the machine shares.
inline qint64 MonotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
