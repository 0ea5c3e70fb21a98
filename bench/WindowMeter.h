#pragma once

#include <QtGlobal>
#include <sys/types.h>
#include <vector>

// What the program used over a window, read from outside its threads: a meter thread reads
// the kernel's run time and run count of each thread (/proc/self/task/*/schedstat) and the
// resident memory at the window's ends, so no thread of the program is woken to be measured. The
// meter thread itself and the threads in `leftOut` (a feeding thread) are not counted; the meter's
// own memory is in place before the first reading.
struct Window
{
    qint64 cpu = 0;     // CPU time over the whole window
    qint64 elapsed = 0; // the window's length
    qint64 runs = 0;    // times the counted threads were put on a processor
    qint64 residentBeforeKiB = 0;
    qint64 residentAfterKiB = 0;
};

// Runs the event loop while metering `seconds` seconds of it.
Window meterWindow(int seconds, const std::vector<pid_t> &leftOut = {});
