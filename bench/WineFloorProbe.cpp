// The floor under the Windows build's press figures: the console's bytes read by a bare loop
// of Win32 calls on the port, with no Qt and no second thread, the way link/SerialReader waits
// for a byte (an overlapped ReadFile of one byte on a port without timeouts). Driven like
// WinePressProbe.cpp by quorvex-bench-wine-press:
//   quorvex-bench-wine-floor-probe PORT BYTES
// prints "start 1" before each read, then "moments read NS" on this process's monotonic clock
// as the read returns.

#include "Clock.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <windows.h>

namespace {

[[noreturn]] void fail(const char *why)
{
    std::fprintf(stderr, "wine floor probe: %s (error %lu)\n", why, GetLastError());
    std::exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3)
        fail("usage: quorvex-bench-wine-floor-probe PORT BYTES");
    const int bytes = std::atoi(argv[2]);
    const std::string path = std::string("\\\\.\\") + argv[1];
    const HANDLE port = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE)
        fail("cannot open the port");
    COMMTIMEOUTS timeouts{};
    if (!SetCommTimeouts(port, &timeouts) || !PurgeComm(port, PURGE_RXCLEAR))
        fail("cannot set the port up");
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);

    for (int i = 0; i < bytes; ++i) {
        std::printf("start 1\n");
        std::fflush(stdout);
        OVERLAPPED request{};
        request.hEvent = event;
        ResetEvent(event);
        char byte = 0;
        DWORD count = 0;
        if (!ReadFile(port, &byte, 1, &count, &request)) {
            if (GetLastError() != ERROR_IO_PENDING)
                fail("the read failed");
            WaitForSingleObject(event, INFINITE);
            if (!GetOverlappedResult(port, &request, &count, FALSE))
                fail("the read failed");
        }
        const qint64 read = monotonicNs();
        if (count != 1 || byte != 1)
            fail("the byte did not arrive");
        std::printf("moments read %lld\n", static_cast<long long>(read));
        std::fflush(stdout);
    }
    CloseHandle(event);
    CloseHandle(port);
    return 0;
}
