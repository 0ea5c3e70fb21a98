#pragma once

#include <QtGlobal>
#include <functional>
#include <thread>

// A thread that waits in ReadFile on an open Windows serial device (opened for overlapped
// I/O) and hands every chunk over as the call returns it, stamped with MonotonicNs at once.
// A ReadFile waiting in a thread of its own returns a byte within a fraction of a millisecond
// of its arrival, where WaitCommEvent takes milliseconds (Wine checks for it once a
// millisecond). When the device fails or ends, ended is called once and the thread stops.
// Both callbacks run in the reader's thread.
class SerialReader
{
public:
    using Received = std::function<void(const char *bytes, qint64 count, qint64 stamp)>;
    using Ended = std::function<void()>;

    SerialReader(void *device, Received received, Ended ended);
    // Stops the thread, cancelling the read it waits in.
    ~SerialReader();
    SerialReader(const SerialReader &) = delete;
    SerialReader &operator=(const SerialReader &) = delete;

private:
    void run();

    void *m_device;
    void *m_stop; // an event set to end the thread
    Received m_received;
    Ended m_ended;
    std::thread m_thread;
};
