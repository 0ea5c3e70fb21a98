/*
 * Runs a reader loop on its own thread from construction: each turn reads one byte with an
 * overlapped read, stamps it at once, then reads whatever the driver has queued into the same
 * buffer right after it and hands both to m_received as one chunk. The stop event is shared by the
 * loop's waits and the destructor, and ended is called only when the loop ends without it being
 * set.
 */
#include "SerialReader.h"

#include "base/MonotonicClock.h"

#include <windows.h>

// Members start in declaration order, so the thread starts only after the stop event and both
// callbacks exist.
SerialReader::SerialReader(void *device, Received received, Ended ended)
    : m_device(device), m_stop(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_received(std::move(received)), m_ended(std::move(ended)), m_thread([this] { run(); })
{
}

SerialReader::~SerialReader()
{
    // The event must be set before join: a read with no timeouts would otherwise keep the thread
    // waiting forever.
    SetEvent(m_stop);
    m_thread.join();
    // Closed only after join, since the thread may still be waiting on it.
    CloseHandle(m_stop);
}

void SerialReader::run()
{
    // A manual-reset event for every overlapped read; read resets it before each request.
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    char buffer[256];
    for (;;) {
        DWORD count = 0;
        // A read that completes with zero bytes also ends the loop.
        if (!read(event, buffer, 1, count) || count == 0)
            break;
        const qint64 stamp = MonotonicNs();
        // The bytes that came with the first one are there already: the read returns at once.
        COMSTAT status{};
        DWORD errors = 0;
        if (!ClearCommError(m_device, &errors, &status))
            break;
        DWORD more = 0;
        // Capped so the queued bytes fit after the first one: with 300 queued, 255 are read now
        // and the rest on a later turn.
        const DWORD queued = qMin(DWORD(sizeof buffer - 1), status.cbInQue);
        if (queued > 0 && !read(event, buffer + 1, queued, more))
            break;
        m_received(buffer, qint64(count + more), stamp);
    }
    CloseHandle(event);
    if (WaitForSingleObject(m_stop, 0) != WAIT_OBJECT_0)
        m_ended();
}

bool SerialReader::read(void *event, char *buffer, unsigned long count, unsigned long &done)
{
    OVERLAPPED request{};
    request.hEvent = event;
    ResetEvent(event);
    if (ReadFile(m_device, buffer, count, &done, &request))
        return true;
    if (GetLastError() != ERROR_IO_PENDING)
        return false;
    const HANDLE waits[] = {m_stop, event};
    // m_stop is listed first, so index 0 means stop; the cancelled read is waited for with TRUE
    // because the OVERLAPPED and the buffer live in this frame and must not be written after it
    // returns.
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) {
        CancelIoEx(m_device, &request);
        GetOverlappedResult(m_device, &request, &done, TRUE);
        return false;
    }
    return GetOverlappedResult(m_device, &request, &done, FALSE);
}
