#include "ui/Main.h"
#include "Startup.h"
#include "record/GameFile.h"
#include "storage/FileLocations.h"
#include "ui/ErrorBox.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The per-user folders are named after the program, whatever its file is called.
    QCoreApplication::setApplicationName(QStringLiteral("Quorvex"));
    QString settingsPath;
    try {
        settingsPath = SettingsFilePath();
    } catch (const AppError &error) {
        // Without its own folder the program would read and save some other file.
        ShowException(error);
        return 1;
    }
    GameState state;
    const std::unique_ptr<TForm1> form1 =
        StartUp(state, settingsPath, GameFile::defaultPath(), ParseOptions(app.arguments()));
    return app.exec();
}
