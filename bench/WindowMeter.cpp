#include "WindowMeter.h"

#include "Clock.h"
#include "Session.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

struct Usage
{
    qint64 cpu = 0;
    qint64 runs = 0;
};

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
    runEventLoopFor(seconds * 1000 + 1000);
    meter.join();
    return window;
}
