/*
 * Starts the crowd program as a child process pinned to `cores`, passing it the service's port and
 * code, the phone count, the teams and the seconds. The constructor runs the event loop until the
 * child prints a line and the service lists at least `phones` phones. The destructor closes the
 * child's input and waits up to 60 s before killing it.
 */
#include "PhoneCrowd.h"

#include "Clock.h"
#include "Results.h"
#include "Session.h"
#include "phones/ButtonService.h"

PhoneCrowd::PhoneCrowd(const ButtonService &service, int phones, const char *teams, int seconds,
                       const cpu_set_t &cores)
{
    // Only the child's errors are forwarded; its output stays readable for the "joined" line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setChildProcessModifier([cores] { sched_setaffinity(0, sizeof cores, &cores); });
    m_process.start(QStringLiteral(QUORVEX_PHONE_CROWD),
                    {QString::number(service.port()), service.code(), QString::number(phones),
                     QLatin1String(teams), QString::number(seconds), QStringLiteral("1")});
    // The service tells of them a moment after the crowd has seen them join.
    for (const qint64 giveUp = monotonicNs() + 60 * secondNs;
         !m_process.canReadLine() || service.phones().size() < phones;) {
        if (monotonicNs() > giveUp || m_process.state() == QProcess::NotRunning)
            fail("the crowd of phones did not all join");
        runEventLoopFor(10);
    }
    if (m_process.readLine() != "joined\n")
        fail("the crowd of phones did not join");
}

PhoneCrowd::~PhoneCrowd()
{
    // The closed input is the only signal the crowd gets before the kill deadline.
    m_process.closeWriteChannel();
    for (const qint64 giveUp = monotonicNs() + 60 * secondNs;
         m_process.state() != QProcess::NotRunning;) {
        if (monotonicNs() > giveUp)
            m_process.kill();
        runEventLoopFor(10);
    }
}
