// Loads the settings from the program's settings file as the program starts, saves the port
// it read as "seen" and prints it; prints the error's message instead when there is one.

#include "FakeSettingsForm.h"
#include "settings/BootAndSave.h"
#include "storage/FileLocations.h"
#include "storage/ProfileFile.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quorvex"));
    try {
        const QString path = SettingsFilePath();
        GameState state;
        FakeSettingsForm form;
        LoadSettings(state, path, form);
        std::puts(state.ComPortName.toUtf8().constData());
        ProfileFile(path).WriteString("setting", "seen", state.ComPortName);
    } catch (const AppError &error) {
        std::puts(error.what());
        return 1;
    }
    return 0;
}
