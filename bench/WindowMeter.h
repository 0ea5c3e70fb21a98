#pragma once

#include <QtGlobal>
#include <functional>
#include <sched.h>
#include <string>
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
// Meters the program for as long as `work` runs on this thread, which runs the event loop as it
// needs to.
Window meterWhile(const std::function<void()> &work, const std::vector<pid_t> &leftOut = {});

// Prints the window's CPU share of one core, its wake-ups a second and the resident memory at
// its ends under key.cpu_percent, key.runs_per_s, key.rss_before_kib and key.rss_after_kib.
void printWindow(const std::string &key, const Window &window);

// Keeps this thread, and the threads and processes it starts from here on, on one processor
// core; returns the cores it was allowed before. On virtual machines a thread woken from another
// core can be charged many times the work it does: on the machine this was written on, the
// program's CPU time under the stuck button varied from 1% to 24% between runs with the same
// wake-ups, where sampling showed 1 to 4%, and on one core it stays near the sampled figure.
cpu_set_t stayOnOneCore();
