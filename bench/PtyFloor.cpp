#include "ButtonFeed.h"
#include "Clock.h"
#include "Measurements.h"
#include "Results.h"
#include "Stats.h"

#include <fcntl.h>
#include <poll.h>
#include <random>
#include <unistd.h>

namespace {

constexpr int warmUpBytes = 10;
constexpr int measuredBytes = 500;

} // namespace

// The same feeding thread and the same spacing of bytes as the press measurement, read by a
// bare poll() and read() on the port, with no Qt between: what waking any program costs on this
// machine, the floor under the press figures.
void measurePtyFloor(ProbeApplication &)
{
    PtyPair pty;
    const int port = ::open(pty.slavePath().toLocal8Bit().constData(), O_RDONLY | O_NOCTTY);
    if (!pty.isOpen() || port == -1)
        fail("no pseudo-terminal to read");
    PressFeed feed(pty);

    std::mt19937 random(2400);
    std::uniform_int_distribution<qint64> delay(0, 40 * msNs);
    std::vector<qint64> woken;
    for (int i = 0; i < warmUpBytes + measuredBytes; ++i) {
        const qint64 asked = monotonicNs();
        feed.sendAt(asked + delay(random), '1');
        pollfd ready{port, POLLIN, 0};
        while (::poll(&ready, 1, -1) != 1) {
        }
        const qint64 readable = monotonicNs();
        char byte = 0;
        if (::read(port, &byte, 1) != 1 || feed.sentAt() <= asked)
            fail("the byte did not arrive");
        if (i >= warmUpBytes)
            woken.push_back(readable - feed.sentAt());
    }
    ::close(port);
    printSummary("floor.woken", summarize(woken));
}
