#pragma once

#include <QtGlobal>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

// A program the benchmark starts (found on PATH when its name has no "/"), with its standard
// output written to one file and its error output to another.
class ChildProcess
{
public:
    ChildProcess(const std::vector<std::string> &arguments, const std::string &outputPath,
                 const std::string &errorPath);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Waits for the program to end, at most `timeoutSeconds` before ending it with SIGKILL;
    // true when it exited with status 0.
    bool wait(int timeoutSeconds);
    // Ends the program with SIGKILL and waits for it.
    void kill();

    // The monotonic time taken right before the program was started.
    qint64 startedAt() const { return m_startedAt; }
    // Resource use of the ended program, its peak resident memory among it.
    const rusage &usage() const { return m_usage; }

private:
    pid_t m_pid = -1;
    qint64 m_startedAt = 0;
    rusage m_usage{};
};

std::string readFile(const std::string &path);
