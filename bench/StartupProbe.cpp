// Quorvex's own start-up, as shell/main.cpp runs it, with the settings file named on the
// command line instead of the one beside the executable:
//   quorvex-bench-startup SETTINGS_FILE

#include "FirstShown.h"
#include "ProbeApplication.h"
#include "shell/Startup.h"
#include "ui/Main.h"

int main(int argc, char *argv[])
{
    ProbeApplication app(argc, argv);
    if (argc != 2)
        return 2;
    reportFirstShown(app);
    GameState state;
    const std::unique_ptr<TForm1> form1 = StartUp(state, QString::fromLocal8Bit(argv[1]));
    return app.exec();
}
