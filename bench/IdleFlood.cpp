#include "ButtonFeed.h"
#include "Clock.h"
#include "Measurements.h"
#include "ProbeApplication.h"
#include "Results.h"
#include "Session.h"
#include "WindowMeter.h"
#include "testsupport/Controls.h"
#include "ui/Main.h"
#include "ui/QweshF.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>

namespace {

constexpr int windowSeconds = 20;
constexpr int warmUpMs = 2'000;
// The most a button console sends: 240 bytes a second, one byte of 10 bits at 2400 baud.
constexpr qint64 floodPeriod = secondNs / 240;

// A stuck button sending through a window. The window starts once `settled` holds and a
// warm-up has passed, so that it sees the program's steady state and nothing for the first time.
void measureFlood(const std::string &key, Session &session, const std::function<bool()> &settled)
{
    StuckButton button(session.pty, 1, floodPeriod);
    for (const qint64 giveUp = monotonicNs() + 60 * secondNs; !settled();) {
        if (monotonicNs() > giveUp)
            fail(key + ": the program never settled under the stuck button");
        runEventLoopFor(100);
    }
    runEventLoopFor(warmUpMs);
    const qint64 sentBefore = button.sent();
    const qint64 start = monotonicNs();
    const Window window = meterWindow(windowSeconds, {button.threadId()});
    printWindow(key, window);
    printResult(key + ".bytes_per_s",
                double(button.sent() - sentBefore) * 1e9 / double(monotonicNs() - start));
}

// Applies the settings with the given port, as the host does; it opens at once.
void applyPort(TForm1 &form, const QString &name)
{
    control<QComboBox>(&form, "ComboBox1")->setEditText(name);
    control<QPushButton>(&form, "Button2")->click();
    if (!control<ComPort>(&form, "BComPort1")->Connected())
        fail("the program did not open " + name.toStdString());
}

// The console gone, so that the program keeps looking for it: its port is a link to a second
// pseudo-terminal, and both go. With `unopenable`, the link comes back to a folder, which is
// there but no port, so that the program keeps trying it; the window is then a whole minute,
// as the tries thin out. Then the session's console is applied again.
void measureMissingConsole(Session &session, bool unopenable)
{
    TForm1 &form = *session.form();
    QTemporaryDir dir;
    PtyPair console;
    const QString link = dir.filePath(QStringLiteral("console"));
    if (!dir.isValid() || !console.isOpen() || !QFile::link(console.slavePath(), link))
        fail("cannot link a second pseudo-terminal");
    applyPort(form, link);
    QFile::remove(link);
    console.closeMaster();
    for (const qint64 giveUp = monotonicNs() + 10 * secondNs;
         !control<ComPort>(&form, "BComPort1")->Missing();) {
        if (monotonicNs() > giveUp)
            fail("the program never saw its console go");
        runEventLoopFor(100);
    }
    if (unopenable && !QFile::link(dir.path(), link))
        fail("cannot link a folder");
    runEventLoopFor(warmUpMs);
    printWindow(unopenable ? "unopenable" : "watch", meterWindow(unopenable ? 60 : windowSeconds));
    applyPort(form, session.pty.slavePath());
}

} // namespace

// The program as started, then left alone for a window; then as long again with its console
// missing; then a stuck button (team 1) while the
// clock stands (presses not accepted), then while it runs (presses accepted: the first one
// brings up the verdict, which the host answers "Нет" at once, so team 1 is locked out and
// the clock runs on for 20 s; when it runs out team 1 may answer again, which it does at once).
// The window under presses accepted starts after the second verdict, so that it holds one such
// 20-second round with all it draws already drawn once.
void measureIdleAndFlood(ProbeApplication &app)
{
    stayOnOneCore();
    Session session;
    TForm1 &form = *session.form();
    TForm2 &dialog = *session.dialog();
    runEventLoopFor(warmUpMs);

    printWindow("idle", meterWindow(windowSeconds));
    measureMissingConsole(session, false);
    measureMissingConsole(session, true);

    if (session.state.AcceptPresses != 0)
        fail("the program accepts presses before a question started");
    measureFlood("flood.refused", session, [] { return true; });

    int verdicts = 0;
    app.before = [&](QObject *receiver, QEvent *event) {
        if (receiver == &dialog && event->type() == QEvent::Show) {
            ++verdicts;
            QMetaObject::invokeMethod(control<QPushButton>(&dialog, "Button1"), &QPushButton::click,
                                      Qt::QueuedConnection);
        }
    };
    control<QPushButton>(&form, "Button3")->click();
    measureFlood("flood.accepted", session, [&] { return verdicts >= 2; });
    app.before = nullptr;
    printResult("flood.accepted.verdicts", verdicts);
    if (verdicts < 3 || session.state.Running == 0)
        fail("the stuck button's presses were not accepted in turn");
}
