/*
 * Writes button bytes to the pseudo-terminal from threads of their own. PressFeed keeps one
 * pending byte and deadline under its mutex: sendAt overwrites them and wakes run, which takes
 * them, sleeps unlocked until the deadline, stamps sentAt and writes. StuckButton writes on a
 * fixed beat until m_quit is set. Both constructors spin until their thread has stored its id, so
 * threadId() is set once they return.
 */
#include "ButtonFeed.h"

#include "Clock.h"

#include <unistd.h>

PressFeed::PressFeed(PtyPair &pty) : PressFeed([&pty](const QByteArray &bytes) { pty.send(bytes); })
{
}

PressFeed::PressFeed(std::function<void(const QByteArray &)> write)
    : m_write(std::move(write)), m_thread([this] { run(); })
{
    while (m_threadId == 0)
        std::this_thread::yield();
}

PressFeed::~PressFeed()
{
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void PressFeed::sendAt(qint64 when, char byte)
{
    {
        const std::lock_guard lock(m_mutex);
        m_when = when;
        m_byte = QByteArray(1, byte);
    }
    m_wake.notify_one();
}

void PressFeed::run()
{
    m_threadId = gettid();
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_when >= 0; });
        if (m_quit)
            return;
        const qint64 when = m_when;
        const QByteArray byte = m_byte;
        // -1 marks the byte taken, so a sendAt during the sleep queues the next one.
        m_when = -1;
        lock.unlock();
        sleepUntilNs(when);
        m_sentAt = monotonicNs();
        m_write(byte);
        lock.lock();
    }
}

StuckButton::StuckButton(PtyPair &pty, char byte, qint64 period)
    : m_pty(pty), m_thread([this, byte, period] { run(QByteArray(1, byte), period); })
{
    while (m_threadId == 0)
        std::this_thread::yield();
}

StuckButton::~StuckButton()
{
    m_quit = true;
    m_thread.join();
}

void StuckButton::run(QByteArray byte, qint64 period)
{
    m_threadId = gettid();
    for (qint64 next = monotonicNs(); !m_quit; next += period) {
        sleepUntilNs(next);
        m_pty.send(byte);
        ++m_sent;
    }
}
