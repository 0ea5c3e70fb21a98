#pragma once

#include "testsupport/PtyPair.h"

#include <QByteArray>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sys/types.h>
#include <thread>

// The button console's side of the line, written from a thread of its own as a device would:
// the program's thread sits in its event loop and the byte wakes it through the port.

// Single presses, each at a time the measurement chooses: to the port, or through whatever
// write the measurement gives.
class PressFeed
{
public:
    explicit PressFeed(PtyPair &pty);
    explicit PressFeed(std::function<void(const QByteArray &)> write);
    ~PressFeed();
    PressFeed(const PressFeed &) = delete;
    PressFeed &operator=(const PressFeed &) = delete;

    // Writes `byte` once the monotonic clock reads `when`; returns at once.
    void sendAt(qint64 when, char byte);
    // The monotonic time taken right before the last byte's write(); 0 before the first.
    qint64 sentAt() const { return m_sentAt; }
    // The feeding thread, to leave out of the program's CPU time.
    pid_t threadId() const { return m_threadId; }

private:
    void run();

    std::function<void(const QByteArray &)> m_write;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    qint64 m_when = -1; // -1: nothing to send
    QByteArray m_byte;
    bool m_quit = false;
    std::atomic<qint64> m_sentAt = 0;
    std::atomic<pid_t> m_threadId = 0;
    std::thread m_thread;
};

// A stuck button: one byte every `period` nanoseconds, on a fixed beat, until destroyed.
class StuckButton
{
public:
    StuckButton(PtyPair &pty, char byte, qint64 period);
    ~StuckButton();
    StuckButton(const StuckButton &) = delete;
    StuckButton &operator=(const StuckButton &) = delete;

    // The feeding thread, to leave out of the program's CPU time.
    pid_t threadId() const { return m_threadId; }
    qint64 sent() const { return m_sent; }

private:
    void run(QByteArray byte, qint64 period);

    PtyPair &m_pty;
    std::atomic<bool> m_quit = false;
    std::atomic<qint64> m_sent = 0;
    std::atomic<pid_t> m_threadId = 0;
    std::thread m_thread;
};
