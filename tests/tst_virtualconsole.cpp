/*
 * Each test function starts the console process anew in init, reads the device path it prints as
 * its first line and opens a ComPort on it, so every row gets a fresh process and port. Commands
 * written to the process's standard input must then arrive as RxChar signals and readable bytes.
 * Cleanup closes the port, closes the process's standard input and waits for it to finish. The
 * argument tests start their own process and never use the port.
 */
#include "link/ComPort.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

// The virtual console, driven through its standard input, feeds the link like the real one.
class TestVirtualConsole : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_console.start(QStringLiteral(VIRTUAL_CONSOLE), {});
        QVERIFY(m_console.waitForStarted());
        // The first line the console prints is its device path, so the port cannot be set until
        // that line is read.
        QTRY_VERIFY(m_console.canReadLine());
        const QString path = QString::fromLocal8Bit(m_console.readLine()).trimmed();
        QVERIFY2(path.startsWith("/dev/"), qPrintable(path));
        m_port.SetPort(path);
        m_port.Open();
    }

    void cleanup()
    {
        m_port.Close();
        m_console.closeWriteChannel();
        // A process that has already ended, as after "q", passes without waiting.
        QVERIFY(m_console.state() == QProcess::NotRunning || m_console.waitForFinished());
    }

    void commandsSendBytes_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("button 2") << QByteArray("2\n") << QByteArray("\x02", 1);
        // "#" takes a byte value in decimal: 200 arrives as 0xC8.
        QTest::newRow("any byte") << QByteArray("#200\n") << QByteArray("\xC8", 1);
        QTest::newRow("byte 0") << QByteArray("#0\n") << QByteArray("\x00", 1);
        // The "+" row expects one RxChar reporting both bytes in order: "+21" gives 2, then 1.
        QTest::newRow("burst") << QByteArray("+21\n") << QByteArray("\x02\x01", 2);
        // "#256" is past a byte and sends nothing, so the first signal and the only byte come from
        // "1".
        QTest::newRow("out of range, then button 1")
            << QByteArray("#256\n1\n") << QByteArray("\x01", 1);
    }

    void commandsSendBytes()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, bytes);
        QSignalSpy rx(&m_port, &ComPort::RxChar);
        m_console.write(command);
        QVERIFY(rx.wait());
        // The signal's first argument must equal the row's byte count; the 8-byte buffer holds
        // more than any row sends.
        QCOMPARE(rx.last().at(0).toInt(), bytes.size());
        QByteArray received(8, '\0');
        received.resize(m_port.Read(received.data(), received.size()));
        QCOMPARE(received, bytes);
    }

    void quitUnplugsTheConsole()
    {
        m_console.write("q\n");
        QVERIFY(m_console.waitForFinished());
        QCOMPARE(m_console.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_console.exitCode(), 0);
        // QTRY because the port only notices the vanished device some time after the process
        // exits.
        QTRY_VERIFY(!m_port.Connected());
    }

    // Its manual, man-style, on the standard output when asked for, on the standard error
    // after a wrong argument.
    void arguments_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("--help") << "--help" << 0;
        QTest::newRow("-h") << "-h" << 0;
        QTest::newRow("unknown") << "--port" << 2;
    }

    void arguments()
    {
        QFETCH(QString, argument);
        QFETCH(int, exitCode);
        QProcess console;
        console.start(QStringLiteral(VIRTUAL_CONSOLE), {argument});
        QVERIFY(console.waitForFinished());
        QCOMPARE(console.exitStatus(), QProcess::NormalExit);
        QCOMPARE(console.exitCode(), exitCode);
        // The leading newline lets "NAME" at the very start match "\nNAME\n" the same way as every
        // other section.
        const QByteArray manual = "\n" + (exitCode == 0 ? console.readAllStandardOutput()
                                                        : console.readAllStandardError());
        for (const char *section : {"NAME", "SYNOPSIS", "DESCRIPTION", "KEYS", "EXIT STATUS"})
            QVERIFY2(manual.contains(QByteArray("\n") + section + "\n"), section);
        QVERIFY(manual.startsWith("\nNAME\n"));
        QVERIFY(manual.contains("  1 2 3 "));
    }

private:
    QProcess m_console;
    ComPort m_port;
};

QTEST_GUILESS_MAIN(TestVirtualConsole)
#include "tst_virtualconsole.moc"
