#pragma once

#include <QtGlobal>
#include <ctime>

// Clocks the measurements read, all in nanoseconds. The monotonic clock is shared by every
// process of the machine, so a time taken in the benchmark and one printed by a program it
// started can be subtracted.

inline qint64 clockNs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

inline qint64 monotonicNs()
{
    return clockNs(CLOCK_MONOTONIC);
}

// CPU time of this whole process: all its threads, user and system.
inline qint64 processCpuNs()
{
    return clockNs(CLOCK_PROCESS_CPUTIME_ID);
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
