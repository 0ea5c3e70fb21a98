// Reads "com" from the settings file beside itself, saves what it read as "seen" and prints
// it; prints the error's message instead when there is one.

#include "BootAndSave.h"
#include "ProfileFile.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        ProfileFile ini(SettingsFilePath());
        const QString com = ini.ReadString("setting", "com", "<default>");
        std::puts(com.toUtf8().constData());
        ini.WriteString("setting", "seen", com);
    } catch (const AppError &error) {
        std::puts(error.what());
        return 1;
    }
    return 0;
}
