// The benchmark: measures the program's paths that a quiz host feels on stage (a press stopping
// the clock and bringing up the verdict, the countdown keeping true seconds) and what it costs
// the machine, and prints one table against the goals. Run it from tools/bench.sh:
//   quorvex-bench                 all measurements and the table
//   quorvex-bench MEASUREMENT     one measurement inside the program (press, press-extras,
//                                 press-phone, pty-floor, tcp-floor, countdown, idle-flood,
//                                 phones-idle, phones-pressing, slides, sound), printing its
//                                 figures

#include "Driver.h"
#include "Measurements.h"
#include "ProbeApplication.h"
#include "Results.h"

#include <map>
#include <string>

int main(int argc, char *argv[])
{
    if (argc == 1)
        return runBenchmark();

    const std::map<std::string, void (*)(ProbeApplication &)> measurements = {
        {"press", measurePresses},
        {"press-extras", measurePressesWithExtras},
        {"press-phone", measurePhonePresses},
        {"pty-floor", measurePtyFloor},
        {"tcp-floor", measureTcpFloor},
        {"countdown", measureCountdown},
        {"idle-flood", measureIdleAndFlood},
        {"phones-idle", measurePhonesIdle},
        {"phones-pressing", measurePressesUnderPhones},
        {"slides", measureSlides},
        {"sound", measureSoundLatency},
    };
    const auto measurement = measurements.find(argv[1]);
    if (argc != 2 || measurement == measurements.end())
        fail("usage: quorvex-bench [press | press-extras | press-phone | pty-floor | tcp-floor | "
             "countdown | idle-flood | phones-idle | phones-pressing | slides | sound]");
    ProbeApplication app(argc, argv);
    measurement->second(app);
    return 0;
}
