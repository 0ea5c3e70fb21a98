#include "base/MonotonicClock.h"
#include "link/ComPort.h"
#include "link/DeviceTrail.h"
#include "link/PortLock.h"
#include "link/PortWatch.h"
#include "testsupport/ProcessCpu.h"
#include "testsupport/PtyPair.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>
#include <functional>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Leaves a lock on a device as a program that ended without releasing it does.
bool leaveStaleLock(const QString &lockPath)
{
    const pid_t child = ::fork();
    if (child == 0) {
        QLockFile lock(lockPath);
        ::_exit(lock.tryLock() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Leaves a lock on a device as minicom and lockdev write it, the pid alone in ten columns, of a
// program that has ended.
bool leavePlainStaleLock(const QString &lockPath)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    if (child <= 0 || ::waitpid(child, &status, 0) != child)
        return false;
    QFile lock(lockPath);
    return lock.open(QIODevice::WriteOnly) &&
           lock.write(QByteArray::number(child).rightJustified(10, ' ') + '\n') == 11;
}

// A pseudo-terminal at the path another one had, once that one is gone: the system gives its
// number to the next terminal opened. Null when other programs took the number first.
std::unique_ptr<PtyPair> terminalAt(const QString &slavePath)
{
    std::vector<std::unique_ptr<PtyPair>> others;
    for (int tries = 0; tries < 32; ++tries) {
        auto pty = std::make_unique<PtyPair>();
        if (!pty->isOpen())
            return nullptr;
        if (pty->slavePath() == slavePath)
            return pty;
        others.push_back(std::move(pty));
    }
    return nullptr;
}

// While it lives, this process acts as the user nobody, for whom the lock files that root
// leaves in the shared lock folder are another user's, which it may not remove.
class AsNobody
{
public:
    AsNobody() : ok(::setegid(nobody) == 0 && ::seteuid(nobody) == 0) {}
    ~AsNobody()
    {
        if (::seteuid(0) != 0 || ::setegid(0) != 0)
            qFatal("cannot act as root again");
    }
    AsNobody(const AsNobody &) = delete;
    AsNobody &operator=(const AsNobody &) = delete;

    static constexpr uid_t nobody = 65534;
    const bool ok;
};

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

    // Each arrival is sent and told of before the next; then the bytes are read one at a
    // time, as the game reads them. Every byte carries the moment of its arrival: after its
    // write, before the notification was seen, shared by the bytes of one write.
    void bytesCarryTheirArrival_data()
    {
        QTest::addColumn<QList<QByteArray>>("arrivals");

        QTest::newRow("one byte") << QList<QByteArray>{"\x02"};
        QTest::newRow("three bytes at once") << QList<QByteArray>{"\x01\x02\x03"};
        QTest::newRow("two arrivals read together") << QList<QByteArray>{"\x01", "\x03"};
        QTest::newRow("three arrivals")
            << QList<QByteArray>{"\x01\x02", "\x03", QByteArray("\x00\xff", 2)};
    }

    void bytesCarryTheirArrival()
    {
        QFETCH(QList<QByteArray>, arrivals);

        QSignalSpy rx(m_port.get(), &ComPort::RxChar);
        QList<std::pair<qint64, qint64>> windows; // each arrival: sent after, told before
        for (const QByteArray &bytes : arrivals) {
            const qint64 sent = MonotonicNs();
            QVERIFY(m_pty->send(bytes));
            QVERIFY(rx.wait());
            windows.append({sent, MonotonicNs()});
        }
        for (int a = 0; a < arrivals.size(); ++a) {
            qint64 first = 0;
            for (int i = 0; i < arrivals[a].size(); ++i) {
                char byte = 0;
                qint64 stamp = 0;
                QCOMPARE(m_port->Read(&byte, 1, &stamp), 1);
                QCOMPARE(byte, arrivals[a][i]);
                QVERIFY(stamp >= windows[a].first && stamp <= windows[a].second);
                if (i == 0)
                    first = stamp;
                QCOMPARE(stamp, first);
            }
        }
        char byte = 0;
        QCOMPARE(m_port->Read(&byte, 1), 0);
    }

    // A byte that comes while a handler runs an event loop of its own is stamped no earlier
    // than its write, though it is told of only after the handler.
    void arrivalWhileHandlerRunsIsStampedAfterItsWrite()
    {
        qint64 secondSent = 0;
        QList<qint64> stamps;
        connect(m_port.get(), &ComPort::RxChar, this, [&](int) {
            char byte = 0;
            qint64 stamp = 0;
            while (m_port->Read(&byte, 1, &stamp) == 1)
                stamps.append(stamp);
            if (stamps.size() > 1)
                return;
            secondSent = MonotonicNs();
            QVERIFY(m_pty->send(QByteArray("\x02", 1)));
            QTRY_VERIFY(!m_pty->lineHasBytes());
        });
        const qint64 firstSent = MonotonicNs();
        QVERIFY(m_pty->send(QByteArray("\x01", 1)));
        QTRY_COMPARE(stamps.size(), 2);
        QVERIFY(stamps[0] >= firstSent && stamps[0] < secondSent);
        QVERIFY(stamps[1] >= secondSent && stamps[1] <= MonotonicNs());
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
        const QString noSuchPort = QStringLiteral("Попытка открыть несуществующий COM-порт");
        const QString busy = QStringLiteral("Порт занят другой программой");
        QTest::newRow("missing device") << "missing" << noSuchPort;
        QTest::newRow("empty name") << "empty" << noSuchPort;
        QTest::newRow("held by another port") << "held" << busy;
        QTest::newRow("file that is no terminal")
            << "file" << QStringLiteral("Ошибка функции SetupComm");
        QTest::newRow("folder") << "folder" << QStringLiteral("Ошибка функции SetupComm");
        // Names the system cannot take, though a device is behind what it would make of them.
        QTest::newRow("NUL in the name") << "NUL" << noSuchPort;
        QTest::newRow("control character in the name") << "control" << noSuchPort;
        QTest::newRow("path too long for the lock file") << "long" << noSuchPort;
        // Another user's lock file in the shared lock folder.
        QTest::newRow("lock of a running program") << "live lock" << busy;
        const QString stale = QStringLiteral("Порт заблокирован файлом %1, оставшимся от "
                                             "завершенной программы; удалите этот файл");
        QTest::newRow("lock left by an ended program") << "stale lock" << stale;
        QTest::newRow("lock left by an ended program, pid alone") << "plain stale lock" << stale;
        // A device of the group dialout, for a user not in it.
        QTest::newRow("device this user may not open")
            << "no access"
            << QStringLiteral("Нет доступа к порту %1: им пользуется группа dialout. Добавьте "
                              "пользователя в эту группу (sudo usermod -aG dialout %2) и войдите "
                              "в систему заново")
                   .arg("%1", qEnvironmentVariable("USER", QStringLiteral("$USER")));
    }

    void openFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        PtyPair free; // a device no one holds
        QVERIFY(free.isOpen());
        QString name;
        QString device; // the device the name comes to, whose lock file must not stay
        QLockFile live(portLockFilePath(free.slavePath()));
        // Whatever the row leaves on the free device, no later test meets it.
        const auto removeLock = qScopeGuard([&] {
            if (!live.isLocked())
                QFile::remove(live.fileName());
        });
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
        } else if (kind == "NUL") {
            device = free.slavePath();
            name = device + QChar(0) + QStringLiteral("x");
        } else if (kind == "control") {
            name = device = dir.filePath(QStringLiteral("tty\x01"));
            QVERIFY(QFile::link(free.slavePath(), name));
        } else if (kind == "long") {
            const QString folder = dir.filePath(QString(200, 'a') + '/' + QString(40, 'b'));
            QVERIFY(QDir().mkpath(folder));
            name = device = folder + QStringLiteral("/tty");
            QVERIFY(QFile::link(free.slavePath(), name));
        } else if (kind.endsWith("lock")) {
            if (::geteuid() != 0)
                QSKIP("needs root to leave a lock file of another user");
            name = free.slavePath();
            QVERIFY(::chown(qPrintable(name), AsNobody::nobody, AsNobody::nobody) == 0);
            if (kind == "live lock") {
                QVERIFY(live.tryLock());
            } else {
                QVERIFY(kind == "plain stale lock" ? leavePlainStaleLock(live.fileName())
                                                   : leaveStaleLock(live.fileName()));
                text = text.arg(live.fileName());
            }
        } else if (kind == "no access") {
            if (::geteuid() != 0)
                QSKIP("needs root to give a device to a group");
            const group *dialout = ::getgrnam("dialout");
            if (!dialout)
                QSKIP("no group dialout on this system");
            name = free.slavePath();
            QVERIFY(::chown(qPrintable(name), 0, dialout->gr_gid) == 0);
            QVERIFY(::chmod(qPrintable(name), 0660) == 0);
            text = text.arg(name);
        }

        ComPort second;
        second.SetPort(name);
        if (kind.endsWith("lock") || kind == "no access") {
            const AsNobody nobody;
            QVERIFY(nobody.ok);
            QCOMPARE(errorOf([&] { second.Open(); }), text);
            if (kind.endsWith("lock"))
                QVERIFY(QFile::exists(live.fileName()));
        } else {
            QCOMPARE(errorOf([&] { second.Open(); }), text);
        }
        QVERIFY(!second.Connected());
        QVERIFY(m_port->Connected());
        if (!device.isEmpty())
            QVERIFY(!QFile::exists(portLockFilePath(device)));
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
        QSignalSpy missing(m_port.get(), &ComPort::MissingChanged);
        m_pty->closeMaster();
        QTRY_VERIFY(!m_port->Connected());
        QTRY_COMPARE(missing.count(), 1);
        QCOMPARE(missing.at(0).at(0).toBool(), true);
        QVERIFY(m_port->Missing());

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
        QVERIFY(!m_port->Missing());

        PtyPair replug;
        QVERIFY(replug.isOpen());
        m_port->SetPort(replug.slavePath());
        m_port->Open();
        QVERIFY(m_port->Connected());
        QVERIFY(replug.send(QByteArray("\x03", 1)));
        QVERIFY(rx.wait());
        QCOMPARE(readBytes(*m_port, 1), QByteArray("\x03", 1));
    }

    // Qt's lock file on the device goes with every way the port lets the device go.
    void lockIsReleased_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("closed") << "close";
        QTest::newRow("device vanished") << "unplug";
        QTest::newRow("port destroyed") << "destroy";
    }

    void lockIsReleased()
    {
        QFETCH(QString, how);
        const QString lock = portLockFilePath(m_pty->slavePath());
        QVERIFY(QFile::exists(lock));
        if (how == "close") {
            m_port->Close();
        } else if (how == "unplug") {
            m_pty->closeMaster();
            QTRY_VERIFY(m_port->Missing());
        } else {
            m_port.reset();
        }
        QVERIFY(!QFile::exists(lock));
    }

    // The console comes back at the name the port has: a link made again to a new device.
    void vanishedPortComesBackByItself()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("console"));
        auto console = std::make_unique<PtyPair>();
        QVERIFY(QFile::link(console->slavePath(), link));
        ComPort port;
        port.SetPort(link);
        port.Open();
        QSignalSpy missing(&port, &ComPort::MissingChanged);
        QSignalSpy rx(&port, &ComPort::RxChar);

        for (int replug = 1; replug <= 2; ++replug) {
            QVERIFY(QFile::remove(link));
            console->closeMaster();
            QTRY_VERIFY(port.Missing());
            QVERIFY(!port.Connected());
            QVERIFY(!QFile::exists(portLockFilePath(link)));
            console = std::make_unique<PtyPair>();
            QVERIFY(QFile::link(console->slavePath(), link));
            QTRY_VERIFY(port.Connected());
            QVERIFY(!port.Missing());
            QCOMPARE(missing.count(), 2 * replug);
            QCOMPARE(missing.last().at(0).toBool(), false);

            QVERIFY(console->send(QByteArray(1, char(replug))));
            QVERIFY(rx.wait());
            QCOMPARE(readBytes(port, 8), QByteArray(1, char(replug)));
        }
    }

    // A port that failed to open waits for its device as a vanished one does, however the
    // device comes to its name; one that is there but held by another port is tried again
    // without a word until it is free.
    void failedOpeningWaitsForTheDevice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("target");
        QTest::newRow("link made") << "console"
                                   << "console"
                                   << "";
        QTest::newRow("folder and link made") << "by-id/console"
                                              << "by-id/console"
                                              << "";
        QTest::newRow("link's target made") << "console"
                                            << "elsewhere/device"
                                            << "elsewhere/device";
        QTest::newRow("held, then let go") << "console"
                                           << "held"
                                           << "";
    }

    void failedOpeningWaitsForTheDevice()
    {
        QFETCH(QString, name);
        QFETCH(QString, made);
        QFETCH(QString, target);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        PtyPair console;
        ComPort holder;
        if (!target.isEmpty()) {
            QVERIFY(QFile::link(dir.filePath(target), path)); // nothing there yet
        } else if (made == "held") {
            QVERIFY(QFile::link(console.slavePath(), path));
            holder.SetPort(path);
            holder.Open();
        }
        ComPort port;
        port.SetPort(path);
        QVERIFY(!errorOf([&] { port.Open(); }).isEmpty());
        QVERIFY(port.Missing());
        QSignalSpy missing(&port, &ComPort::MissingChanged);

        if (made == "held") {
            holder.Close();
        } else {
            const QString device = dir.filePath(made);
            QVERIFY(QDir().mkpath(QFileInfo(device).path()));
            QVERIFY(QFile::link(console.slavePath(), device));
        }
        QTRY_VERIFY(port.Connected());
        QCOMPARE(missing.count(), 1);
        port.Close();
        QVERIFY(!port.Missing());
    }

    // A name that leads to a pseudo-terminal is opened again by itself only when it leads to
    // the terminal the port had, or was pointed anew: the terminal's number goes to the next
    // terminal opened anywhere, which is another program's.
    void trailDecidesReopening_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("reopens");
        QTest::newRow("another terminal at the number, through a link") << "link" << false;
        QTest::newRow("another terminal at the number, through /proc/self/root") << "proc" << false;
        QTest::newRow("link made anew") << "link made anew" << true;
        QTest::newRow("the same terminal, let go") << "same" << true;
        QTest::newRow("a device that is no terminal") << "folder" << true;
    }

    void trailDecidesReopening()
    {
        QFETCH(QString, kind);
        QFETCH(bool, reopens);
        QTemporaryDir dir;
        auto console = std::make_unique<PtyPair>();
        const QString number = console->slavePath();
        QString name = dir.filePath(QStringLiteral("console"));
        if (kind == "proc")
            name = QStringLiteral("/proc/self/root") + number;
        else if (kind == "folder")
            name = dir.path();
        else
            QVERIFY(QFile::link(number, name));

        if (kind == "same" || kind == "folder") {
            const DeviceTrail before = DeviceTrail::of(name);
            QCOMPARE(DeviceTrail::mayReopen(before, DeviceTrail::of(name)), reopens);
            return;
        }
        console.reset();
        const DeviceTrail before = DeviceTrail::of(name);
        const auto other = terminalAt(number);
        if (!other)
            QSKIP("other programs took the terminal's number first");
        if (kind == "link made anew") {
            QVERIFY(QFile::remove(name));
            QVERIFY(QFile::link(number, name));
        }
        QCOMPARE(DeviceTrail::mayReopen(before, DeviceTrail::of(name)), reopens);
    }

    // The console's terminal closes and another program's terminal gets its number: the port
    // stays missing until the host points its name anew.
    void anotherProgramsTerminalIsLeftAlone()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("console"));
        auto console = std::make_unique<PtyPair>();
        const QString number = console->slavePath();
        QVERIFY(QFile::link(number, link));
        ComPort port;
        port.SetPort(link);
        port.Open();
        console->closeMaster();
        QTRY_VERIFY(port.Missing());
        console.reset();
        const auto other = terminalAt(number);
        if (!other)
            QSKIP("other programs took the terminal's number first");
        // Past the watch's first try; nothing is there to wait for.
        QTest::qWait(3000);
        QVERIFY(!port.Connected());

        QVERIFY(QFile::remove(link));
        QVERIFY(QFile::link(number, link));
        QTRY_VERIFY(port.Connected());
    }

    // A device that is there but cannot be opened is tried at ever longer spans while nothing
    // changes in the folder it is in (a folder of the test's own: the shared temporary folder
    // changes all the time while other tests run).
    void watchTriesLessOftenWhileNothingChanges()
    {
        QTemporaryDir dir;
        const QString device = dir.filePath(QStringLiteral("folder"));
        QVERIFY(QDir().mkdir(device));
        PortWatch watch;
        QSignalSpy present(&watch, &PortWatch::Present);
        QElapsedTimer clock;
        clock.start();
        watch.Start(device, QString());
        QVERIFY(present.wait(60000));
        const qint64 first = clock.elapsed();
        QVERIFY(present.wait(60000));
        const qint64 span = clock.elapsed() - first;
        QVERIFY2(span >= 3500, qPrintable(QStringLiteral("tried again %1 ms on").arg(span)));
    }

private:
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<ComPort> m_port;
};

QTEST_GUILESS_MAIN(TestComPort)
#include "tst_comport.moc"
