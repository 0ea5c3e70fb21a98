// The press cycle of PressLatency.cpp for the Windows build, driven from outside by
// quorvex-bench-wine-press (WinePressDriver.cpp), which owns the pseudo-terminal behind the
// COM port and writes the presses:
//   quorvex-bench-wine-press-probe PORT PRESSES
// The real window runs with PORT as its console's port. Each cycle clicks "Старт" and prints
// "start TEAM"; the driver writes that team's byte 0 to 40 ms later; once the verdict dialog is
// shown the probe prints "moments woken NS accepted NS shown NS" on this process's monotonic
// clock, answers the dialog "Да" and "Нет" in turn and, after "Нет", clicks "Стоп".
// - woken: the port's notice of the byte (its queued call from the reader thread) is about to
//   be dispatched on the window's thread, which splits the press into the system's part (Wine's
//   serial read, the reader thread, the event loop waking) and the program's.
// - accepted: Timer1's active property turns false.
// - shown: the delivery of the event that painted the dialog has returned.

#include "Clock.h"
#include "ProbeApplication.h"
#include "game/GameState.h"
#include "link/ComPort.h"
#include "shell/Startup.h"
#include "testsupport/Controls.h"
#include "ui/Main.h"
#include "ui/QweshF.h"

#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPropertyNotifier>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace {

struct PressMoments
{
    qint64 woken = 0;
    qint64 accepted = 0;
    qint64 shown = 0;
    bool painted = false;
};

[[noreturn]] void fail(const char *why)
{
    std::fprintf(stderr, "wine press probe: %s\n", why);
    std::exit(1);
}

void runEventLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    ProbeApplication app(argc, argv);
    if (argc != 3)
        fail("usage: quorvex-bench-wine-press-probe PORT PRESSES");
    const int presses = std::atoi(argv[2]);

    QTemporaryDir scratch;
    QFile settings(scratch.filePath(QStringLiteral("Quorvex.ini")));
    if (!scratch.isValid() || !settings.open(QIODevice::WriteOnly))
        fail("cannot write the settings file");
    settings.write(QStringLiteral("[setting]\r\ncom=%1\r\nsound=1\r\ntime=60\r\ntype=1\r\n")
                       .arg(QString::fromLocal8Bit(argv[1]))
                       .toUtf8());
    settings.close();

    GameState state;
    const std::unique_ptr<TForm1> form = StartUp(state, settings.fileName());
    TForm2 *dialog = form->findChild<TForm2 *>();
    const ComPort *port = control<ComPort>(form.get(), "BComPort1");
    if (!port->Connected() || !dialog)
        fail("the program did not open its port");
    QTimer *clock = control<QTimer>(form.get(), "Timer1");
    runEventLoopFor(500);

    PressMoments press;
    QEventLoop *waiting = nullptr;
    bool pressing = false;
    const QPropertyNotifier clockStop = clock->bindableActive().addNotifier([&] {
        if (pressing && press.accepted == 0 && !clock->isActive())
            press.accepted = monotonicNs();
    });
    app.before = [&](QObject *receiver, QEvent *event) {
        if (!pressing)
            return;
        if (event->type() == QEvent::MetaCall && receiver == port && press.woken == 0)
            press.woken = monotonicNs();
        else if (event->type() == QEvent::Paint && receiver == dialog && press.accepted != 0)
            press.painted = true;
    };
    app.after = [&](const QObject *receiver, QEvent::Type) {
        if (press.painted && press.shown == 0 && receiver == dialog->windowHandle()) {
            press.shown = monotonicNs();
            if (waiting)
                waiting->quit();
        }
    };

    for (int i = 0; i < presses; ++i) {
        const int team = 1 + i % 3;
        const bool right = (i / 3) % 2 == 0;
        control<QPushButton>(form.get(), "Button3")->click();
        press = {};
        pressing = true;
        std::printf("start %d\n", team);
        std::fflush(stdout);

        QEventLoop loop;
        waiting = &loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        waiting = nullptr;
        pressing = false;
        if (press.shown == 0)
            fail("the verdict dialog did not come up");
        if (press.accepted == 0 || press.woken == 0 || press.woken > press.accepted)
            fail("the clock did not stop on the press");
        if (control<QLabel>(dialog, "Label2")->text() !=
            QStringLiteral("Нажата кнопка %1").arg(team))
            fail("the dialog names the wrong button");
        std::printf("moments woken %lld accepted %lld shown %lld\n", (long long)press.woken,
                    (long long)press.accepted, (long long)press.shown);
        std::fflush(stdout);

        control<QPushButton>(dialog, right ? "Button2" : "Button1")->click();
        if (!right)
            control<QPushButton>(form.get(), "Button5")->click();
        if (dialog->isVisible() || state.Running != 0)
            fail("the verdict did not end the question");
    }
    app.before = nullptr;
    app.after = nullptr;
    return 0;
}
