#pragma once

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// Runs body in a forked child process and gives its exit code, or 128 plus the number of the
// signal that ended it. The child gets SIGALRM after the given seconds, so that a hang shows
// as a failure instead of stopping the test.
inline int RunInChild(const std::function<int()> &body, unsigned seconds = 20)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(seconds);
        ::_exit(body());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
