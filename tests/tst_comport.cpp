#include "ComPort.h"
#include "PtyPair.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>
#include <functional>
#include <memory>

namespace {

QByteArray readBytes(ComPort &port, int count)
{
    QByteArray bytes(count, '\0');
    bytes.resize(port.Read(bytes.data(), count));
    return bytes;
}

QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EComPort &error) {
        return error.message();
    }
    return QString();
}

qint64 processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

class TestComPort : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_pty = std::make_unique<PtyPair>();
        QVERIFY(m_pty->isOpen());
        m_port = std::make_unique<ComPort>();
        m_port->SetPort(m_pty->slavePath());
        m_port->Open();
        QVERIFY(m_port->Connected());
    }

    void cleanup()
    {
        m_port.reset();
        m_pty.reset();
    }

    void bytesArriveWithTheirCount()
    {
        QSignalSpy rx(m_port.get(), &ComPort::RxChar);
        QVERIFY(m_pty->send(QByteArray("\x02", 1)));
        QVERIFY(rx.wait());
        QCOMPARE(rx.count(), 1);
        QCOMPARE(rx.at(0).at(0).toInt(), 1);
        QCOMPARE(readBytes(*m_port, 1), QByteArray("\x02", 1));
        QCOMPARE(readBytes(*m_port, 1), QByteArray());
    }

    void waitingBytesStayInOrderWithoutNewNotification()
    {
        QSignalSpy rx(m_port.get(), &ComPort::RxChar);
        QVERIFY(m_pty->send(QByteArray("\x01\x03", 2)));
        QVERIFY(rx.wait());
        QCOMPARE(rx.at(0).at(0).toInt(), 2);
        QCOMPARE(readBytes(*m_port, 1), QByteArray("\x01", 1));

        // The next notification comes with the next arrival, and the older byte is still first.
        QVERIFY(m_pty->send(QByteArray("\x00", 1)));
        QVERIFY(rx.wait());
        QCOMPARE(rx.count(), 2);
        QCOMPARE(rx.at(1).at(0).toInt(), 2);
        QCOMPARE(readBytes(*m_port, 8), QByteArray("\x03\x00", 2));
    }

    void arrivalWhileHandlerRunsIsToldAfterwards()
    {
        QList<int> counts;
        bool inHandler = false;
        connect(m_port.get(), &ComPort::RxChar, this, [&](int count) {
            QVERIFY(!inHandler);
            counts.append(count);
            if (counts.size() > 1)
                return;
            // The handler runs an event loop of its own while another byte arrives.
            inHandler = true;
            QVERIFY(m_pty->send(QByteArray("\x02", 1)));
            QTRY_VERIFY(!m_pty->lineHasBytes());
            inHandler = false;
        });
        QVERIFY(m_pty->send(QByteArray("\x01", 1)));
        QTRY_COMPARE(counts, QList<int>({1, 2}));

        QSignalSpy rx(m_port.get(), &ComPort::RxChar);
        QVERIFY(m_pty->send(QByteArray("\x03", 1)));
        QVERIFY(rx.wait());
        QCOMPARE(counts, QList<int>({1, 2, 3}));
    }

    void closeDiscardsTheQueue()
    {
        QSignalSpy rx(m_port.get(), &ComPort::RxChar);
        QVERIFY(m_pty->send(QByteArray("\x01\x02", 2)));
        QVERIFY(rx.wait());
        m_port->Close();
        QVERIFY(!m_port->Connected());
        QCOMPARE(readBytes(*m_port, 1), QByteArray());
        m_port->Close();

        // Sent while closed: not part of the next opening either.
        QVERIFY(m_pty->send(QByteArray("\x03", 1)));
        m_port->Open();
        QCOMPARE(readBytes(*m_port, 8), QByteArray());
        QVERIFY(m_pty->send(QByteArray("\x02", 1)));
        QVERIFY(rx.wait());
        QCOMPARE(rx.last().at(0).toInt(), 1);
        QCOMPARE(readBytes(*m_port, 8), QByteArray("\x02", 1));
    }

    void openingAnOpenPortKeepsItsQueue()
    {
        QSignalSpy rx(m_port.get(), &ComPort::RxChar);
        QVERIFY(m_pty->send(QByteArray("\x01", 1)));
        QVERIFY(rx.wait());
        m_port->Open();
        QVERIFY(m_port->Connected());
        QCOMPARE(readBytes(*m_port, 8), QByteArray("\x01", 1));
    }

    void portNameChangesOnlyWhileClosed()
    {
        const QString name = m_port->Port();
        QCOMPARE(errorOf([&] { m_port->SetPort(QStringLiteral("COM5")); }),
                 QStringLiteral("Нельзя менять свойство, пока порт открыт"));
        QCOMPARE(m_port->Port(), name);
        QVERIFY(m_port->Connected());

        m_port->Close();
        m_port->SetPort(QStringLiteral("COM5"));
        QCOMPARE(m_port->Port(), QStringLiteral("COM5"));
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing device")
            << "missing" << QStringLiteral("Попытка открыть несуществующий COM-порт");
        QTest::newRow("empty name")
            << "empty" << QStringLiteral("Попытка открыть несуществующий COM-порт");
        QTest::newRow("held by another port")
            << "held" << QStringLiteral("Порт занят другой программой");
        QTest::newRow("file that is no terminal")
            << "file" << QStringLiteral("Ошибка функции SetupComm");
        QTest::newRow("folder") << "folder" << QStringLiteral("Ошибка функции SetupComm");
    }

    void openFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString name;
        if (kind == "missing") {
            name = dir.filePath(QStringLiteral("ttyNone"));
        } else if (kind == "held") {
            name = m_pty->slavePath();
        } else if (kind == "file") {
            name = dir.filePath(QStringLiteral("plain"));
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a terminal");
        } else if (kind == "folder") {
            name = dir.path();
        }

        ComPort second;
        second.SetPort(name);
        QCOMPARE(errorOf([&] { second.Open(); }), text);
        QVERIFY(!second.Connected());
        QVERIFY(m_port->Connected());
    }

    void heldPortOpensOnceReleased()
    {
        ComPort second;
        second.SetPort(m_pty->slavePath());
        QVERIFY(!errorOf([&] { second.Open(); }).isEmpty());
        m_port->Close();
        second.Open();
        QVERIFY(second.Connected());
    }

    void unplugClosesThePortQuietly()
    {
        QSignalSpy rx(m_port.get(), &ComPort::RxChar);
        m_pty->closeMaster();
        QTRY_VERIFY(!m_port->Connected());

        // Qt keeps reporting a vanished device on every turn of the event loop unless the
        // link lets it go; a second of the event loop must leave the process idle.
        const qint64 before = processCpuMs();
        QTest::qWait(1000);
        const qint64 spent = processCpuMs() - before;
        QVERIFY2(spent < 100, qPrintable(QStringLiteral("%1 ms of CPU time").arg(spent)));
        QCOMPARE(rx.count(), 0);
        QCOMPARE(readBytes(*m_port, 1), QByteArray());
        m_port->Close();
        QVERIFY(!m_port->Connected());

        PtyPair replug;
        QVERIFY(replug.isOpen());
        m_port->SetPort(replug.slavePath());
        m_port->Open();
        QVERIFY(m_port->Connected());
        QVERIFY(replug.send(QByteArray("\x03", 1)));
        QVERIFY(rx.wait());
        QCOMPARE(readBytes(*m_port, 1), QByteArray("\x03", 1));
    }

private:
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<ComPort> m_port;
};

QTEST_GUILESS_MAIN(TestComPort)
#include "tst_comport.moc"
