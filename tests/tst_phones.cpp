#include "testsupport/AudienceWindow.h"
#include "testsupport/BoxAnswerer.h"
#include "testsupport/ButtonClient.h"
#include "testsupport/FreePort.h"
#include "testsupport/TestWindow.h"
#include "ui/PhoneButtons.h"
#include "ui/PhonesWindow.h"

#include <QAction>
#include <QDirIterator>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// Phones as buttons through the real main window: off until the host turns them on, a phone's
// press going through the game as a console byte does, beside the console, the outcome and the
// team's state back on the phone, the host's window of them, and the invitation on the
// audience screen.

namespace {

using Window = TestWindow<TForm1>;

QByteArray settingsFor(const PtyPair &pty, quint16 port, const QByteArray &more = {})
{
    return "[setting]\ncom=" + pty.slavePath().toUtf8() +
           "\n[phones]\non=1\nport=" + QByteArray::number(port) + "\n" + more;
}

PhoneButtons *phonesOf(const Window &w)
{
    return w.form.findChild<PhoneButtons *>();
}

// A phone joined to team, its "joined" answer and its first state taken.
std::unique_ptr<ButtonClient> joined(const Window &w, int team)
{
    auto phone = std::make_unique<ButtonClient>(phonesOf(w)->service().port());
    if (!phone->waitOpen() || phone->join(phonesOf(w)->service().code(), team).isEmpty())
        return nullptr;
    return phone;
}

// The next message on phone that is not a state: the result of its press.
QJsonObject resultOn(ButtonClient &phone)
{
    for (QJsonObject message = phone.next(); !message.isEmpty(); message = phone.next()) {
        if (!message.contains("state"))
            return message;
    }
    return {};
}

// The last state phone has been sent once it is the one expected, or when the wait is over.
QString lastState(ButtonClient &phone, const QString &expected)
{
    QString state;
    const auto arrived = [&] {
        while (phone.waiting() > 0)
            state = phone.next().value("state").toString(state);
        return state == expected;
    };
    return QTest::qWaitFor(arrived, 60'000) ? expected : state;
}

// The names of this process's threads, as the system has them.
QByteArrayList threadNames()
{
    QByteArrayList names;
    QDirIterator tasks(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext())
        names << readAll(tasks.next() + QStringLiteral("/comm")).trimmed();
    return names;
}

// A phone on a slow network, as far as the program can tell: a WebSocket spoken by hand over a
// TCP socket, answering each of the service's pings only answerMs after it came.
class SlowPhone
{
public:
    SlowPhone(quint16 port, int answerMs) : m_answerMs(answerMs)
    {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_socket, [this] { read(); });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.write("GET /buttons HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                       "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                       "Sec-WebSocket-Key: c2xvdy1waG9uZS1rZXkhIQ==\r\n"
                       "Sec-WebSocket-Version: 13\r\n\r\n");
    }

    bool isUpgraded() const { return m_upgraded; }
    // A text message, written at once.
    void send(const QByteArray &json)
    {
        frame(0x1, json);
        m_socket.flush();
    }
    const QList<QJsonObject> &messages() const { return m_messages; }

private:
    void read()
    {
        m_received += m_socket.readAll();
        if (!m_upgraded) {
            const qsizetype end = m_received.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            m_upgraded = true;
            m_received.remove(0, end + 4);
        }
        // The service's frames: unmasked, and short enough for a 16-bit length.
        while (m_received.size() >= 2) {
            qsizetype length = m_received[1] & 0x7F;
            qsizetype header = 2;
            if (length == 126 && m_received.size() >= 4) {
                length = quint8(m_received[2]) << 8 | quint8(m_received[3]);
                header = 4;
            }
            if (m_received.size() < header + length)
                return;
            const int opcode = m_received[0] & 0x0F;
            const QByteArray payload = m_received.mid(header, length);
            m_received.remove(0, header + length);
            if (opcode == 0x9)
                QTimer::singleShot(m_answerMs, &m_socket, [this, payload] { frame(0xA, payload); });
            else if (opcode == 0x1)
                m_messages << QJsonDocument::fromJson(payload).object();
        }
    }

    // A client's frame, masked; every message here is under 126 bytes.
    void frame(int opcode, const QByteArray &payload)
    {
        static const char mask[4] = {'\x5a', '\x17', '\x3c', '\x71'};
        QByteArray bytes;
        bytes += char(0x80 | opcode);
        bytes += char(0x80 | payload.size());
        bytes.append(mask, 4);
        for (qsizetype i = 0; i < payload.size(); ++i)
            bytes += char(payload[i] ^ mask[i % 4]);
        m_socket.write(bytes);
    }

    const int m_answerMs;
    QTcpSocket m_socket;
    QByteArray m_received;
    bool m_upgraded = false;
    QList<QJsonObject> m_messages;
};

} // namespace

class TestPhones : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void offUntilTurnedOn();
    void pressGoesToItsTeam();
    void consoleAndPhonesTogether();
    void pressesOutsideAQuestion();
    void recordNamesThePhone();
    void compensationMakesUpForASlowPhone();
    void hostsWindow();
    void portTakenIsTold();
    void closingLetsThePhonesGo();
    void exampleButtonOfOnesOwn();

private:
    // The lines of the one game's record, which is removed, so that the next test's is alone.
    QStringList takeRecord();

    QTemporaryDir m_data;
};

void TestPhones::initTestCase()
{
    QVERIFY(m_data.isValid());
    qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
    QCoreApplication::setApplicationName(QStringLiteral("Quorvex"));
}

QStringList TestPhones::takeRecord()
{
    QDirIterator files(m_data.path(), {"*.csv"}, QDir::Files, QDirIterator::Subdirectories);
    if (!files.hasNext())
        return {};
    const QString path = files.next();
    const QStringList rows = QString::fromUtf8(readAll(path).mid(3)).split("\r\n");
    return QFile::remove(path) && !files.hasNext() ? rows : QStringList();
}

// A new user's window runs nothing for the phones (no thread of their service, so nothing
// listens) and leaves the settings as they were.
void TestPhones::offUntilTurnedOn()
{
    Window w;
    const QByteArray before = w.settingsBytes();
    QVERIFY(!phonesOf(w)->isOn());
    QVERIFY(!threadNames().contains("ButtonService"));
    QCOMPARE(phonesOf(w)->pageAddress(), QString());
    w.button("Button3")->click();
    QVERIFY(w.pty.send("\x01"));
    QTRY_VERIFY(w.dialog->isVisible());
    QCOMPARE(w.settingsBytes(), before);
}

// A phone's press wins the question for its team and only its team; the winner is told
// "first", a later press of another team "late", a team out of the question "out"; the states
// follow the game.
void TestPhones::pressGoesToItsTeam()
{
    PtyPair pty;
    Window w(settingsFor(pty, freePort()));
    QVERIFY(phonesOf(w)->isOn());
    auto owl = joined(w, 2), fox = joined(w, 3);
    QVERIFY(owl && fox);
    w.button("Button3")->click();
    QCOMPARE(lastState(*owl, "open"), "open");

    owl->send(R"({"press":5})");
    QTRY_VERIFY(w.dialog->isVisible());
    QCOMPARE(w.dialogLabel("Label2")->text(), "Нажата кнопка 2");
    QCOMPARE(resultOn(*owl), QJsonObject({{"result", "first"}, {"press", 5}}));
    QCOMPARE(lastState(*owl, "answering"), "answering");
    fox->send(R"({"press":9})");
    QCOMPARE(resultOn(*fox), QJsonObject({{"result", "late"}, {"press", 9}}));

    w.dialogButton("Button1")->click(); // "Нет": team 2 is out, the others have 20 seconds
    QCOMPARE(lastState(*owl, "out"), "out");
    QCOMPARE(lastState(*fox, "open"), "open");
    owl->send(R"({"press":6})");
    QCOMPARE(resultOn(*owl), QJsonObject({{"result", "out"}, {"press", 6}}));
    QVERIFY(!w.dialog->isVisible());
    fox->send(R"({"press":10})");
    QTRY_VERIFY(w.dialog->isVisible());
    QCOMPARE(w.dialogLabel("Label2")->text(), "Нажата кнопка 3");
    QCOMPARE(resultOn(*fox).value("result"), "first");
    w.dialogButton("Button2")->click(); // "Да"
    QCOMPARE(w.label("Label9")->text(), "Команда 3:=20");
}

// The console and the phones press into one game: whichever press came first wins, the other
// is late, and the console's bytes read as they always have.
void TestPhones::consoleAndPhonesTogether()
{
    PtyPair pty;
    Window w(settingsFor(pty, freePort()));
    auto owl = joined(w, 2);
    QVERIFY(owl);
    w.button("Button3")->click();
    QVERIFY(pty.send("\x03"));
    QTRY_VERIFY(w.dialog->isVisible());
    QCOMPARE(w.dialogLabel("Label2")->text(), "Нажата кнопка 3");
    owl->send(R"({"press":1})");
    QCOMPARE(resultOn(*owl).value("result"), "late");
    w.dialogButton("Button2")->click(); // "Да": presses are read again at once

    owl->send(R"({"press":2})");
    QTRY_VERIFY(w.dialog->isVisible());
    QCOMPARE(w.dialogLabel("Label2")->text(), "Нажата кнопка 2");
    QVERIFY(pty.send("\x01"));
    QCOMPARE(resultOn(*owl).value("result"), "first");
    w.dialogButton("Button2")->click();
    QCOMPARE(w.label("Label8")->text(), "Команда 2:=20");
    QCOMPARE(w.label("Label9")->text(), "Команда 3:=10");
}

// Before "Старт" and while paused a press counts for nothing and the phone is told so; on the
// audience screen it lights its team's tile, as a console's press does.
void TestPhones::pressesOutsideAQuestion()
{
    PtyPair pty;
    Window w(settingsFor(pty, freePort()));
    auto owl = joined(w, 2);
    QVERIFY(owl);
    control<QAction>(&w.form, QStringLiteral("AudienceAction"))->trigger();
    QVERIFY(audience());
    owl->send(R"({"press":1})");
    QCOMPARE(resultOn(*owl), QJsonObject({{"result", "closed"}, {"press", 1}}));
    QTRY_VERIFY(audience()->view().tiles[1].checked);
    QVERIFY(!w.dialog->isVisible());

    w.button("Button3")->click();
    w.button("Button3")->click(); // "Пауза"
    owl->send(R"({"press":2})");
    QCOMPARE(resultOn(*owl).value("result"), "closed");
    QVERIFY(!w.dialog->isVisible());
}

// A phone's press is a byte row of the record with the phone named; the console's rows stay
// as they were, and so does a record without phones.
void TestPhones::recordNamesThePhone()
{
    PtyPair pty;
    Window w(settingsFor(pty, freePort(), "[record]\non=1\n"));
    auto fox = joined(w, 3);
    QVERIFY(fox);
    w.button("Button3")->click();
    QVERIFY(pty.send("\x01"));
    QTRY_VERIFY(w.dialog->isVisible());
    fox->send(R"({"press":1})");
    QCOMPARE(resultOn(*fox).value("result"), "late");
    w.dialogButton("Button2")->click();
    w.form.close();

    const QStringList rows = takeRecord();
    QVERIFY(!rows.isEmpty());
    QVERIFY(rows[0].endsWith(";Причина;Кнопка;С поправкой"));
    QStringList bytes;
    for (const QString &row : rows) {
        if (row.section(u';', 2, 2) == "байт")
            bytes << row.section(u';', 3);
    }
    QCOMPARE(bytes,
             (QStringList{"Команда 1;1;да;10;0;0;0", "Команда 3;3;нет;10;0;0;0;;телефон 1"}));
}

// With compensation on, a phone's press counts from its arrival less half its round trip, at
// most 100 ms, and every press waits as long before it counts: a slow phone's press that comes
// in just after the console's byte was made before it, and wins. The record keeps both moments.
void TestPhones::compensationMakesUpForASlowPhone()
{
    PtyPair pty;
    Window w(settingsFor(pty, freePort(), "compensate=1\n[record]\non=1\n"));
    const ButtonService &service = phonesOf(w)->service();
    SlowPhone owl(service.port(), 250);
    QTRY_VERIFY(owl.isUpgraded());
    owl.send(R"({"join":")" + service.code().toUtf8() + R"(","team":2})");
    // Once a ping has been answered, its round trip is over 250 ms: the longest delay made up for.
    QTRY_COMPARE_WITH_TIMEOUT(service.longestDelayNs(), 100'000'000, 60'000);

    w.button("Button3")->click();
    QVERIFY(pty.send("\x03"));
    owl.send(R"({"press":1})");
    QTRY_VERIFY(w.dialog->isVisible());
    QCOMPARE(w.dialogLabel("Label2")->text(), "Нажата кнопка 2");
    QTRY_VERIFY(owl.messages().contains(QJsonObject{{"result", "first"}, {"press", 1}}));
    w.dialogButton("Button2")->click();
    w.form.close();

    QString phoneRow;
    for (const QString &row : takeRecord()) {
        if (row.section(u';', 2, 2) == "байт" && row.section(u';', 3, 3) == "Команда 2")
            phoneRow = row;
    }
    QCOMPARE(phoneRow.section(u';', -2, -2), "телефон 1");
    const auto ms = [](const QString &seconds) {
        return qRound(QLocale(QLocale::Russian).toDouble(seconds) * 1000);
    };
    QCOMPARE(ms(phoneRow.section(u';', 1, 1)) - ms(phoneRow.section(u';', -1)), 100);
}

// F7 opens the host's window: it turns the phones on and off (and the settings keep it),
// shows the page's address with its QR code and the room's code, lists the phones, and puts
// the invitation on the audience screen until a question starts.
void TestPhones::hostsWindow()
{
    PtyPair pty;
    const quint16 port = freePort();
    Window w(settingsFor(pty, port).replace("on=1", "on=0"));
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    control<QAction>(&w.form, QStringLiteral("PhonesAction"))->trigger();
    auto *window = w.form.findChild<PhonesWindow *>();
    QVERIFY(window && window->isVisible());
    auto *onOff = control<QPushButton>(window, QStringLiteral("PhonesOnOff"));
    QCOMPARE(onOff->text(), "Включить");
    QVERIFY(!control<QPushButton>(window, QStringLiteral("PhonesJoin"))->isEnabled());

    onOff->click();
    PhoneButtons *phones = phonesOf(w);
    QVERIFY(phones->isOn());
    QCOMPARE(phones->service().port(), port);
    QVERIFY(w.settingsBytes().contains("[phones]\non=1\n"));
    QCOMPARE(onOff->text(), "Выключить");
    const QString address = control<QLabel>(window, QStringLiteral("PhonesAddress"))->text();
    QCOMPARE(address, phones->pageAddress());
    QVERIFY(address.endsWith(QStringLiteral(":%1/").arg(port)));
    QCOMPARE(control<QLabel>(window, QStringLiteral("PhonesCode"))->text(),
             "Код: " + phones->service().code());
    QVERIFY(!control<QLabel>(window, QStringLiteral("PhonesQr"))->pixmap().isNull());

    auto owl = joined(w, 2);
    QVERIFY(owl);
    auto *list = control<QTreeWidget>(window, QStringLiteral("PhonesList"));
    QTRY_COMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(1), "Команда 2");
    QCOMPARE(list->topLevelItem(0)->text(2), "127.0.0.1");
    QCOMPARE(list->topLevelItem(0)->text(4), "есть");
    QTRY_VERIFY(list->topLevelItem(0)->text(3) != "—"); // its round trip, from the pings

    control<QPushButton>(window, QStringLiteral("PhonesJoin"))->click();
    QVERIFY(audience());
    QCOMPARE(audience()->view().joinAddress, address);
    QCOMPARE(audience()->view().joinCode, phones->service().code());
    QVERIFY(!audience()->view().joinQr.isEmpty());
    w.button("Button3")->click();
    QTRY_COMPARE(audience()->view().joinAddress, QString());
    QVERIFY(!control<QPushButton>(window, QStringLiteral("PhonesJoin"))->isChecked());

    onOff->click();
    QVERIFY(!phones->isOn());
    QVERIFY(owl->waitClosed());
    QVERIFY(w.settingsBytes().contains("[phones]\non=0\n"));
}

// The program closing with a phone connected lets it go and leaves nothing of it behind (which
// the sanitizer build's leak check sees): the service's thread deletes what its sockets leave to
// be deleted later before it ends, since a thread that has ended no longer does.
void TestPhones::closingLetsThePhonesGo()
{
    PtyPair pty;
    auto w = std::make_unique<Window>(settingsFor(pty, freePort()));
    auto owl = joined(*w, 2);
    QVERIFY(owl);
    w.reset();
    QVERIFY(owl->waitClosed());
}

// A port some other program holds: the host is told once the window is up, and the game goes
// on with the console.
void TestPhones::portTakenIsTold()
{
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::Any, 0));
    PtyPair pty;
    BoxAnswerer answerer;
    Window w(settingsFor(pty, other.serverPort()));
    QTRY_COMPARE(answerer.texts(),
                 QStringList(QStringLiteral("Кнопки-телефоны не включились: порт %1 занят другой "
                                            "программой.")
                                 .arg(other.serverPort())));
    QVERIFY(!phonesOf(w)->isOn());
    QVERIFY(w.settingsBytes().contains("on=1"));
    w.button("Button3")->click();
    QVERIFY(pty.send("\x02"));
    QTRY_VERIFY(w.dialog->isVisible());
}

// The README's button of one's own, as a hobbyist would run it: it joins with the code, each
// Enter is a press, and it prints what the program says.
void TestPhones::exampleButtonOfOnesOwn()
{
    QString python;
    for (const QString &candidate :
         {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        if (QProcess::execute(candidate, {"-c", "import websockets"}) == 0) {
            python = candidate;
            break;
        }
    }
    if (python.isEmpty())
        QSKIP("no Python 3 with its websockets module (Debian: python3-websockets)");
    PtyPair pty;
    Window w(settingsFor(pty, freePort()));
    w.button("Button3")->click();
    QProcess button;
    button.start(python, {QStringLiteral(QUORVEX_SOURCE_DIR "/docs/network-button.py"),
                          QStringLiteral("127.0.0.1:%1").arg(phonesOf(w)->service().port()),
                          phonesOf(w)->service().code(), "3"});
    QVERIFY(button.waitForStarted(60'000));
    QByteArray said;
    QVERIFY(QTest::qWaitFor(
        [&] { return (said += button.readAllStandardOutput()).contains("\"state\":\"open\""); },
        60'000));
    QVERIFY(said.contains("\"joined\":3,"));
    button.write("\n");
    QTRY_VERIFY_WITH_TIMEOUT(w.dialog->isVisible(), 60'000);
    QCOMPARE(w.dialogLabel("Label2")->text(), "Нажата кнопка 3");
    QVERIFY(QTest::qWaitFor(
        [&] {
            return (said += button.readAllStandardOutput())
                .contains(R"({"press":0,"result":"first"})");
        },
        60'000));
    // The service answers its close in this thread: wait with the event loop running.
    button.closeWriteChannel();
    QTRY_COMPARE_WITH_TIMEOUT(button.state(), QProcess::NotRunning, 60'000);
    QVERIFY2(button.exitCode() == 0, button.readAllStandardError().constData());
}

QTEST_MAIN(TestPhones)
#include "tst_phones.moc"
