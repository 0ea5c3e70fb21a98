#pragma once

#include <QByteArray>
#include <QString>

#ifdef Q_OS_WIN
#include <windows.h>
#undef SetPort

// On Windows, one null-modem pair of COM ports stands in: the link opens the port named by
// QUORVEX_TEST_PORT, the test writes what the device sends to the one named by
// QUORVEX_TEST_CONSOLE_PORT (under Wine, testsupport/wine-null-modem.cpp joins them). Closing
// the console's port once it has sent something pulls the cable out there.
class PtyPair
{
public:
    PtyPair()
    {
        const QString console =
            QStringLiteral("\\\\.\\") + qEnvironmentVariable("QUORVEX_TEST_CONSOLE_PORT");
        m_console =
            CreateFileW(reinterpret_cast<const wchar_t *>(console.utf16()),
                        GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (m_console != INVALID_HANDLE_VALUE)
            m_slavePath = qEnvironmentVariable("QUORVEX_TEST_PORT");
    }
    ~PtyPair() { closeMaster(); }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool isOpen() const { return !m_slavePath.isEmpty(); }
    QString slavePath() const { return m_slavePath; }

    bool send(const QByteArray &bytes)
    {
        DWORD written = 0;
        return WriteFile(m_console, bytes.constData(), DWORD(bytes.size()), &written, nullptr) &&
               written == DWORD(bytes.size());
    }

    void closeMaster()
    {
        if (m_console != INVALID_HANDLE_VALUE)
            CloseHandle(m_console);
        m_console = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_console = INVALID_HANDLE_VALUE;
    QString m_slavePath;
};

#else
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal pair standing in for a serial port and its device: the link opens the
// slave's path, the test writes what the device sends to the master.
class PtyPair
{
public:
    PtyPair()
    {
        char name[256] = {};
        // Raw like a serial line: no byte is held back, changed or taken as a control key
        // while no one has the port open.
        termios raw{};
        cfmakeraw(&raw);
        if (openpty(&m_master, &m_slave, name, &raw, nullptr) == 0)
            m_slavePath = QString::fromLocal8Bit(name);
    }
    ~PtyPair()
    {
        closeMaster();
        if (m_slave != -1)
            ::close(m_slave);
    }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool isOpen() const { return !m_slavePath.isEmpty(); }
    QString slavePath() const { return m_slavePath; }

    bool send(const QByteArray &bytes)
    {
        return ::write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // Bytes sent but not yet taken from the line by whoever has the slave open.
    bool lineHasBytes() const
    {
        pollfd slave{m_slave, POLLIN, 0};
        return ::poll(&slave, 1, 0) == 1 && (slave.revents & POLLIN);
    }

    // Hangs the slave up, as when a serial adapter is pulled out.
    void closeMaster()
    {
        if (m_master != -1)
            ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};
#endif
