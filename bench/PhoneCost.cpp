#include "ButtonFeed.h"
#include "Clock.h"
#include "Measurements.h"
#include "PhoneCrowd.h"
#include "PressTimer.h"
#include "Results.h"
#include "Session.h"
#include "WindowMeter.h"
#include "phones/ButtonLimits.h"
#include "testsupport/Controls.h"
#include "ui/Main.h"
#include "ui/PhoneButtons.h"
#include "ui/QweshF.h"

#include <QLabel>
#include <QPushButton>
#include <functional>
#include <malloc.h>
#include <random>

namespace {

constexpr int windowSeconds = 20;
constexpr int warmUpMs = 2'000;
constexpr int crowdSize = 200;
constexpr int warmUpQuestions = 5;
// Two console presses a question: as many as the press rows have.
constexpr int measuredQuestions = 500;

// What the program keeps of the phones is its heap in use, every thread's; its resident memory
// also grows now and then by pages of the heap it already has, touched for the first time or
// again after the allocator gave them back.
double heapInUseKib()
{
    return double(mallinfo2().uordblks) / 1024;
}

void expectDialogFor(const TForm2 &dialog, int team)
{
    if (control<QLabel>(&dialog, "Label2")->text() != QStringLiteral("Нажата кнопка %1").arg(team))
        fail("the dialog names the wrong button");
}

} // namespace

// The program with phones on and none connected, then with a crowd of phones joined and left
// alone, answering the service's pings: each a window as the idle rows have it, the program kept
// on one core, the crowd on any.
void measurePhonesIdle(ProbeApplication &)
{
    const cpu_set_t cores = stayOnOneCore();
    Session session(60, {}, true);
    runEventLoopFor(warmUpMs);
    printWindow("phones.none", meterWindow(windowSeconds));
    const PhoneCrowd crowd(session.phones()->service(), crowdSize, "123", 0, cores);
    // Every phone pinged and answering before the window.
    runEventLoopFor(warmUpMs + 2 * ButtonLimits::pingMs);
    const double heapBefore = heapInUseKib();
    printWindow("phones.connected", meterWindow(windowSeconds));
    printResult("phones.connected.heap_growth_kib", heapInUseKib() - heapBefore);
}

// A crowd of phones, all of team 1, pressing all the while as the crowd does, the program free
// to run on any core as in the press measurement. First a phone's press wins a question, which
// the host leaves in the dialog for a window: the others' presses come late all the while, as
// in a room while a team answers. Then the console's presses are measured as the press rows
// measure them: a phone's press wins each question as it opens; "Нет" puts team 1 out and the
// clock runs on, and the console presses for team 2 0 to 40 ms later; "Нет", and the console
// presses for team 3; then "Да", which opens the question again, or "Нет", "Стоп" and "Старт",
// in turn. The phones' presses are dropped meanwhile, late or out.
void measurePressesUnderPhones(ProbeApplication &app)
{
    Session session(60, {}, true);
    TForm1 &form = *session.form();
    TForm2 &dialog = *session.dialog();
    const ButtonService &service = session.phones()->service();
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) != 0)
        fail("cannot read the allowed processor cores");
    PressFeed feed(session.pty);
    const PhoneCrowd crowd(service, crowdSize, "1", 24 * 3600, cores);
    qint64 phonePresses = 0;
    QObject::connect(&service, &ButtonService::pressed, [&phonePresses] { ++phonePresses; });
    const auto phoneWins = [&] {
        if (session.state.AcceptPresses == 0)
            control<QPushButton>(&form, "Button3")->click();
        for (const qint64 giveUp = monotonicNs() + 10 * secondNs; !dialog.isVisible();) {
            if (monotonicNs() > giveUp)
                fail("no phone's press won the question");
            runEventLoopFor(1);
        }
        expectDialogFor(dialog, 1);
    };
    const auto pressesPerSecond = [&](const std::function<void()> &meanwhile) {
        const qint64 before = phonePresses;
        const qint64 start = monotonicNs();
        meanwhile();
        return double(phonePresses - before) * 1e9 / double(monotonicNs() - start);
    };

    phoneWins();
    runEventLoopFor(warmUpMs);
    Window window;
    const double heapBefore = heapInUseKib();
    double rate = pressesPerSecond([&] { window = meterWindow(windowSeconds); });
    printWindow("phones.late", window);
    printResult("phones.late.heap_growth_kib", heapInUseKib() - heapBefore);
    printResult("phones.late.presses_per_s", rate);
    control<QPushButton>(&dialog, "Button2")->click(); // "Да" opens the question again

    PressTimer timer(app, session, [&feed] { return feed.sentAt(); });
    std::mt19937 random(2400);
    std::uniform_int_distribution<qint64> delay(0, 40 * msNs);
    std::vector<qint64> toAccepted;
    std::vector<qint64> toWoken;
    std::vector<qint64> toShown;
    const auto question = [&](int n) {
        phoneWins();
        control<QPushButton>(&dialog, "Button1")->click();
        for (const int team : {2, 3}) {
            feed.sendAt(timer.arm() + delay(random), char(team));
            const PressMoments press = timer.wait("question " + std::to_string(n));
            expectDialogFor(dialog, team);
            if (n >= warmUpQuestions) {
                toAccepted.push_back(press.accepted - press.sent);
                toWoken.push_back(press.woken - press.sent);
                toShown.push_back(press.shown - press.sent);
            }
            const bool right = team == 3 && n % 2 == 0;
            control<QPushButton>(&dialog, right ? "Button2" : "Button1")->click();
            if (team == 3 && !right)
                control<QPushButton>(&form, "Button5")->click();
        }
    };
    for (int n = 0; n < warmUpQuestions; ++n)
        question(n);
    rate = pressesPerSecond([&] {
        window = meterWhile(
            [&] {
                for (int n = warmUpQuestions; n < warmUpQuestions + measuredQuestions; ++n)
                    question(n);
            },
            {feed.threadId()});
    });
    printWindow("phones.pressing", window);
    printResult("phones.pressing.presses_per_s", rate);
    printSummary("phones.pressing.press.accepted", summarize(toAccepted));
    printSummary("phones.pressing.press.woken", summarize(toWoken));
    printSummary("phones.pressing.press.shown", summarize(toShown));
}
