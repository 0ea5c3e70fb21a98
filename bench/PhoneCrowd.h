#pragma once

#include <QProcess>
#include <sched.h>

class ButtonService;

// The crowd of phones (testsupport/phone-crowd.cpp) in a process of its own, on `cores`:
// `phones` join the program's service in the teams `teams` names in turn, and press for
// `seconds` (none: 0), as the crowd's comment tells.
class PhoneCrowd
{
public:
    // Returns once every phone has joined, the program's event loop run meanwhile.
    PhoneCrowd(const ButtonService &service, int phones, const char *teams, int seconds,
               const cpu_set_t &cores);
    // Ends the crowd, pressing or not, the event loop run until it has.
    ~PhoneCrowd();
    PhoneCrowd(const PhoneCrowd &) = delete;
    PhoneCrowd &operator=(const PhoneCrowd &) = delete;

private:
    QProcess m_process;
};
