// Applies the settings to the file named on the command line over and over, alternating
// between two sets of values, until it is killed. It starts with the set the file does not
// hold, so that its first write already changes the file. Prints "ready" once it starts.

#include "FakeSettingsForm.h"
#include "settings/BootAndSave.h"
#include "storage/ProfileFile.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <settings file>\n", argv[0]);
        return 2;
    }
    const QString iniPath = QString::fromLocal8Bit(argv[1]);
    GameState state;
    FakeSettingsForm form;
    bool second = ProfileFile(iniPath).ReadInteger("setting", "sound", 0) == 0;
    std::puts("ready");
    std::fflush(stdout);
    for (;; second = !second) {
        state.SoundOn = second ? 1 : 0;
        state.GameType = second ? 2 : 1;
        form.portText = second ? "/dev/ttyUSB0" : "COM3";
        form.timeText = second ? "90" : "45";
        form.calls.clear();
        ApplySettings(state, iniPath, form);
    }
}
