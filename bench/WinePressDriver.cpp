// The button console's side of a press measurement of the Windows build under Wine: owns a
// pseudo-terminal, links LINK to it (the path a COM port of Wine's registry names,
// HKLM\Software\Wine\Ports), runs a probe (WinePressProbe.cpp, WineFloorProbe.cpp) and writes
// the bytes it asks for. For each "start TEAM" line of the probe it writes the byte TEAM 0 to
// 40 ms later, as the Linux measurement does, taking the moment right before the write; for
// each "moments NAME NS ..." line it takes each moment's distance from that write, and that of
// each moment from the one before. Prints their summaries (Results.h) with PREFIX before each
// key, leaving out the first WARM-UP presses.
//
// The probe's moments are Wine's QueryPerformanceCounter, which Wine takes from Linux's
// CLOCK_MONOTONIC_RAW in units of 100 ns; the write is taken on the same clock. Every moment
// must lie between the write and the reading of its line: a probe on another clock fails the
// measurement. The smallest margins either side are printed as clock.before and clock.after.
// Usage: quorvex-bench-wine-press LINK PREFIX WARM-UP COMMAND [ARGUMENT]...

#include "Clock.h"
#include "Results.h"
#include "Stats.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <limits>
#include <map>
#include <poll.h>
#include <pty.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Longer than any press takes under Wine, including the probe's start.
constexpr int lineTimeoutMs = 60'000;

qint64 wineClockNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &now);
    return qint64(now.tv_sec) * secondNs + now.tv_nsec;
}

// The probe, with its standard output read line by line.
class Probe
{
public:
    explicit Probe(char **command)
    {
        int out[2];
        if (::pipe(out) != 0)
            fail("no pipe");
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execvp(command[0], command);
            std::perror(command[0]);
            ::_exit(127);
        }
        ::close(out[1]);
        m_output = out[0];
    }
    ~Probe()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_output);
    }
    Probe(const Probe &) = delete;
    Probe &operator=(const Probe &) = delete;

    // The next line; false when the probe has ended its output.
    bool readLine(std::string &line)
    {
        for (;;) {
            const size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return true;
            }
            pollfd ready{m_output, POLLIN, 0};
            const int polled = ::poll(&ready, 1, lineTimeoutMs);
            if (polled == 0)
                fail("the probe said nothing for a minute");
            if (polled < 0 && errno == EINTR)
                continue;
            char chunk[512];
            const ssize_t count = ::read(m_output, chunk, sizeof chunk);
            if (count <= 0)
                return false;
            m_buffer.append(chunk, size_t(count));
        }
    }

    // True when the probe ended well.
    bool finish()
    {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_buffer;
};

// The console's end of the line, found by the probe's port through `link`.
struct Line
{
    explicit Line(const std::string &link)
    {
        char name[256] = {};
        termios raw{};
        cfmakeraw(&raw);
        // The slave stays open here, so that the master does not hang up between the probe's
        // openings of the port.
        if (::openpty(&master, &slave, name, &raw, nullptr) != 0)
            fail("no pseudo-terminal");
        const std::string temporary = link + ".new";
        ::unlink(temporary.c_str());
        if (::symlink(name, temporary.c_str()) != 0 ||
            ::rename(temporary.c_str(), link.c_str()) != 0)
            fail("cannot link " + link);
    }
    ~Line()
    {
        ::close(master);
        ::close(slave);
    }
    Line(const Line &) = delete;
    Line &operator=(const Line &) = delete;

    int master = -1;
    int slave = -1;
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 5)
        fail("usage: quorvex-bench-wine-press LINK PREFIX WARM-UP COMMAND [ARGUMENT]...");
    const std::string prefix = argv[2];
    const int warmUp = std::atoi(argv[3]);
    Line line(argv[1]);
    Probe probe(argv + 4);

    std::mt19937 random(2400);
    std::uniform_int_distribution<qint64> delay(0, 40 * msNs);
    std::map<std::string, std::vector<qint64>> samples;
    qint64 before = std::numeric_limits<qint64>::max();
    qint64 after = std::numeric_limits<qint64>::max();
    qint64 written = 0;
    int presses = 0;
    for (std::string text; probe.readLine(text);) {
        const qint64 read = wineClockNs();
        std::istringstream words(text);
        std::string word;
        words >> word;
        if (word == "start") {
            int team = 0;
            words >> team;
            sleepUntilNs(monotonicNs() + delay(random));
            const char byte = char(team);
            written = wineClockNs();
            if (::write(line.master, &byte, 1) != 1)
                fail("cannot write the press");
        } else if (word == "moments") {
            const bool counted = presses++ >= warmUp;
            std::string name;
            std::string previous;
            qint64 last = 0;
            for (long long moment = 0; words >> name >> moment;) {
                if (moment < written || moment > read)
                    fail("a moment of the probe lies outside its press: not the driver's clock");
                before = std::min(before, moment - written);
                after = std::min(after, read - moment);
                if (counted) {
                    samples[name].push_back(moment - written);
                    if (!previous.empty())
                        samples[name + ".after." + previous].push_back(moment - last);
                }
                previous = name;
                last = moment;
            }
        }
    }
    if (!probe.finish() || presses <= warmUp)
        fail("the probe failed");
    for (const auto &[name, values] : samples)
        printSummary(prefix + name, summarize(values));
    printResult(prefix + "clock.before", double(before) / 1e6);
    printResult(prefix + "clock.after", double(after) / 1e6);
    return 0;
}
