#pragma once

#include <QtGlobal>
#include <ctime>

// The clock the measurements read, in nanoseconds. The monotonic clock is shared by every
// process of the machine, so a time taken in the benchmark and one printed by a program it
// started can be subtracted.

inline qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Sleeps until the monotonic clock reads `deadline`.
inline void sleepUntilNs(qint64 deadline)
{
    const timespec until{time_t(deadline / 1'000'000'000), long(deadline % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
    }
}

constexpr qint64 msNs = 1'000'000;
constexpr qint64 secondNs = 1'000'000'000;
