#include "ProbedWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <time.h>

namespace {

qint64 processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int cycles()
{
    bool ok = false;
    const int cycles = qEnvironmentVariableIntValue("QUORVEX_UNPLUG_CYCLES", &ok);
    return ok && cycles > 0 ? cycles : 100;
}

} // namespace

// The console vanishes in the middle of a countdown, again and again, and comes back as a new
// device behind the same link: every other time the host applies the settings with the link's
// name, in between it comes back by itself. The program must stay idle while the console is
// gone, say so in the title, and take the first press after every return.
class TestUnplug : public QObject
{
    Q_OBJECT

private slots:
    void unplugAndReplug();
};

void TestUnplug::unplugAndReplug()
{
    ProbedWindow w;
    TForm1 &f = w.form;
    QVERIFY(f.BComPort1.Connected());
    PtyPair *console = &w.pty; // the console of the cycle: first the one of start-up
    std::unique_ptr<PtyPair> replacement;
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("console"));
    qint64 mostCpuMs = 0;
    int byItself = 0;
    const int total = cycles();
    for (int cycle = 1; cycle <= total; ++cycle) {
        const QString at = QStringLiteral("cycle %1").arg(cycle);
        if (cycle > 1) {
            replacement = std::make_unique<PtyPair>();
            console = replacement.get();
            QVERIFY2(console->isOpen(), qPrintable(at));
            QVERIFY2(QFile::link(console->slavePath(), link), qPrintable(at));
            if (cycle % 2 == 0) {
                f.ComboBox1->setEditText(link);
                BoxAnswerer answer(QStringLiteral("OK"));
                f.Button2->click();
                QVERIFY2(answer.texts.isEmpty(), qPrintable(at + ": " + answer.texts.join('|')));
                QVERIFY2(f.BComPort1.Connected(), qPrintable(at));
            } else {
                QTRY_VERIFY2(f.BComPort1.Connected(), qPrintable(at));
                ++byItself;
            }
            QCOMPARE(f.windowTitle(), QStringLiteral(" "));
        }

        // The first press after the console's return is taken, whichever team it is.
        if (w.state.Running == 0)
            f.Button3->click();
        QVERIFY2(f.Timer1->isActive(), qPrintable(at));
        const int team = 1 + cycle % 3;
        QVERIFY2(console->send(QByteArray(1, char(team))), qPrintable(at));
        QTRY_VERIFY2(w.dialog->isVisible(), qPrintable(at));
        QCOMPARE(w.state.PressedButton, team);
        w.dialog->Button2->click();

        // Unplugged in the middle of the next countdown.
        f.Button3->click();
        QVERIFY2(f.Timer1->isActive(), qPrintable(at));
        QFile::remove(link);
        console->closeMaster();
        QTRY_VERIFY2(!f.BComPort1.Connected(), qPrintable(at));
        QTRY_COMPARE(f.windowTitle(), "Пульт не подключен (" + f.BComPort1.Port() + ")");
        const qint64 before = processCpuMs();
        QTest::qWait(50);
        const qint64 spent = processCpuMs() - before;
        mostCpuMs = qMax(mostCpuMs, spent);
        QVERIFY2(spent < 25,
                 qPrintable(at + QStringLiteral(": %1 ms of CPU time in 50 ms").arg(spent)));
    }
    QVERIFY(w.form.wrongShows.isEmpty());
    qInfo("%d unplugs and returns, %d of them by itself; at most %lld ms of CPU time in 50 ms "
          "unplugged",
          total, byItself, mostCpuMs);
}

QTEST_MAIN(TestUnplug)
#include "tst_unplug.moc"
