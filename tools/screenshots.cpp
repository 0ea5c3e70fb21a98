// Takes the README's pictures of the program: the main window with its settings panel, with
// the clock and the scores, with the about panel, the verdict dialog, and the audience screen
// with a team's answer awaiting the verdict and the presses after it, then with a team out of
// the question, with the countdown run out and with the standings, then the phones as buttons
// (not in the Windows build): the invitation on the audience screen, the phones' page in
// headless Chromium on a phone's screen (its code screen and its team's button), and the
// host's phones' window with two phones; on a machine with two screens (tools/two-screens.sh), both
// screens with the audience screen filling the second instead of the audience screen alone. Runs
// the real windows, with a pseudo-terminal as the button console's port and its settings in a
// scratch folder.
//   quorvex-screenshots OUTPUT_FOLDER

#include "shell/Startup.h"
#include "testsupport/Controls.h"
#include "testsupport/PtyPair.h"
#include "ui/AudienceScreen.h"
#include "ui/Main.h"
#include "ui/QweshF.h"

#ifndef Q_OS_WIN
#include "testsupport/PhonePage.h"
#include "ui/PhoneButtons.h"
#include "ui/PhonesWindow.h"
#include <QTreeWidget>
#endif

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>
#include <QWindow>
#include <cstdio>

namespace {

// Runs the event loop until the slide timers (Timer2 to Timer9) have stopped.
void waitForSlides(TForm1 &form)
{
    auto sliding = [&] {
        for (int n = 2; n <= timerCount; ++n) {
            if (control<QTimer>(&form, QStringLiteral("Timer%1").arg(n))->isActive())
                return true;
        }
        return false;
    };
    while (sliding())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

bool save(QWidget *window, const QString &path)
{
    if (window->grab().save(path))
        return true;
    qWarning("Cannot write %s", qPrintable(path));
    return false;
}

// With a second screen the audience screen must fill it, the host's window staying on its
// own: the picture shows both screens side by side, as they are, scaled to a width of 1600.
bool saveBothScreens(QWidget &host, QWidget &audience, const QString &path)
{
    QScreen *hostScreen = host.screen();
    QScreen *audienceScreen = audience.screen();
    std::printf("host's window on %s %dx%d; audience screen on %s %dx%d, %s, %dx%d\n",
                qPrintable(hostScreen->name()), hostScreen->size().width(),
                hostScreen->size().height(), qPrintable(audienceScreen->name()),
                audienceScreen->size().width(), audienceScreen->size().height(),
                audience.isFullScreen() ? "full screen" : "not full screen", audience.width(),
                audience.height());
    if (audienceScreen == hostScreen || !audience.isFullScreen() ||
        audience.size() != audienceScreen->size()) {
        qWarning("The audience screen does not fill the second screen");
        return false;
    }
    while (!audience.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
    const QPixmap left = hostScreen->grabWindow(0);
    const QPixmap right = audienceScreen->grabWindow(0);
    QPixmap both(left.width() + right.width(), qMax(left.height(), right.height()));
    both.fill(Qt::black);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, left);
    painter.drawPixmap(left.width(), 0, right);
    painter.end();
    if (both.scaledToWidth(1600, Qt::SmoothTransformation).save(path))
        return true;
    qWarning("Cannot write %s", qPrintable(path));
    return false;
}

// Runs the event loop until done() holds.
template <typename Done> void waitFor(Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// The audience screen later in the question whose answer awaits the verdict: that team answers
// wrong and is out while two others press in one arrival; the next question's countdown runs
// out; the standings.
bool saveLaterOnTheAudienceScreen(TForm1 &form, TForm2 &dialog, AudienceScreen &audience,
                                  PtyPair &console, const QDir &out)
{
    control<QPushButton>(&dialog, "Button1")->click();
    bool ok = console.send(QByteArray("\x02\x01", 2));
    waitFor([&] { return audience.view().pressed == 2 && !audience.view().followers.isEmpty(); });
    ok = save(&audience, out.filePath(QStringLiteral("audience-team-out.png"))) && ok;

    control<QPushButton>(&dialog, "Button2")->click();
    control<QPushButton>(&form, "Button3")->click();
    QTimer *clock = control<QTimer>(&form, QStringLiteral("Timer1"));
    while (clock->isActive()) {
        QTimerEvent tick(clock->timerId());
        QCoreApplication::sendEvent(clock, &tick);
    }
    waitFor([&] { return audience.view().timeUp; });
    ok = save(&audience, out.filePath(QStringLiteral("audience-time-up.png"))) && ok;

    control<QAction>(&form, QStringLiteral("StandingsAction"))->trigger();
    waitFor([&] { return !audience.view().standings.isEmpty(); });
    return save(&audience, out.filePath(QStringLiteral("audience-standings.png"))) && ok;
}

#ifndef Q_OS_WIN
bool savePng(const QByteArray &png, const QString &path)
{
    QFile file(path);
    if (!png.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(png) == png.size())
        return true;
    qWarning("Cannot write %s", qPrintable(path));
    return false;
}

// The phones as buttons, turned on in their window: the invitation on the audience screen,
// a phone's page with the room's code typed in, two phones joined and listed with their round
// trips, and the first one's button once a question takes presses.
bool savePhones(TForm1 &form, AudienceScreen &audience, const QDir &out)
{
    control<QAction>(&form, QStringLiteral("StandingsAction"))->trigger();
    control<QAction>(&form, QStringLiteral("PhonesAction"))->trigger();
    auto *window = form.findChild<PhonesWindow *>();
    const PhoneButtons &phones = *control<PhoneButtons>(&form, QStringLiteral("PhoneButtons"));
    control<QPushButton>(window, QStringLiteral("PhonesOnOff"))->click();
    if (!phones.isOn()) {
        qWarning("The phones do not turn on");
        return false;
    }
    control<QPushButton>(window, QStringLiteral("PhonesJoin"))->click();
    waitFor([&] { return !audience.view().joinAddress.isEmpty(); });
    bool ok = save(&audience, out.filePath(QStringLiteral("audience-phones.png")));

    Browser browser;
    if (!browser.failure().isEmpty()) {
        qWarning("%s", qPrintable(browser.failure()));
        return false;
    }
    const std::unique_ptr<BrowserPage> hedgehog = browser.open(phones.pageAddress());
    const std::unique_ptr<BrowserPage> owl = browser.open(phones.pageAddress());
    if (!hedgehog || !owl)
        return false;
    const QString code = phones.service().code();
    if (!typeCode(*hedgehog, code) ||
        !savePng(hedgehog->screenshot(), out.filePath(QStringLiteral("phone-code.png"))) ||
        !chooseTeam(*hedgehog, 2) || !typeCode(*owl, code) || !chooseTeam(*owl, 1)) {
        qWarning("The phones do not join");
        return false;
    }
    auto *list = control<QTreeWidget>(window, QStringLiteral("PhonesList"));
    waitFor([&] {
        return list->topLevelItemCount() == 2 && list->topLevelItem(0)->text(3) != "—" &&
               list->topLevelItem(1)->text(3) != "—";
    });
    ok = save(window, out.filePath(QStringLiteral("phones-window.png"))) && ok;

    // A new question, its countdown from the start; the picture once the button has lit up.
    control<QPushButton>(&form, "Button5")->click();
    control<QPushButton>(&form, "Button3")->click();
    if (!QTest::qWaitFor(
            [&] {
                return hedgehog->text("#press-status") == "Жмите!" &&
                       hedgehog->evaluate(
                                   "getComputedStyle(document.getElementById('button')).opacity")
                               .toString() == "1";
            },
            DevTools::waitMs)) {
        qWarning("The phone's page does not take presses");
        return false;
    }
    return savePng(hedgehog->screenshot(), out.filePath(QStringLiteral("phone-page.png"))) && ok;
}
#endif

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        qWarning("Usage: quorvex-screenshots OUTPUT_FOLDER");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));

    PtyPair console;
    if (!console.isOpen()) {
        qWarning("Cannot open a pseudo-terminal");
        return 1;
    }
    QTemporaryDir scratch;
    QFile settings(scratch.filePath(QStringLiteral("Quorvex.ini")));
    if (!settings.open(QIODevice::WriteOnly))
        return 1;
    settings.write("[setting]\ncom=" + console.slavePath().toLocal8Bit() +
                   "\nsound=0\ntime=60\ntype=1\n"
                   "[teams]\nname1=Совы\nname2=Ёжики в тумане\nname3=Лисы\n");
    settings.close();

    GameState state;
    const std::unique_ptr<TForm1> form = StartUp(state, settings.fileName());
    control<QPushButton>(form.get(), "Button1")->click();
    waitForSlides(*form);
    bool ok = save(form.get(), out.filePath(QStringLiteral("settings.png")));

    control<QPushButton>(form.get(), "Button1")->click();
    control<QPushButton>(form.get(), "Button3")->click();
    control<QPushButton>(form.get(), "Button6")->click();
    waitForSlides(*form);
    ok = save(form.get(), out.filePath(QStringLiteral("main-window.png"))) && ok;

    control<QPushButton>(form.get(), "Button6")->click();
    control<QPushButton>(form.get(), "Button7")->click();
    waitForSlides(*form);
    ok = save(form.get(), out.filePath(QStringLiteral("about.png"))) && ok;

    ok = console.send(QByteArray(1, 2)) && ok;
    auto *dialog = form->findChild<TForm2 *>();
    while (!dialog->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ok = save(dialog, out.filePath(QStringLiteral("verdict-dialog.png"))) && ok;

    control<QPushButton>(dialog, "Button2")->click();
    control<QPushButton>(form.get(), "Button7")->click();
    waitForSlides(*form);
    control<QPushButton>(form.get(), "Button3")->click();
    control<QAction>(form.get(), "AudienceAction")->trigger();
    AudienceScreen *audience = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets())
        audience = audience ? audience : qobject_cast<AudienceScreen *>(window);
    const bool twoScreens = QGuiApplication::screens().size() > 1;
    if (!twoScreens)
        audience->resize(1280, 720);
    ok = console.send(QByteArray(1, 3)) && ok;
    while (!dialog->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QThread::msleep(38);
    ok = console.send(QByteArray(1, 1)) && ok;
    waitFor([&] { return !audience->view().followers.isEmpty(); });
    if (twoScreens) {
        return saveBothScreens(*form, *audience, out.filePath(QStringLiteral("two-screens.png"))) &&
                       ok
                   ? 0
                   : 1;
    }
    ok = save(audience, out.filePath(QStringLiteral("audience-screen.png"))) && ok;
    ok = saveLaterOnTheAudienceScreen(*form, *dialog, *audience, console, out) && ok;
#ifndef Q_OS_WIN
    ok = savePhones(*form, *audience, out) && ok;
#endif
    return ok ? 0 : 1;
}
