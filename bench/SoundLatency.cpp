#include "Clock.h"
#include "Measurements.h"
#include "Results.h"
#include "Session.h"
#include "testsupport/SoundServer.h"
#include "ui/SoundBank.h"
#include "ui/Sounds.h"

#include <cstdio>

namespace {

constexpr int measuredRequests = 20;
// Far from silence: the button sound begins well above it.
constexpr int loud = 64;

bool loaded(SoundPlayer &player)
{
    int count = 0;
    QMetaObject::invokeMethod(
        player.bank(), [&] { count = int(player.bank()->names().size()); },
        Qt::BlockingQueuedConnection);
    return count > 0;
}

} // namespace

// The program's sound player asked for "button" (183 ms long) every 400 ms, through a sound
// server of the measurement's own with a null sink, whose output is recorded. The latency
// runs from the request to the moment the sink played the first loud samples, at the latest
// (SoundServer::played). The first request, which opens the server's connection, is reported
// apart.
void measureSoundLatency(ProbeApplication &)
{
    SoundServer server;
    if (!server.isRunning()) {
        std::fprintf(stderr, "no sound server: %s\n", qPrintable(server.whyNot()));
        printResult("sound.unavailable", 1);
        return;
    }
    qputenv("PULSE_SERVER", server.address());
    SoundPlayer player;
    for (int waited = 0; !loaded(player) || server.frames() == 0; waited += 10) {
        if (waited > 10'000)
            fail("the sounds never loaded, or the recording never began");
        runEventLoopFor(10);
    }

    std::vector<qint64> latencies;
    for (int request = 0; request <= measuredRequests; ++request) {
        const qint64 from = server.frames();
        const qint64 asked = server.now();
        player.PlaySound(QStringLiteral("button"));
        qint64 onset = -1;
        while (onset < 0) {
            if (server.now() - asked > secondNs)
                fail("the button sound was not heard within a second");
            runEventLoopFor(1);
            onset = server.firstLoud(from, loud);
        }
        const qint64 latency = server.played(onset) - asked;
        if (request == 0)
            printResult("sound.first", double(latency) / 1e6);
        else
            latencies.push_back(latency);
        runEventLoopFor(400);
    }
    printSummary("sound.heard", summarize(latencies));
}
