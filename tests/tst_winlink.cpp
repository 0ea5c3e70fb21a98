// The Windows serial link against a null-modem pair: the program's port and the console's
// port named by QUORVEX_TEST_PORT and QUORVEX_TEST_CONSOLE_PORT (under Wine, two COM ports
// joined by wine-null-modem; on Windows, a pair such as com0com's). What the console's port
// sends, the program's port receives.

#include "base/MonotonicClock.h"
#include "link/ComPort.h"
#include "link/PortList.h"
#include "testsupport/Controls.h"
#include "testsupport/Files.h"
#include "testsupport/PtyPair.h"
#include "ui/ErrorBox.h"
#include "ui/Main.h"
#include "ui/QweshF.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString programPort()
{
    return qEnvironmentVariable("QUORVEX_TEST_PORT");
}

bool underWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

} // namespace

class TestWinLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bytesWithTheirMoments();
    void openFailures_data();
    void openFailures();
    void unplugAndBack();
    void portList();
    void naturalOrder_data();
    void naturalOrder();
    void pressOpensVerdictDialog();
};

void TestWinLink::initTestCase()
{
    if (programPort().isEmpty() || qEnvironmentVariableIsEmpty("QUORVEX_TEST_CONSOLE_PORT"))
        QSKIP("needs a null-modem pair named by QUORVEX_TEST_PORT and QUORVEX_TEST_CONSOLE_PORT");
}

void TestWinLink::bytesWithTheirMoments()
{
    ComPort port;
    port.SetPort(programPort());
    port.Open();
    QVERIFY(port.Connected());
    PtyPair console;
    QVERIFY(console.isOpen());
    QSignalSpy arrivals(&port, &ComPort::RxChar);

    const qint64 before = MonotonicNs();
    QVERIFY(console.send(QByteArray("\x01\x02\x03", 3)));
    QByteArray read;
    QList<qint64> stamps;
    while (read.size() < 3) {
        QVERIFY(arrivals.wait());
        char buffer[8];
        qint64 moments[8];
        const int count = port.Read(buffer, 8, moments);
        read.append(buffer, count);
        for (int i = 0; i < count; ++i)
            stamps << moments[i];
    }
    const qint64 after = MonotonicNs();
    QCOMPARE(read, QByteArray("\x01\x02\x03", 3));
    for (qint64 stamp : stamps) {
        QVERIFY(stamp >= before);
        QVERIFY(stamp <= after);
    }
    QCOMPARE(port.Read(nullptr, 8), 0);
    port.Close();
    QVERIFY(!port.Connected());
    QVERIFY(!port.Missing());
}

void TestWinLink::openFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("holdFirst");
    QTest::addColumn<QString>("text");
    QTest::newRow("no such port") << "COM199" << false << "Попытка открыть несуществующий COM-порт";
    QTest::newRow("held by another program")
        << programPort() << true << "Порт занят другой программой";
}

void TestWinLink::openFailures()
{
    QFETCH(QString, name);
    QFETCH(bool, holdFirst);
    QFETCH(QString, text);
    // Windows refuses a second opening of a serial port; Wine lets it through.
    if (holdFirst && underWine())
        QSKIP("Wine opens a serial port held by another program a second time");
    ComPort holder;
    if (holdFirst) {
        holder.SetPort(name);
        holder.Open();
    }
    ComPort port;
    port.SetPort(name);
    QSignalSpy missing(&port, &ComPort::MissingChanged);
    try {
        port.Open();
        QFAIL("opened");
    } catch (const EComPort &error) {
        QCOMPARE(error.message(), text);
    }
    QVERIFY(!port.Connected());
    QVERIFY(port.Missing());
    QCOMPARE(missing.count(), 1);
}

// The console's cable pulled out: the port is missing until the next console is at its name,
// then open again without a call.
void TestWinLink::unplugAndBack()
{
    ComPort port;
    port.SetPort(programPort());
    port.Open();
    QSignalSpy missing(&port, &ComPort::MissingChanged);
    PtyPair console;
    QSignalSpy arrivals(&port, &ComPort::RxChar);
    QVERIFY(console.send(QByteArray(1, 1)));
    // The cable of the test before may have been pulled out under the port as it opened; then
    // the byte waits in the new cable until the watch finds it, a try every two seconds, which
    // on a busy machine under Wine takes longer than a signal's usual wait.
    QVERIFY(arrivals.wait(30000));
    console.closeMaster();
    QVERIFY(missing.wait());
    QCOMPARE(missing.last().at(0).toBool(), true);
    QVERIFY(!port.Connected());

    // The watch looks again every two seconds while a port of the name is there.
    QTRY_VERIFY_WITH_TIMEOUT(port.Connected(), 30000);
    QCOMPARE(missing.last().at(0).toBool(), false);
    PtyPair next;
    arrivals.clear();
    QVERIFY(next.send(QByteArray(1, 2)));
    QVERIFY(arrivals.wait());
    char byte = 0;
    QCOMPARE(port.Read(&byte, 1), 1);
    QCOMPARE(byte, char(2));
}

// The system's list (SERIALCOMM) has the pair's ports.
void TestWinLink::portList()
{
    QStringList ports;
    ListSerialPorts(ports);
    QVERIFY2(ports.contains(programPort()), qPrintable(ports.join(u' ')));
    QVERIFY(ports.contains(qEnvironmentVariable("QUORVEX_TEST_CONSOLE_PORT")));
}

void TestWinLink::naturalOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("numbers by value") << QStringList{"COM10", "COM2", "COM1", "COM21"}
                                      << QStringList{"COM1", "COM2", "COM10", "COM21"};
    QTest::newRow("letter case ignored, order kept for equals")
        << QStringList{"com3", "COM3", "Com12", "COM4"}
        << QStringList{"com3", "COM3", "COM4", "Com12"};
    QTest::newRow("leading zeros")
        << QStringList{"COM010", "COM9", "COM09"} << QStringList{"COM9", "COM09", "COM010"};
    QTest::newRow("prefix shorter first") << QStringList{"COM1A", "COM1", "CNCA0", "COM"}
                                          << QStringList{"CNCA0", "COM", "COM1", "COM1A"};
}

void TestWinLink::naturalOrder()
{
    QFETCH(QStringList, names);
    sortPortNames(names);
    QTEST(names, "sorted");
}

// A press written on the console's port reaches the real window and opens the verdict dialog.
void TestWinLink::pressOpensVerdictDialog()
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("Quorvex.ini"));
    QVERIFY(writeAll(settings, "[setting]\ncom=" + programPort().toUtf8() + "\n"));
    GameState state;
    TForm1 form(state, settings, dir.filePath(QStringLiteral("game.ini")));
    Guarded([&form] { form.FormCreate(); })();
    auto *dialog = form.findChild<TForm2 *>();
    QVERIFY(control<ComPort>(&form, "BComPort1")->Connected());
    form.show();

    PtyPair console;
    QVERIFY(console.isOpen());
    control<QPushButton>(&form, "Button3")->click();
    QVERIFY(console.send(QByteArray(1, 2)));
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(control<QLabel>(dialog, "Label2")->text(), "Нажата кнопка 2");
    control<QPushButton>(dialog, "Button2")->click();
    QVERIFY(!dialog->isVisible());
}

QTEST_MAIN(TestWinLink)
#include "tst_winlink.moc"
