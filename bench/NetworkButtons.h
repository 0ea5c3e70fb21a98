#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// Network buttons of the driver's: WebSockets to the program's service on loopback, spoken by
// hand over plain sockets as the phones' page speaks them. perTeam buttons join each team with
// the room's code. A press goes from the team's next button in turn, so that none comes near the
// service's rate limit, and is written by the caller's thread (a PressFeed's, which takes its
// moment right before, as for the console). A thread of theirs takes the service's messages and
// answers its pings every 50 ms, apart from the presses, so that it never wakes beside them.
class NetworkButtons
{
public:
    // Returns once every button has joined, the program's event loop run meanwhile.
    NetworkButtons(quint16 port, const QString &code, int perTeam);
    ~NetworkButtons();
    NetworkButtons(const NetworkButtons &) = delete;
    NetworkButtons &operator=(const NetworkButtons &) = delete;

    // A press of team's next button, written at once.
    void press(int team);

private:
    struct Button
    {
        int socket = -1;
        QByteArray received; // bytes of frames not whole yet
    };

    void run(quint16 port, const QString &code);
    void join(Button &button, quint16 port, const QString &code, int team);
    void take(Button &button);
    void send(const Button &button, int opcode, const QByteArray &payload);

    std::vector<Button> m_buttons[3]; // by team
    size_t m_next[3] = {};
    qint64 m_presses = 0;
    std::mutex m_writing;
    std::atomic<int> m_joined = 0;
    std::atomic<bool> m_lost = false; // refused or closed
    std::mutex m_stopping;
    std::condition_variable m_stop;
    bool m_stopped = false;
    std::thread m_thread;
};
