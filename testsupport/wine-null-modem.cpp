// A virtual null-modem cable for the Windows tests under Wine, made of two pseudo-terminals
// whose masters this program joins: what one end's port sends, the other's receives. Wine
// opens each end through a symbolic link that a COM port of its registry names
// (HKLM\Software\Wine\Ports), so a Windows test writes as the button console on one port while
// the program reads the other.
//
// When the console's end, having sent something, is closed, the cable is pulled out: the
// program's end hangs up, as a pulled USB adapter does, and both links then lead to a new
// pair, the next console. Runs until it is ended by a signal.
// Usage: wine-null-modem PROGRAM_LINK CONSOLE_LINK   (prints "ready" once the links are made)

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

struct End
{
    int master = -1;
    int slave = -1; // held until the far side is in use, so that the master does not hang up
};

bool open(End &end, const char *link)
{
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&end.master, &end.slave, name, &raw, nullptr) != 0)
        return false;
    const std::string temporary = std::string(link) + ".new";
    ::unlink(temporary.c_str());
    return ::symlink(name, temporary.c_str()) == 0 && ::rename(temporary.c_str(), link) == 0;
}

void close(End &end)
{
    if (end.master != -1)
        ::close(end.master);
    if (end.slave != -1)
        ::close(end.slave);
    end = End{};
}

// Moves what one master has to the other; false when the first has hung up.
bool pass(int from, int to)
{
    char buffer[4096];
    const ssize_t count = ::read(from, buffer, sizeof buffer);
    if (count <= 0)
        return count < 0 && errno == EAGAIN;
    for (ssize_t done = 0; done < count;) {
        const ssize_t written = ::write(to, buffer + done, size_t(count - done));
        if (written < 0)
            return errno == EINTR;
        done += written;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fputs("usage: wine-null-modem PROGRAM_LINK CONSOLE_LINK\n", stderr);
        return 2;
    }
    End program;
    End console;
    for (;;) {
        if (!open(program, argv[1]) || !open(console, argv[2])) {
            std::perror("wine-null-modem");
            return 1;
        }
        std::puts("ready");
        std::fflush(stdout);
        bool plugged = true;
        while (plugged) {
            pollfd waits[] = {{program.master, POLLIN, 0}, {console.master, POLLIN, 0}};
            if (::poll(waits, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return 1;
            }
            if (waits[0].revents & POLLIN)
                pass(program.master, console.master);
            if (waits[1].revents & POLLIN) {
                pass(console.master, program.master);
                // The console is in use: its closing is the cable pulled out.
                if (console.slave != -1) {
                    ::close(console.slave);
                    console.slave = -1;
                }
            }
            if (console.slave == -1 && (waits[1].revents & (POLLHUP | POLLERR)) &&
                !(waits[1].revents & POLLIN))
                plugged = false;
        }
        close(program);
        close(console);
    }
}
