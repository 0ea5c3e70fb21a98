#pragma once

#include <QtGlobal>
#include <functional>
#include <thread>

// A thread that waits on an open Windows serial device (opened for overlapped I/O, with no
// read timeouts) for its next byte and hands every chunk over as it comes, stamped with
// MonotonicNs at once: a read of one byte, which returns as the byte arrives, then whatever
// else the device has queued by then. Measured under Wine 8 on a pseudo-terminal, the read
// returned p50 0.5 ms after the write, where WaitCommEvent takes 5-7 ms (Wine checks for it
// once a millisecond) and a read with the "return at the first byte" timeouts never returned;
// an overlapped read, unlike a blocking one, can be cancelled there. When the device fails or
// ends, ended is called once and the thread stops. Both callbacks run in the reader's thread.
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
    // Reads count bytes into buffer, waiting for them; false when stopped or the device failed.
    bool read(void *event, char *buffer, unsigned long count, unsigned long &done);

    void *m_device;
    void *m_stop; // an event set to end the thread
    Received m_received;
    Ended m_ended;
    std::thread m_thread;
};
