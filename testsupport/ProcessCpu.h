#pragma once

#include <QtGlobal>
#include <ctime>

// The CPU time this process has used, all its threads together, in milliseconds.
inline qint64 processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
