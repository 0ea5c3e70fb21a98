/*
 * Checks how a serial port name typed by the user becomes a device path, which names may be
 * reopened by themselves, how port names sort, and that the port list is rebuilt from the ports
 * the system reports. Each _data function fills rows, and QTest runs the slot of the same name
 * once per row. The sort check sets the default locale per row, so the order it expects must hold
 * in every locale.
 */
#include "link/PortList.h"
#include "link/PortName.h"

#include <QLocale>
#include <QSerialPortInfo>
#include <QTest>

class TestPortNames : public QObject
{
    Q_OBJECT

private slots:
    void devicePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        // COM names map to /dev/ttyS with the number less one, ignoring case: COM1 gives ttyS0 and
        // COM10 gives ttyS9, while COM0, a bare COM or trailing non-digits fall back to the name
        // under /dev.
        QTest::newRow("first port") << "COM1"
                                    << "/dev/ttyS0";
        QTest::newRow("two digits") << "COM10"
                                    << "/dev/ttyS9";
        QTest::newRow("lower case") << "com3"
                                    << "/dev/ttyS2";
        QTest::newRow("no port zero") << "COM0"
                                      << "/dev/COM0";
        QTest::newRow("no number") << "COM"
                                   << "/dev/COM";
        QTest::newRow("not only digits") << "COM1a"
                                         << "/dev/COM1a";
        QTest::newRow("device path") << "/dev/pts/5"
                                     << "/dev/pts/5";
        QTest::newRow("name under /dev") << "ttyUSB0"
                                         << "/dev/ttyUSB0";
        QTest::newRow("empty") << ""
                               << "";
        // Refused: no such device.
        QTest::newRow("NUL") << QStringLiteral("/dev/pts/5") + QChar(0) + "x"
                             << "";
        // A line feed, DEL or C1 control is refused like NUL, even after an otherwise good COM
        // name.
        QTest::newRow("line feed") << "ttyUSB0\n"
                                   << "";
        QTest::newRow("control character") << QStringLiteral("tty") + QChar(1) << "";
        QTest::newRow("COM port and line feed") << "COM1\n"
                                                << "";
        QTest::newRow("DEL") << QStringLiteral("COM1") + QChar(0x7f) << "";
        QTest::newRow("C1 control") << QStringLiteral("/dev/tty") + QChar(0x85) << "";
        // "/dev/serial/" is 12 characters, so this path is 250 long, and the next row shows that
        // 251 is refused.
        const QString longest = "/dev/serial/" + QString(238, 'a');
        QTest::newRow("longest path") << longest << longest;
        QTest::newRow("path too long") << longest + "a"
                                       << "";
        // Each Ж is two bytes in UTF-8, so this path is 128 characters but 251 bytes: the limit
        // counts bytes, while the Cyrillic row shows non-ASCII names pass.
        QTest::newRow("too long in bytes") << "/dev/" + QString(123, QChar(0x0416)) << "";
        QTest::newRow("Cyrillic") << QStringLiteral("/dev/порт") << QStringLiteral("/dev/порт");
    }

    void devicePath()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(portDevicePath(name), path);
    }

    void reopenByItself_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("reopens");
        QTest::newRow("COM port") << "COM3" << true;
        QTest::newRow("name under /dev") << "ttyUSB0" << true;
        QTest::newRow("device path") << "/dev/serial/by-id/usb-console" << true;
        QTest::newRow("link elsewhere") << "/tmp/console" << true;
        // A pseudo-terminal is never reopened, however its path is spelt, even through "..", "."
        // or doubled slashes.
        QTest::newRow("pseudo-terminal") << "/dev/pts/5" << false;
        QTest::newRow("pseudo-terminal under /dev") << "pts/5" << false;
        QTest::newRow("pseudo-terminal, spelt out") << "/dev//pts/./5" << false;
        QTest::newRow("pseudo-terminal, round about") << "/dev/serial/../pts/5" << false;
        QTest::newRow("refused name") << QStringLiteral("ttyUSB0") + QChar(0) << false;
        QTest::newRow("empty") << "" << false;
    }

    void reopenByItself()
    {
        QFETCH(QString, name);
        QTEST(mayReopenByItself(name), "reopens");
    }

    void sortIgnoresCaseAndComparesDigitByDigit_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("C") << "C";
        QTest::newRow("Russian") << "ru_RU";
        QTest::newRow("English") << "en_US";
    }

    void sortIgnoresCaseAndComparesDigitByDigit()
    {
        QFETCH(QString, locale);
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        QStringList names{"com3", "ttyUSB0", "COM2", "COM10", "ttyS1"};
        sortPortNames(names);
        // Restored before QCOMPARE, which returns on failure, so a failing row does not leave its
        // locale for the tests after it.
        QLocale::setDefault(saved);
        // COM10 sorts before COM2 and com3 falls between COM2 and ttyS1: case is ignored and
        // digits compare one by one, not as numbers.
        QCOMPARE(names, QStringList({"COM10", "COM2", "com3", "ttyS1", "ttyUSB0"}));
    }

    void listReplacesTheEntries()
    {
        QStringList present;
        for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
            present.append(port.portName());

        QStringList items{"stale entry"};
        ListSerialPorts(items);
        // The stale entry is gone unless a port really has that name, and the rebuilt list is
        // already in sorted order.
        QVERIFY(!items.contains("stale entry") || present.contains("stale entry"));
        QCOMPARE(QSet<QString>(items.cbegin(), items.cend()),
                 QSet<QString>(present.cbegin(), present.cend()));
        QStringList sorted = items;
        sortPortNames(sorted);
        QCOMPARE(items, sorted);
    }
};

QTEST_GUILESS_MAIN(TestPortNames)
#include "tst_portnames.moc"
