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
        QVERIFY(m_console.state() == QProcess::NotRunning || m_console.waitForFinished());
    }

    void commandsSendBytes_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("button 2") << QByteArray("2\n") << QByteArray("\x02", 1);
        QTest::newRow("any byte") << QByteArray("#200\n") << QByteArray("\xC8", 1);
        QTest::newRow("byte 0") << QByteArray("#0\n") << QByteArray("\x00", 1);
        QTest::newRow("burst") << QByteArray("+21\n") << QByteArray("\x02\x01", 2);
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
        QTRY_VERIFY(!m_port.Connected());
    }

private:
    QProcess m_console;
    ComPort m_port;
};

QTEST_GUILESS_MAIN(TestVirtualConsole)
#include "tst_virtualconsole.moc"
