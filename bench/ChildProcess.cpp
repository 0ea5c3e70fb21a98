/*
 * Starts a program with posix_spawnp, its input from /dev/null, its output truncated into one file
 * and its messages appended to another, then reaps it by polling wait4, which also fills its
 * resource use. m_pid is -1 once the program is reaped, so the destructor kills only a program
 * nobody waited for. readFile returns a file's whole text.
 */
#include "ChildProcess.h"

#include "Clock.h"
#include "Results.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

extern char **environ;

ChildProcess::ChildProcess(const std::vector<std::string> &arguments, const std::string &outputPath,
                           const std::string &errorPath)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // O_APPEND lets several programs share one messages file without overwriting each other.
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errorPath.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    m_startedAt = monotonicNs();
    const int error = posix_spawnp(&m_pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (error != 0)
        fail("cannot start " + arguments.front());
}

ChildProcess::~ChildProcess()
{
    if (m_pid != -1)
        kill();
}

bool ChildProcess::wait(int timeoutSeconds)
{
    // With a timeout of 180 this gives up 180 s from now; with 0, as kill() passes, SIGKILL is
    // sent again on each 50 ms poll until the program is reaped.
    const qint64 giveUp = monotonicNs() + timeoutSeconds * secondNs;
    int status = 0;
    for (;;) {
        const pid_t ended = wait4(m_pid, &status, WNOHANG, &m_usage);
        if (ended == m_pid || (ended == -1 && errno != EINTR))
            break;
        if (monotonicNs() > giveUp)
            ::kill(m_pid, SIGKILL);
        sleepUntilNs(monotonicNs() + secondNs / 20);
    }
    m_pid = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ChildProcess::kill()
{
    ::kill(m_pid, SIGKILL);
    wait(0);
}

std::string readFile(const std::string &path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
