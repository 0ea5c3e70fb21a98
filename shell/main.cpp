#include "Main.h"
#include "BootAndSave.h"
#include "Startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    GameState state;
    const std::unique_ptr<TForm1> form1 = StartUp(state, SettingsFilePath());
    return app.exec();
}
