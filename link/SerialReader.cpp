#include "SerialReader.h"

#include "base/MonotonicClock.h"

#include <windows.h>

SerialReader::SerialReader(void *device, Received received, Ended ended)
    : m_device(device), m_stop(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_received(std::move(received)), m_ended(std::move(ended)), m_thread([this] { run(); })
{
}

SerialReader::~SerialReader()
{
    SetEvent(m_stop);
    m_thread.join();
    CloseHandle(m_stop);
}

void SerialReader::run()
{
    OVERLAPPED read{};
    read.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    char buffer[256];
    for (;;) {
        ResetEvent(read.hEvent);
        DWORD count = 0;
        if (!ReadFile(m_device, buffer, sizeof buffer, &count, &read)) {
            if (GetLastError() != ERROR_IO_PENDING)
                break;
            const HANDLE waits[] = {m_stop, read.hEvent};
            if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) {
                CancelIoEx(m_device, &read);
                GetOverlappedResult(m_device, &read, &count, TRUE);
                CloseHandle(read.hEvent);
                return;
            }
            if (!GetOverlappedResult(m_device, &read, &count, FALSE))
                break;
        }
        const qint64 stamp = MonotonicNs();
        // The timeouts make a read wait for its first byte for weeks: none means the end.
        if (count == 0)
            break;
        m_received(buffer, qint64(count), stamp);
    }
    CloseHandle(read.hEvent);
    if (WaitForSingleObject(m_stop, 0) != WAIT_OBJECT_0)
        m_ended();
}
