#include "testsupport/AudienceWindow.h"
#include "testsupport/TestWindow.h"
#include "ui/AudienceScreen.h"
#include "ui/Main.h"

#include <QAction>
#include <QScreen>
#include <QTest>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// The audience screen on a real X server with two X screens, as a laptop and a projector on
// one display: Xvfb, started by this test, and Qt's xcb platform. Unlike the offscreen
// platform's, X screens share a name and each has its own origin, so only the screen a window
// is given, not its position, puts it on the second one.

namespace {

pid_t xvfb = 0;
QString xvfbFailure;

// Starts Xvfb with two screens and sets DISPLAY to it; on failure says why in xvfbFailure.
void startXvfb()
{
    int display[2];
    if (::pipe(display) != 0) {
        xvfbFailure = QStringLiteral("no pipe");
        return;
    }
    xvfb = ::fork();
    if (xvfb == 0) {
        ::close(display[0]);
        const std::string fd = std::to_string(display[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                 "1280x800x24", "-screen", "1", "1920x1080x24", nullptr);
        ::_exit(127);
    }
    ::close(display[1]);
    // Xvfb writes the display's number once it takes clients; nothing when it cannot start.
    std::string number;
    char c;
    while (::read(display[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(display[0]);
    if (xvfb < 0 || number.empty()) {
        xvfbFailure = QStringLiteral("Xvfb could not be started (Debian package xvfb)");
        return;
    }
    qputenv("DISPLAY", QByteArray(":") + number.c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace

class TestXScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fillsTheSecondScreen_data();
    void fillsTheSecondScreen();
};

void TestXScreens::initTestCase()
{
    if (!xvfbFailure.isEmpty())
        QSKIP(qPrintable(xvfbFailure));
    QCOMPARE(QGuiApplication::screens().size(), 2);
}

void TestXScreens::fillsTheSecondScreen_data()
{
    QTest::addColumn<bool>("remembered");
    QTest::newRow("first time") << false;
    // The name it was kept under is the host's screen's name too.
    QTest::newRow("its screen remembered") << true;
}

void TestXScreens::fillsTheSecondScreen()
{
    QFETCH(bool, remembered);

    QScreen *projector = QGuiApplication::screens().at(1);
    PtyPair pty;
    QByteArray settings = "[setting]\ncom=" + pty.slavePath().toUtf8() + "\n";
    if (remembered)
        settings += "[audience]\nopen=0\nscreen=" + projector->name().toUtf8() + "\n";
    TestWindow<TForm1> w(settings);
    QCOMPARE(w.form.screen(), QGuiApplication::primaryScreen());
    control<QAction>(&w.form, "AudienceAction")->trigger();
    AudienceScreen *shown = audience();
    QVERIFY(shown);
    QCOMPARE(shown->screen(), projector);
    QTRY_VERIFY(shown->isFullScreen());
    QTRY_COMPARE(shown->windowHandle()->screen(), projector);
    QTRY_COMPARE(shown->size(), projector->size());
    shown->close();
}

int main(int argc, char *argv[])
{
    startXvfb();
    int status;
    {
        QApplication app(argc, argv);
        TestXScreens test;
        status = QTest::qExec(&test, argc, argv);
    }
    if (xvfb > 0) {
        ::kill(xvfb, SIGTERM);
        ::waitpid(xvfb, nullptr, 0);
    }
    return status;
}

#include "tst_xscreens.moc"
