#include "ButtonFeed.h"
#include "Clock.h"
#include "Measurements.h"
#include "Results.h"
#include "Stats.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int warmUpBytes = 10;
constexpr int measuredBytes = 500;

// The same spacing of bytes as the press measurement, each read from `input` by a bare poll()
// and read(), with no Qt between; key: the summary's.
void measureFloor(int input, PressFeed &feed, const std::string &key)
{
    std::mt19937 random(2400);
    std::uniform_int_distribution<qint64> delay(0, 40 * msNs);
    std::vector<qint64> woken;
    for (int i = 0; i < warmUpBytes + measuredBytes; ++i) {
        const qint64 asked = monotonicNs();
        feed.sendAt(asked + delay(random), '1');
        pollfd ready{input, POLLIN, 0};
        while (::poll(&ready, 1, -1) != 1) {
        }
        const qint64 readable = monotonicNs();
        char byte = 0;
        if (::read(input, &byte, 1) != 1 || feed.sentAt() <= asked)
            fail("the byte did not arrive");
        if (i >= warmUpBytes)
            woken.push_back(readable - feed.sentAt());
    }
    printSummary(key, summarize(woken));
}

// A TCP connection over loopback, both its ends; the writing end sends each write at once.
struct LoopbackConnection
{
    LoopbackConnection()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const auto *any = reinterpret_cast<sockaddr *>(&address);
        writer = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        if (listener == -1 || writer == -1 || ::bind(listener, any, length) != 0 ||
            ::listen(listener, 1) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
            ::connect(writer, any, length) != 0 ||
            (reader = ::accept(listener, nullptr, nullptr)) == -1 ||
            ::setsockopt(writer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0)
            fail("no TCP connection over loopback");
        ::close(listener);
    }
    ~LoopbackConnection()
    {
        ::close(reader);
        ::close(writer);
    }
    LoopbackConnection(const LoopbackConnection &) = delete;
    LoopbackConnection &operator=(const LoopbackConnection &) = delete;

    int reader = -1;
    int writer = -1;
};

} // namespace

// The press measurement's feeding thread, read by bare calls on the port: what waking any
// program costs on this machine, the floor under the console's press figures.
void measurePtyFloor(ProbeApplication &)
{
    PtyPair pty;
    const int port = ::open(pty.slavePath().toLocal8Bit().constData(), O_RDONLY | O_NOCTTY);
    if (!pty.isOpen() || port == -1)
        fail("no pseudo-terminal to read");
    PressFeed feed(pty);
    measureFloor(port, feed, "floor.woken");
    ::close(port);
}

// The same over a TCP connection on loopback, as the network buttons' presses come: the floor
// under theirs.
void measureTcpFloor(ProbeApplication &)
{
    LoopbackConnection connection;
    PressFeed feed([&connection](const QByteArray &bytes) {
        if (::write(connection.writer, bytes.constData(), size_t(bytes.size())) != bytes.size())
            fail("cannot write to the loopback connection");
    });
    measureFloor(connection.reader, feed, "tcpfloor.woken");
}
