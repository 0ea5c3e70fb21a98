// Plays a short game in the real window, with a pseudo-terminal as the button console and
// the scores kept in the game file named on the command line, then prints the scores as
// "scored <team 1> <team 2> <team 3> <step>". With "kill" it then waits to be killed; with
// "close" it closes the window as the host does and ends.

#include "shell/Startup.h"
#include "testsupport/Controls.h"
#include "testsupport/PtyPair.h"
#include "ui/Main.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

namespace {

bool pressAndAnswer(PtyPair &console, QWidget &dialog, char team, const char *verdict)
{
    if (!console.send(QByteArray(1, team)))
        return false;
    const QDeadlineTimer deadline(10000);
    while (!dialog.isVisible() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    if (!dialog.isVisible())
        return false;
    control<QPushButton>(&dialog, verdict)->click();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || (args[2] != "kill" && args[2] != "close")) {
        std::fprintf(stderr, "usage: %s <game file> kill|close\n", argv[0]);
        return 2;
    }
    PtyPair console;
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath("Quorvex.ini");
    QFile settings(settingsPath);
    if (!settings.open(QIODevice::WriteOnly) ||
        !settings.write("[setting]\ncom=" + console.slavePath().toUtf8() + "\ntype=1\n"))
        return 1;
    settings.close();

    GameState state;
    const std::unique_ptr<TForm1> form = StartUp(state, settingsPath, args[1]);
    QWidget *dialog = form->findChild<QWidget *>("Form2");
    QPushButton *startPause = control<QPushButton>(form.get(), "Button3");
    startPause->click();
    if (!pressAndAnswer(console, *dialog, 2, "Button2")) // "Да": team 2 +10
        return 1;
    startPause->click();
    if (!pressAndAnswer(console, *dialog, 1, "Button1") || // "Нет": team 1 -20
        !pressAndAnswer(console, *dialog, 3, "Button2"))   // "Да": team 3 +30
        return 1;
    std::printf("scored %d %d %d %d\n", state.Scores.Score1, state.Scores.Score2,
                state.Scores.Score3, state.Scores.QuestionStep);
    std::fflush(stdout);
    if (args[2] == "close")
        return form->close() ? 0 : 1;
    return app.exec();
}
