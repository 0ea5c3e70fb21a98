#include "Main.h"
#include "BootAndSave.h"
#include "GameFile.h"
#include "Startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The per-user folders are named after the program, whatever its file is called.
    QCoreApplication::setApplicationName(QStringLiteral("Quorvex"));
    GameState state;
    const std::unique_ptr<TForm1> form1 =
        StartUp(state, SettingsFilePath(), GameFile::defaultPath());
    return app.exec();
}
