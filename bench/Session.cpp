/*
 * Writes a settings file into the scratch folder that names the pseudo-terminal's slave as the
 * port, starts the program through StartUp and checks that the port connected and that the dialog
 * and, if asked for, the phones' service exist. If any check fails, the run ends. runEventLoopFor
 * spins a local loop that a single-shot timer quits.
 */
#include "Session.h"
#include "testsupport/Controls.h"
#include "testsupport/FreePort.h"

#include "Results.h"
#include "shell/Startup.h"
#include "ui/Main.h"
#include "ui/PhoneButtons.h"
#include "ui/QweshF.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

Session::Session(int timeLimit, const StartOptions &options, bool phones)
{
    if (!pty.isOpen() || !m_dir.isValid())
        fail("no pseudo-terminal or scratch folder");
    const QString path = m_dir.filePath(QStringLiteral("Quorvex.ini"));
    QFile settings(path);
    if (!settings.open(QIODevice::WriteOnly))
        fail("cannot write the settings file");
    settings.write(QStringLiteral("[setting]\ncom=%1\nsound=1\ntime=%2\ntype=1\n")
                       .arg(pty.slavePath())
                       .arg(timeLimit)
                       .toUtf8());
    if (phones)
        settings.write(QStringLiteral("[phones]\non=1\nport=%1\n").arg(freePort()).toUtf8());
    settings.close();

    // Set before StartUp, so the program's data location under XDG_DATA_HOME lies inside the
    // scratch folder too.
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toLocal8Bit());
    m_form = StartUp(state, path, {}, options);
    m_dialog = m_form->findChild<TForm2 *>();
    // Either failure ends the run, since no press could reach the program.
    if (!control<ComPort>(m_form.get(), "BComPort1")->Connected() || !m_dialog)
        fail("the program did not open its port");
    m_phones = m_form->findChild<PhoneButtons *>();
    // With phones off, m_phones is left as found, possibly null, and is not checked.
    if (phones && !m_phones->isOn())
        fail("the phones' service did not start");
}

Session::~Session() = default;

void runEventLoopFor(int ms)
{
    QEventLoop loop;
    // The timer's context is the loop, so it cannot fire into a loop that has gone.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
