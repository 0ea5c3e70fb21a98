/*
 * Speaks WebSocket by hand for several buttons at once. The constructor starts a thread that
 * connects every team's buttons in turn, upgrades each connection and sends its join, then wakes
 * every 50 ms to drain each socket, answer pings, count joins and note losses. Meanwhile the
 * caller's thread writes presses through press(). Both threads write frames through send(), which
 * serializes them under m_writing; m_joined and m_lost are the atomics the two threads share. The
 * destructor stops the thread before it closes any socket.
 */
#include "NetworkButtons.h"

#include "Clock.h"
#include "Results.h"
#include "Session.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int textFrame = 0x1;
constexpr int closeFrame = 0x8;
constexpr int pingFrame = 0x9;
constexpr int pongFrame = 0xA;

// Reads from socket until the bytes end with the handshake's empty line.
QByteArray readHandshake(int socket)
{
    QByteArray answer;
    char byte;
    while (!answer.endsWith("\r\n\r\n") && ::read(socket, &byte, 1) == 1)
        answer += byte;
    return answer;
}

} // namespace

NetworkButtons::NetworkButtons(quint16 port, const QString &code, int perTeam)
{
    for (auto &team : m_buttons)
        team.resize(size_t(perTeam));
    // The vectors are sized before the thread starts, so the thread's references to their buttons
    // stay valid.
    m_thread = std::thread([this, port, code] { run(port, code); });
    // Each button counts once, when the service's "joined" reply reaches take(); with perTeam 4
    // this waits for 12. The event loop runs meanwhile, so the program's service can accept and
    // answer.
    for (const qint64 giveUp = monotonicNs() + 60 * secondNs; m_joined < 3 * perTeam;) {
        if (monotonicNs() > giveUp || m_lost)
            fail("the network buttons did not all join");
        runEventLoopFor(10);
    }
}

NetworkButtons::~NetworkButtons()
{
    {
        // m_stopped is set under the lock so the wait's predicate cannot miss it; the notify wakes
        // the thread before its 50 ms timeout ends.
        const std::lock_guard lock(m_stopping);
        m_stopped = true;
    }
    m_stop.notify_one();
    m_thread.join();
    // The sockets close only after the join, so the thread never reads a closed descriptor.
    for (const auto &team : m_buttons) {
        for (const Button &button : team)
            ::close(button.socket);
    }
}

void NetworkButtons::press(int team)
{
    if (m_lost)
        fail("a network button was refused or closed");
    auto &buttons = m_buttons[team - 1];
    // Buttons are picked round-robin per team: with 4 buttons, presses 0 to 7 of a team go from
    // buttons 0, 1, 2, 3, 0, 1, 2, 3. The team is 1-based.
    const Button &button = buttons[m_next[team - 1]++ % buttons.size()];
    // m_presses runs across all teams, so every press carries a different number.
    send(button, textFrame, "{\"press\":" + QByteArray::number(m_presses++) + '}');
}

void NetworkButtons::run(quint16 port, const QString &code)
{
    for (int team = 1; team <= 3; ++team) {
        for (Button &button : m_buttons[team - 1])
            join(button, port, code, team);
    }
    std::unique_lock lock(m_stopping);
    // wait_for returns false on each 50 ms timeout while not stopped, so every button is drained
    // then, and true once the destructor sets m_stopped.
    while (!m_stop.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stopped; })) {
        for (auto &team : m_buttons) {
            for (Button &button : team)
                take(button);
        }
    }
}

// A blocking connection and handshake; then the socket reads without waiting.
void NetworkButtons::join(Button &button, quint16 port, const QString &code, int team)
{
    button.socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // As browsers do: a small message goes out at once.
    const int on = 1;
    // A failed connect sets m_lost, which makes the constructor's wait fail.
    if (button.socket == -1 ||
        ::connect(button.socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::setsockopt(button.socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) {
        m_lost = true;
        return;
    }
    const QByteArray request =
        "GET /buttons HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
        "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: cXVvcnZleC1iZW5jaC1rZXk=\r\n"
        "Sec-WebSocket-Version: 13\r\n\r\n";
    // The handshake is read blocking; only a status line starting with 101 counts as upgraded.
    if (::write(button.socket, request.constData(), size_t(request.size())) != request.size() ||
        !readHandshake(button.socket).startsWith("HTTP/1.1 101")) {
        m_lost = true;
        return;
    }
    ::fcntl(button.socket, F_SETFL, ::fcntl(button.socket, F_GETFL) | O_NONBLOCK);
    // The service's "joined" reply to this message is what take() counts.
    send(button, textFrame,
         QStringLiteral(R"({"join":"%1","team":%2})").arg(code).arg(team).toUtf8());
}

// The service's frames come unmasked: pings are answered, a close or a refusal loses the button.
void NetworkButtons::take(Button &button)
{
    char bytes[4096];
    // The socket does not block, so reading stops once it is drained; the bytes gather until whole
    // frames can be cut from them.
    for (qint64 count; (count = ::read(button.socket, bytes, sizeof bytes)) > 0;)
        button.received.append(bytes, count);
    for (;;) {
        const QByteArray &r = button.received;
        if (r.size() < 2)
            return;
        // The service's frames carry no mask key, so the header is 2 bytes, or 4 with a 16-bit
        // length.
        const int opcode = r[0] & 0x0F;
        qsizetype length = r[1] & 0x7F;
        qsizetype header = 2;
        if (length == 126) {
            if (r.size() < 4)
                return;
            // A length field of 126 means a big-endian 16-bit length follows: bytes 0x01 0x00 give
            // 256.
            length = (static_cast<unsigned char>(r[2]) << 8) | static_cast<unsigned char>(r[3]);
            header = 4;
        }
        // A frame not yet whole stays in received for the next round.
        if (r.size() < header + length)
            return;
        const QByteArray payload = r.mid(header, length);
        button.received.remove(0, header + length);
        if (opcode == pingFrame)
            send(button, pongFrame, payload);
        else if (opcode == closeFrame || payload.contains("\"error\""))
            m_lost = true;
        else if (opcode == textFrame && payload.contains("\"joined\""))
            ++m_joined;
    }
}

// A client's frame, masked as the protocol has it, in one write.
void NetworkButtons::send(const Button &button, int opcode, const QByteArray &payload)
{
    static const char mask[4] = {'\x51', '\x75', '\x6f', '\x72'};
    QByteArray frame;
    // FIN plus the opcode: a text frame starts with 0x81.
    frame += char(0x80 | opcode);
    // The mask bit plus a 7-bit length: an 11-byte payload gives 0x8B.
    frame += char(0x80 | payload.size()); // every message here is under 126 bytes
    frame.append(mask, 4);
    for (qsizetype i = 0; i < payload.size(); ++i)
        frame += char(payload[i] ^ mask[i % 4]);
    // Pongs from the thread and presses from the caller's thread share a socket, so each frame is
    // written whole under this lock.
    const std::lock_guard lock(m_writing);
    if (::write(button.socket, frame.constData(), size_t(frame.size())) != frame.size())
        m_lost = true;
}
