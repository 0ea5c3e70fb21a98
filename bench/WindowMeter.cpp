/*
 * Meters the process's CPU time, count of runs and resident memory from a thread of its own that
 * reads /proc, while the calling thread goes on with the event loop or the work. meterWindow takes
 * a fixed span inside one event-loop run. meterWhile brackets a piece of work, with two promises
 * as a handshake so the readings fall just before and after it. stayOnOneCore pins the calling
 * thread to the highest-numbered core it may use.
 */
#include "WindowMeter.h"

#include "Clock.h"
#include "Session.h"

#include "Results.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

struct Usage
{
    qint64 cpu = 0;
    qint64 runs = 0;
};

// Sums run time and runs over the process's threads, skipping the calling thread and those in
// leftOut; each task directory is named by its thread id.
Usage threadsUsage(const std::vector<pid_t> &leftOut)
{
    Usage usage;
    const pid_t meter = gettid();
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
        const pid_t id = std::stoi(task.path().filename());
        if (id == meter || std::find(leftOut.begin(), leftOut.end(), id) != leftOut.end())
            continue;
        // Run time in nanoseconds, time spent waiting to run, times run.
        qint64 runTime = 0;
        qint64 waited = 0;
        qint64 runs = 0;
        // A thread that ends before its file is read leaves the stream failed and adds its zeros.
        std::ifstream(task.path() / "schedstat") >> runTime >> waited >> runs;
        usage.cpu += runTime;
        usage.runs += runs;
    }
    return usage;
}

qint64 residentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The value follows the label in kB; stoll skips the blanks before it and stops at " kB".
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    }
    return 0;
}

} // namespace

Window meterWindow(int seconds, const std::vector<pid_t> &leftOut)
{
    Window window;
    // The meter starts half a second into the event loop and is done half a second before
    // the loop ends, so that neither entering nor leaving the loop falls in the window.
    std::thread meter([&] {
        // A reading that is thrown away, so the meter's own allocations for reading are in place
        // before the window's first reading.
        threadsUsage(leftOut);
        residentKiB();
        const qint64 start = monotonicNs() + secondNs / 2;
        sleepUntilNs(start);
        const qint64 begun = monotonicNs();
        const Usage first = threadsUsage(leftOut);
        window.residentBeforeKiB = residentKiB();
        sleepUntilNs(start + seconds * secondNs);
        window.elapsed = monotonicNs() - begun;
        const Usage last = threadsUsage(leftOut);
        window.residentAfterKiB = residentKiB();
        window.cpu = last.cpu - first.cpu;
        window.runs = last.runs - first.runs;
    });
    // The loop runs a second longer than the window, giving the half second on either side. window
    // is captured by reference, so the join must come before the return.
    runEventLoopFor(seconds * 1000 + 1000);
    meter.join();
    return window;
}

Window meterWhile(const std::function<void()> &work, const std::vector<pid_t> &leftOut)
{
    Window window;
    std::promise<void> begun;
    std::promise<void> done;
    std::thread meter([&] {
        const qint64 start = monotonicNs();
        const Usage first = threadsUsage(leftOut);
        window.residentBeforeKiB = residentKiB();
        // Released only after the first reading, so the work cannot begin before the baseline is
        // taken.
        begun.set_value();
        done.get_future().wait();
        window.elapsed = monotonicNs() - start;
        const Usage last = threadsUsage(leftOut);
        window.residentAfterKiB = residentKiB();
        window.cpu = last.cpu - first.cpu;
        window.runs = last.runs - first.runs;
    });
    begun.get_future().wait();
    work();
    // Set once the work returns; the meter then takes its last reading while this thread waits in
    // join.
    done.set_value();
    meter.join();
    return window;
}

void printWindow(const std::string &key, const Window &window)
{
    const double seconds = double(window.elapsed) / 1e9;
    // For example, 150 ms of CPU over a 10 s window prints 1.5. The share is of one core, so
    // several busy threads can pass 100.
    printResult(key + ".cpu_percent", 100.0 * double(window.cpu) / double(window.elapsed));
    printResult(key + ".runs_per_s", double(window.runs) / seconds);
    printResult(key + ".rss_before_kib", double(window.residentBeforeKiB));
    printResult(key + ".rss_after_kib", double(window.residentAfterKiB));
}

cpu_set_t stayOnOneCore()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        fail("cannot read the allowed processor cores");
    int last = CPU_SETSIZE - 1;
    // Scans down from the top of the set; if no higher core is allowed, it stops at core 0.
    while (last > 0 && !CPU_ISSET(last, &allowed))
        --last;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(last, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0)
        fail("cannot keep to one processor core");
    // Returns the earlier set, so a caller can restore it with sched_setaffinity.
    return allowed;
}
