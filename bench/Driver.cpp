#include "Driver.h"

#include "ChildProcess.h"
#include "Clock.h"
#include "Results.h"
#include "Table.h"
#include "testsupport/PtyPair.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

constexpr int startupRuns = 10;
// Longer than any measurement takes; one that hangs is ended and reported.
constexpr int measurementTimeoutSeconds = 180;

// A folder for the measurements' output, settings and messages, removed at the end.
struct Scratch
{
    Scratch()
    {
        char name[] = "/tmp/quorvex-bench-XXXXXX";
        if (!mkdtemp(name))
            fail("cannot make a scratch folder");
        path = name;
    }
    ~Scratch() { std::filesystem::remove_all(path); }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    std::string file(const std::string &name) const { return path + "/" + name; }
    std::string log() const { return file("messages.log"); }

    std::string path;
};

// One of Measurements.h's measurements, run by this executable in a process of its own.
class Measurement
{
public:
    Measurement(const Scratch &scratch, const std::string &name, const std::string &tag)
        : m_scratch(scratch), m_name(name), m_output(scratch.file(tag + ".out")),
          m_process({std::filesystem::read_symlink("/proc/self/exe"), name}, m_output,
                    scratch.log())
    {
    }

    // Waits for the measurement; its figures with `prefix` before each key.
    Results results(const std::string &prefix = {})
    {
        if (!m_process.wait(measurementTimeoutSeconds))
            fail("the " + m_name + " measurement failed; its messages:\n" +
                 readFile(m_scratch.log()));
        Results prefixed;
        for (const auto &[key, value] : parseResults(readFile(m_output)))
            prefixed[prefix + key] = value;
        return prefixed;
    }

private:
    const Scratch &m_scratch;
    std::string m_name;
    std::string m_output;
    ChildProcess m_process;
};

void progress(const char *text)
{
    std::fprintf(stderr, "quorvex-bench: %s\n", text);
}

// The countdown on a quiet machine, beside the idle and flood measurement: that one keeps
// its process asleep but for a stuck button's 240 bytes a second, about a hundredth of one
// core, on a core of its own choosing.
Results quietCountdownBesideIdleAndFlood(const Scratch &scratch)
{
    progress("countdown, idle and flood (about 2 minutes)");
    Measurement countdown(scratch, "countdown", "countdown-quiet");
    Measurement idle(scratch, "idle-flood", "idle-flood");
    Results results = countdown.results("quiet.");
    results.merge(idle.results());
    return results;
}

// The countdown while busy loops, one a core, keep every core of the machine occupied.
Results loadedCountdown(const Scratch &scratch)
{
    progress("countdown with every core busy (about 62 s)");
    std::vector<std::unique_ptr<ChildProcess>> load;
    for (long core = 0; core < sysconf(_SC_NPROCESSORS_ONLN); ++core) {
        load.push_back(std::make_unique<ChildProcess>(
            std::vector<std::string>{"sha1sum", "/dev/zero"}, "/dev/null", scratch.log()));
    }
    sleepUntilNs(monotonicNs() + secondNs);
    Measurement countdown(scratch, "countdown", "countdown-loaded");
    return countdown.results("loaded.");
}

// The presses again with the audience screen open and every game recorded, on a machine with
// a projector beside the host's screen, which the audience screen fills: its figures under
// "extras.".
Results pressesWithExtras(const Scratch &scratch)
{
    progress("presses with the audience screen and the record (about 30 s)");
    const std::string screens = scratch.file("screens.json");
    std::ofstream(screens) << R"({"screens": [
        {"name": "host", "x": 0, "y": 0, "width": 1280, "height": 800},
        {"name": "projector", "x": 1280, "y": 0, "width": 1920, "height": 1080}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).c_str(), 1);
    Measurement presses(scratch, "press-extras", "press-extras");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return presses.results("extras.");
}

// Start-up to the window shown and peak resident memory, of the Quorvex start-up probe and
// of the minimal window, in turns so that both meet the same machine; one round to warm the
// file cache first. Medians of the other rounds.
Results startups(const Scratch &scratch)
{
    progress("start-up, 2 x 11 runs");
    PtyPair port;
    const std::string settings = scratch.file("Quorvex.ini");
    std::ofstream(settings) << "[setting]\ncom=" << port.slavePath().toStdString()
                            << "\nsound=1\ntime=60\ntype=1\n";
    if (!port.isOpen() || readFile(settings).find("com=/dev/pts/") == std::string::npos)
        fail("cannot name a pseudo-terminal in the start-up settings");

    const std::vector<std::pair<std::string, std::vector<std::string>>> programs = {
        {"quorvex", {QUORVEX_BENCH_STARTUP, settings}},
        {"minimal", {QUORVEX_BENCH_MINIMAL}},
    };
    std::map<std::string, std::vector<qint64>> shown;
    std::map<std::string, std::vector<qint64>> peak;
    for (int round = 0; round <= startupRuns; ++round) {
        for (size_t i = 0; i < programs.size(); ++i) {
            const auto &[name, arguments] = programs[(i + size_t(round)) % programs.size()];
            const std::string output = scratch.file("startup.out");
            ChildProcess program(arguments, output, scratch.log());
            if (!program.wait(30))
                fail(name + " start-up failed; messages:\n" + readFile(scratch.log()));
            const Results results = parseResults(readFile(output));
            if (!results.count("shown"))
                fail(name + " never showed its window");
            if (round == 0)
                continue;
            shown[name].push_back(qint64(results.at("shown")) - program.startedAt());
            peak[name].push_back(program.usage().ru_maxrss);
        }
    }
    Results results;
    for (const auto &[name, arguments] : programs) {
        results["startup." + name + ".ms"] = double(median(shown[name])) / 1e6;
        results["startup." + name + ".peak_kib"] = double(median(peak[name]));
    }
    return results;
}

std::string format(const char *pattern, auto... values)
{
    char text[160];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

std::string cpuModel()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2);
    }
    return "unknown CPU";
}

std::string machine()
{
    char date[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return format("%s, %ld cores (nproc), %s, load average %.2f at the start", date,
                  sysconf(_SC_NPROCESSORS_ONLN), cpuModel().c_str(), load);
}

// A summary's "p50 / p99 / max".
std::string spreadOf(Results &r, const std::string &key)
{
    return formatMs(r[key + ".p50"]) + " / " + formatMs(r[key + ".p99"]) + " / " +
           formatMs(r[key + ".max"]);
}

std::vector<Row> pressRows(Results &r)
{
    const auto spread = [&r](const std::string &key) { return spreadOf(r, key); };
    const int presses = int(r["press.accepted.count"]);
    // No program wakes faster than the system wakes a bare reader of the same line, measured
    // in the same run: the press is judged against that floor, the program's own part alone.
    const double floorP99 = r["floor.woken.p99"];
    return {
        {format("Press to clock stopped (a), p50 / p99 / max, %d presses", presses),
         "p99 <= floor p99 + 0.2 ms", spread("press.accepted"),
         verdict(r["press.accepted.p99"] <= floorP99 + 0.2)},
        {"  of which the system waking the program (pty, scheduler, event loop)", "-",
         spread("press.woken"), Row::Info},
        {"  of which the program's own handling up to Timer1 stopped", "p99 < 0.2 ms",
         spread("press.handling"), verdict(r["press.handling.p99"] < 0.2)},
        {format("Floor: bytes spaced as the presses, read by bare poll() and read(), %d bytes",
                int(r["floor.woken.count"])),
         "-", spread("floor.woken"), Row::Info},
        {format("Press to verdict dialog shown (b), p50 / p99 / max, %d presses", presses),
         "p99 < 5 ms", spread("press.shown"), verdict(r["press.shown.p99"] < 5)},
        {"First press of the run (a) / (b), not in the figures above", "-",
         formatMs(r["press.first.accepted"]) + " / " + formatMs(r["press.first.shown"]), Row::Info},
        // A network button's press on loopback, against the same goals; its floor is a bare
        // reader of a TCP connection, as the console's is of the pseudo-terminal.
        {format("Network button press to clock stopped (a), p50 / p99 / max, %d presses",
                int(r["phone.press.accepted.count"])),
         "p99 <= floor p99 + 0.2 ms", spread("phone.press.accepted"),
         verdict(r["phone.press.accepted.p99"] <= r["tcpfloor.woken.p99"] + 0.2)},
        {"  of which the system waking the service (TCP, scheduler, event loop), to its stamp", "-",
         spread("phone.press.woken"), Row::Info},
        {"  of which the program's own handling up to Timer1 stopped", "p99 < 0.2 ms",
         spread("phone.press.handling"), verdict(r["phone.press.handling.p99"] < 0.2)},
        {format("Floor: bytes spaced as the presses, read by bare poll() and read(), loopback "
                "TCP, %d bytes",
                int(r["tcpfloor.woken.count"])),
         "-", spread("tcpfloor.woken"), Row::Info},
        {format("Network button press to verdict dialog shown (b), p50 / p99 / max, %d presses",
                int(r["phone.press.shown.count"])),
         "p99 < 5 ms", spread("phone.press.shown"), verdict(r["phone.press.shown.p99"] < 5)},
        {"(a) with the audience screen open (1920x1080) and the game recorded", "as (a)",
         spread("extras.press.accepted"),
         verdict(r["extras.press.accepted.p99"] <= floorP99 + 0.2)},
        {"  of which the program's own handling up to Timer1 stopped", "p99 < 0.2 ms",
         spread("extras.press.handling"), verdict(r["extras.press.handling.p99"] < 0.2)},
        {"(b) with the audience screen open (1920x1080) and the game recorded", "p99 < 5 ms",
         spread("extras.press.shown"), verdict(r["extras.press.shown.p99"] < 5)},
    };
}

std::vector<Row> countdownRows(Results &r)
{
    std::vector<Row> rows;
    for (const auto &[key, machine] :
         {std::pair{"quiet.", "quiet machine"}, std::pair{"loaded.", "every core busy"}}) {
        const std::string k = key;
        rows.push_back({"60 s countdown drift, " + std::string(machine), "within ±5 ms",
                        formatMs(r[k + "countdown.drift"]),
                        verdict(std::abs(r[k + "countdown.drift"]) < 5)});
        rows.push_back({"Tick deviation from ideal, p99 / max, " + std::string(machine),
                        "p99 < 5 ms",
                        formatMs(r[k + "countdown.tick.p99"]) + " / " +
                            formatMs(r[k + "countdown.tick.max"]) + " (60 ticks)",
                        verdict(r[k + "countdown.tick.p99"] < 5)});
    }
    return rows;
}

std::vector<Row> startupRows(Results &r)
{
    const double timeRatio = r["startup.quorvex.ms"] / r["startup.minimal.ms"];
    const double memoryRatio = r["startup.quorvex.peak_kib"] / r["startup.minimal.peak_kib"];
    return {
        {format("Start-up to window shown, median of %d, vs minimal Qt window", startupRuns),
         "<= 1.3 x",
         format("%.1f vs %.1f ms = %.2f x", r["startup.quorvex.ms"], r["startup.minimal.ms"],
                timeRatio),
         verdict(timeRatio <= 1.3)},
        {"Peak resident memory, vs minimal Qt window", "<= 1.3 x",
         format("%.1f vs %.1f MiB = %.2f x", r["startup.quorvex.peak_kib"] / 1024,
                r["startup.minimal.peak_kib"] / 1024, memoryRatio),
         verdict(memoryRatio <= 1.3)},
    };
}

std::vector<Row> costRows(Results &r)
{
    std::vector<Row> rows = {
        {"Idle CPU, port open, nothing arriving (20 s, scaled to a minute)", "< 10 ms/min",
         format("%.2f ms/min (%.1f wake-ups/s)", r["idle.cpu_percent"] * 600, r["idle.runs_per_s"]),
         verdict(r["idle.cpu_percent"] * 600 < 10)},
        {"Idle CPU, console missing, its path watched (20 s, scaled to a minute)", "< 10 ms/min",
         format("%.2f ms/min (%.1f wake-ups/s)", r["watch.cpu_percent"] * 600,
                r["watch.runs_per_s"]),
         verdict(r["watch.cpu_percent"] * 600 < 10)},
        {"Idle CPU, console's path a folder, tried again (60 s)", "< 10 ms/min",
         format("%.2f ms/min (%.1f wake-ups/s)", r["unopenable.cpu_percent"] * 600,
                r["unopenable.runs_per_s"]),
         verdict(r["unopenable.cpu_percent"] * 600 < 10)},
    };
    qint64 growth = 0;
    for (const auto &[key, what] : {std::pair{"flood.refused", "presses refused (clock stopped)"},
                                    std::pair{"flood.accepted", "presses accepted (clock runs)"}}) {
        const std::string k = key;
        rows.push_back(
            {format("Stuck button, %.0f bytes/s for 20 s, %s", r[k + ".bytes_per_s"], what),
             "< 2% of a core",
             format("%.2f%% (%.0f wake-ups/s)", r[k + ".cpu_percent"], r[k + ".runs_per_s"]),
             verdict(r[k + ".cpu_percent"] < 2)});
        growth = std::max(growth, qint64(r[k + ".rss_after_kib"] - r[k + ".rss_before_kib"]));
    }
    rows.push_back({"Resident memory growth over each stuck-button window",
                    "none (1 page of slack)",
                    format("%+.0f / %+.0f KiB (of %.1f MiB)",
                           r["flood.refused.rss_after_kib"] - r["flood.refused.rss_before_kib"],
                           r["flood.accepted.rss_after_kib"] - r["flood.accepted.rss_before_kib"],
                           r["flood.accepted.rss_after_kib"] / 1024),
                    verdict(growth <= 4)});
    return rows;
}

// With phones on and none connected, the service must cost what the console's idle does. 200
// phones connected and idle are a load in the background, like a stuck button: the same 2% of a
// core, and no growth of the heap. 200 phones pressing, each every 0.3 to 3.3 s, some 130 presses a
// second, are far beyond any game: while a team answers and they all come late, they may take a
// small share of a core (10%), and must keep nothing of them (16 KiB of heap: a few bytes a press);
// with questions opening and closing many times a second, each change told to every phone, they may
// take a good part of a core but must leave at least half of it to the rest of the machine, and the
// console's presses meanwhile must meet the console's own goals. There the score history keeps
// every scored event, so memory grows by design. On loopback the program is also charged for
// the phones' side of each message it sends: the kernel hands it over to the receiving socket
// then and there.
std::vector<Row> phoneRows(Results &r)
{
    const auto growth = [&r](const std::string &key) {
        return r[key + ".rss_after_kib"] - r[key + ".rss_before_kib"];
    };
    return {
        {"Idle CPU, phones on, none connected (20 s, scaled to a minute)", "< 10 ms/min",
         format("%.2f ms/min (%.1f wake-ups/s)", r["phones.none.cpu_percent"] * 600,
                r["phones.none.runs_per_s"]),
         verdict(r["phones.none.cpu_percent"] * 600 < 10)},
        {"200 phones connected and idle, answering pings every 2 s (20 s)", "< 2% of a core",
         format("%.2f%% (%.1f wake-ups/s)", r["phones.connected.cpu_percent"],
                r["phones.connected.runs_per_s"]),
         verdict(r["phones.connected.cpu_percent"] < 2)},
        {"  heap in use, its growth over the 20 s (resident memory's)", "none (1 page)",
         format("%+.1f KiB (%+.0f KiB of %.1f MiB)", r["phones.connected.heap_growth_kib"],
                growth("phones.connected"), r["phones.connected.rss_after_kib"] / 1024),
         verdict(r["phones.connected.heap_growth_kib"] <= 4)},
        {format("200 phones pressing, %.0f presses/s, all late while a team answers (20 s)",
                r["phones.late.presses_per_s"]),
         "< 10% of a core",
         format("%.2f%% (%.0f wake-ups/s)", r["phones.late.cpu_percent"],
                r["phones.late.runs_per_s"]),
         verdict(r["phones.late.cpu_percent"] < 10)},
        {"  heap in use, its growth over the 20 s (resident memory's)", "<= 16 KiB",
         format("%+.1f KiB (%+.0f KiB of %.1f MiB)", r["phones.late.heap_growth_kib"],
                growth("phones.late"), r["phones.late.rss_after_kib"] / 1024),
         verdict(r["phones.late.heap_growth_kib"] <= 16)},
        {format("200 phones pressing, %.0f presses/s, questions opening and closing, beside %d "
                "console presses",
                r["phones.pressing.presses_per_s"], int(r["phones.pressing.press.accepted.count"])),
         "< 50% of a core",
         format("%.1f%% (%.0f wake-ups/s), memory %+.0f KiB", r["phones.pressing.cpu_percent"],
                r["phones.pressing.runs_per_s"], growth("phones.pressing")),
         verdict(r["phones.pressing.cpu_percent"] < 50)},
        {"  console press to clock stopped (a) meanwhile", "p99 <= floor p99 + 0.2 ms",
         spreadOf(r, "phones.pressing.press.accepted"),
         verdict(r["phones.pressing.press.accepted.p99"] <= r["floor.woken.p99"] + 0.2)},
        {"    of which the system waking the program (pty, scheduler, event loop)", "-",
         spreadOf(r, "phones.pressing.press.woken"), Row::Info},
        {"  console press to verdict dialog shown (b) meanwhile", "p99 < 5 ms",
         spreadOf(r, "phones.pressing.press.shown"),
         verdict(r["phones.pressing.press.shown.p99"] < 5)},
    };
}

std::vector<Row> slideRows(Results &r)
{
    return {{"Settings panel slide, ms per step (median of 6 slides of 85 steps)", "10 to 16 ms",
             formatMs(r["slide.pace.p50"]) + " (slowest " + formatMs(r["slide.pace.max"]) +
                 ", step gap p99 " + formatMs(r["slide.gap.p99"]) + ")",
             verdict(r["slide.pace.p50"] >= 10 && r["slide.pace.p50"] <= 16)}};
}

std::vector<Row> soundRows(Results &r)
{
    const std::string measure = "Sound asked to first sound heard, p50 / p99 / max, 20 requests";
    if (r.count("sound.unavailable"))
        return {{measure, "p99 < 100 ms", "no sound server could be started", Row::Info}};
    return {{measure, "p99 < 100 ms",
             formatMs(r["sound.heard.p50"]) + " / " + formatMs(r["sound.heard.p99"]) + " / " +
                 formatMs(r["sound.heard.max"]) + " (first " + formatMs(r["sound.first"]) + ")",
             verdict(r["sound.heard.p99"] < 100)}};
}

} // namespace

int runBenchmark()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string where = machine();
    const qint64 began = monotonicNs();
    Scratch scratch;

    Results results = quietCountdownBesideIdleAndFlood(scratch);
    results.merge(loadedCountdown(scratch));
    progress("presses (about 30 s)");
    results.merge(Measurement(scratch, "press", "press").results());
    progress("presses of network buttons (about 30 s)");
    results.merge(Measurement(scratch, "press-phone", "press-phone").results("phone."));
    results.merge(pressesWithExtras(scratch));
    progress("the bare pseudo-terminal and loopback TCP (about 20 s)");
    results.merge(Measurement(scratch, "pty-floor", "pty-floor").results());
    results.merge(Measurement(scratch, "tcp-floor", "tcp-floor").results());
    progress("phones idle (about 50 s), then 200 of them pressing (about 60 s)");
    results.merge(Measurement(scratch, "phones-idle", "phones-idle").results());
    results.merge(Measurement(scratch, "phones-pressing", "phones-pressing").results());
    progress("slides (about 10 s)");
    results.merge(Measurement(scratch, "slides", "slides").results());
    progress("sound (about 10 s)");
    results.merge(Measurement(scratch, "sound", "sound").results());
    results.merge(startups(scratch));

    std::vector<Row> rows;
    for (auto rowsOf :
         {pressRows, countdownRows, startupRows, costRows, phoneRows, slideRows, soundRows}) {
        for (Row &row : rowsOf(results))
            rows.push_back(std::move(row));
    }
    std::printf("Quorvex benchmark: %s; took %.0f s\n\n", where.c_str(),
                double(monotonicNs() - began) / 1e9);
    printTable(rows);
    std::printf("\nOne byte takes 4.17 ms on the wire at 2400 baud; a pseudo-terminal adds no such "
                "delay, so the press\nfigures are the program's own cost and the system's. Idle "
                "and stuck-button figures are the CPU time\nthe kernel charged to the program's "
                "threads, read from outside them, with the program kept on one core.\n");
    const bool allPass = std::none_of(rows.begin(), rows.end(),
                                      [](const Row &row) { return row.result == Row::Fail; });
    return allPass ? 0 : 1;
}
