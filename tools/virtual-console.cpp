// A stand-in for the button console: a pseudo-terminal whose device the program opens as its
// port, fed with the bytes of the keys typed here. See the manual below for the keys.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// The keys, shown when the console starts and in the manual below.
const char keysText[] =
    "  1 2 3      press button 1, 2 or 3 (sends the byte 1, 2 or 3)\n"
    "  #N         send the byte N (0 to 255), ended by Enter: #200\n"
    "  +DIGITS    send one byte per digit in a single burst, ended by Enter:\n"
    "             +21 sends 2 and 1 together, as two teams pressing at once\n"
    "  q          quit (so do Ctrl-C, Ctrl-D and the end of input)\n"
    "  On a terminal the keys act as typed, without Enter; from a pipe, the same commands\n"
    "  come one per line.\n";

// The manual is printed as this head, then keysText, then manualTail, so the key list is written
// once and shared with the start-up notice.
const char manualHead[] =
    "NAME\n"
    "  quorvex-virtual-console - a stand-in for Quorvex's button console\n"
    "\n"
    "SYNOPSIS\n"
    "  quorvex-virtual-console [--help]\n"
    "\n"
    "DESCRIPTION\n"
    "  Opens a pseudo-terminal that stands in for the button console and prints its device\n"
    "  path (such as /dev/pts/5) as the first line of its standard output: type that path\n"
    "  into Quorvex's port box and apply the settings. Then each command read from the\n"
    "  standard input sends bytes to the program. Quitting closes the pseudo-terminal,\n"
    "  which to the program looks like a console unplugged.\n"
    "\n"
    "KEYS\n";

const char manualTail[] = "\n"
                          "EXIT STATUS\n"
                          "  0  it quit, or its input ended\n"
                          "  1  no pseudo-terminal could be opened, or a byte could not be sent\n"
                          "  2  an unknown argument\n";

// Used only by main: to stdout for --help or -h, to stderr for any other argument.
void printManual(std::FILE *to)
{
    std::fputs(manualHead, to);
    std::fputs(keysText, to);
    std::fputs(manualTail, to);
}

// Set only by requestStop; the read loop in main checks it on each pass, and the volatile
// sig_atomic_t type lets the handler's write be seen there.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

// Puts the terminal on stdin into key-by-key mode for as long as it lives.
class KeyByKeyInput
{
public:
    // When stdin is a pipe, or its settings can't be read, it changes nothing and input stays line
    // by line. Clearing ISIG makes Ctrl-C and Ctrl-D arrive as the bytes 3 and 4 that
    // Commands::key handles, and VMIN 1 with VTIME 0 makes each read return as soon as one key is
    // typed.
    KeyByKeyInput()
    {
        if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &m_saved) == -1)
            return;
        termios keys = m_saved;
        keys.c_lflag &= ~(ICANON | ECHO | ISIG);
        keys.c_cc[VMIN] = 1;
        keys.c_cc[VTIME] = 0;
        // The destructor restores the saved settings only when this call succeeded, so it never
        // writes settings it did not change.
        m_active = tcsetattr(STDIN_FILENO, TCSANOW, &keys) == 0;
    }
    ~KeyByKeyInput()
    {
        if (m_active)
            tcsetattr(STDIN_FILENO, TCSANOW, &m_saved);
    }
    KeyByKeyInput(const KeyByKeyInput &) = delete;
    KeyByKeyInput &operator=(const KeyByKeyInput &) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};

// The master side of a new pseudo-terminal, its slave set to pass bytes through untouched.
int openConsole(std::string &slavePath)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master == -1 || grantpt(master) == -1 || unlockpt(master) == -1)
        return -1;
    const char *name = ptsname(master);
    if (!name)
        return -1;
    slavePath = name;

    // The slave is opened only to put it into raw mode and is then closed, so bytes written to the
    // master reach the program's port without line editing or translation.
    const int slave = open(name, O_RDWR | O_NOCTTY);
    if (slave == -1)
        return -1;
    termios raw{};
    bool ok = tcgetattr(slave, &raw) == 0;
    if (ok) {
        cfmakeraw(&raw);
        ok = tcsetattr(slave, TCSANOW, &raw) == 0;
    }
    close(slave);
    return ok ? master : -1;
}

// Prompts and echoes go to stderr, flushed at once, so stdout carries nothing but the device path.
void report(const char *text)
{
    std::fputs(text, stderr);
    std::fflush(stderr);
}

// Turns the typed characters into bytes for the console's line.
class Commands
{
public:
    explicit Commands(int master) : m_master(master) {}

    // False once the user asked to quit or the line can't be written.
    bool feed(char c)
    {
        switch (m_mode) {
        case Mode::Key:
            return key(c);
        case Mode::Number:
        case Mode::Burst:
            if (c >= '0' && c <= '9') {
                m_digits.push_back(c);
                std::fputc(c, stderr);
                return true;
            }
            return finish(c);
        }
        return true;
    }

    bool failed() const { return m_failed; }

private:
    enum class Mode { Key, Number, Burst };

    // Returns false only for q, Ctrl-C or Ctrl-D, or a failed send. Newlines and spaces are
    // skipped so that piped input such as "1\n2\n" works.
    bool key(char c)
    {
        switch (c) {
        case '1':
        case '2':
        case '3':
            return send({static_cast<unsigned char>(c - '0')});
        case '#':
            m_mode = Mode::Number;
            report("#");
            return true;
        case '+':
            m_mode = Mode::Burst;
            report("+");
            return true;
        case 'q':
        case 0x03: // Ctrl-C
        case 0x04: // Ctrl-D
            return false;
        case '\n':
        case '\r':
        case ' ':
            return true;
        default:
            report("unknown key; keys: 1 2 3, #N, +DIGITS, q\n");
            return true;
        }
    }

    // Mode and digits are reset before any check, so a rejected command never leaves the reader
    // half in Number mode. For example, "#200\n" sends the byte 200, and "+21\n" sends 2 and 1 in
    // one write.
    bool finish(char c)
    {
        const Mode mode = m_mode;
        const std::string digits = m_digits;
        m_mode = Mode::Key;
        m_digits.clear();
        report("\n");
        // The character that ended the digits is consumed here. In "#2x" the x is not also taken
        // as a key.
        if (c != '\n' && c != '\r' && c != ' ') {
            report("a command ends with Enter\n");
            return true;
        }
        if (digits.empty()) {
            report("digits expected\n");
            return true;
        }
        std::vector<unsigned char> bytes;
        if (mode == Mode::Burst) {
            for (char d : digits)
                bytes.push_back(static_cast<unsigned char>(d - '0'));
        } else {
            // Four or more digits count as 256 and so fail the range check without calling strtol
            // on a long string. "007" gives 7.
            const long value = digits.size() <= 3 ? std::strtol(digits.c_str(), nullptr, 10) : 256;
            if (value > 255) {
                report("a byte is 0 to 255\n");
                return true;
            }
            bytes.push_back(static_cast<unsigned char>(value));
        }
        return send(bytes);
    }

    // Writes until every byte is out, retrying after EINTR. Any other error sets m_failed and
    // returns false, which ends main's loop with exit status 1.
    bool send(const std::vector<unsigned char> &bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(m_master, bytes.data() + done, bytes.size() - done);
            if (n == -1 && errno == EINTR)
                continue;
            if (n == -1) {
                std::fprintf(stderr, "can't send: %s\n", std::strerror(errno));
                m_failed = true;
                return false;
            }
            done += std::size_t(n);
        }
        std::string line = "sent";
        for (unsigned char b : bytes)
            line += ' ' + std::to_string(b);
        report((line + '\n').c_str());
        return true;
    }

    int m_master;
    bool m_failed = false;
    Mode m_mode = Mode::Key;
    std::string m_digits;
};

} // namespace

int main(int argc, char **argv)
{
    // Any argument ends the program without opening a pseudo-terminal.
    if (argc > 1) {
        const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
        printManual(help ? stdout : stderr);
        return help ? 0 : 2;
    }

    std::string slavePath;
    const int master = openConsole(slavePath);
    if (master == -1) {
        std::fprintf(stderr, "can't open a pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    // The path is flushed at once, so a script reading the first line of stdout gets it while the
    // console keeps running.
    std::printf("%s\n", slavePath.c_str());
    std::fflush(stdout);
    report(keysText);

    struct sigaction stop
    {
    };
    stop.sa_handler = requestStop; // no SA_RESTART: a waiting read returns to notice it
    // On a terminal these signals come only from outside the keyboard, because KeyByKeyInput
    // clears ISIG; from a pipe, Ctrl-C raises SIGINT here.
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGHUP, &stop, nullptr);

    // Set up after the path is printed; its destructor restores the terminal on every return from
    // main after this point.
    const KeyByKeyInput keys;
    Commands commands(master);
    bool running = true;
    while (running && !stopRequested) {
        char input[256];
        // From a pipe, one read can hold several commands, and each byte is fed in turn.
        const ssize_t n = read(STDIN_FILENO, input, sizeof input);
        if (n == -1 && errno == EINTR)
            continue;
        // Zero is the end of input, which quits with status 0 unless a send failed.
        if (n <= 0)
            break;
        // Bytes after a quit or a failed send in the same read are dropped.
        for (ssize_t i = 0; i < n && running; ++i)
            running = commands.feed(input[i]);
    }
    // Closing the master makes the program's port look like an unplugged console.
    close(master);
    return commands.failed() ? 1 : 0;
}
