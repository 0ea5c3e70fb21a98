#include "Main.h"
#include "BootAndSave.h"
#include "ErrorBox.h"
#include "Startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QString settingsPath;
    try {
        settingsPath = SettingsFilePath();
    } catch (const AppError &error) {
        // Without its own folder the program would read and save some other file.
        ShowException(error);
        return 1;
    }
    GameState state;
    const std::unique_ptr<TForm1> form1 = StartUp(state, settingsPath);
    return app.exec();
}
