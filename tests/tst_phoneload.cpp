#include "testsupport/FreePort.h"
#include "testsupport/TestWindow.h"
#include "ui/PhoneButtons.h"

#include <QAction>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <map>

// A crowd of phones (testsupport/phone-crowd.cpp, a process of its own) presses against the
// real main window for QUORVEX_PHONE_LOAD_SECONDS (60 by default), while the host starts,
// pauses and stops the clock and gives the dialogs their verdicts, and the console on its
// pseudo-terminal presses too. The game's record, on all the while, shows every press the game
// took: each phone's presses must be there exactly as the phone sent them, under its team, each
// counted as its result told the phone; the console's bytes too; and each dialog must have
// named the team whose press won.

namespace {

using Window = TestWindow<TForm1>;

constexpr int phones = 200;
// Long enough for a busy machine; the test fails at once when a wait runs out.
constexpr int waitMs = 300'000;

int loadSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariable("QUORVEX_PHONE_LOAD_SECONDS").toInt(&ok);
    return ok && seconds > 0 ? seconds : 60;
}

// The host at the console: every little while starts the clock, or pauses or stops it; gives
// each verdict dialog "Да" or "Нет" a moment after it comes up, and notes the team it names.
class Host : public QObject
{
public:
    explicit Host(Window &w) : m_w(w), m_random(7)
    {
        m_w.dialog->installEventFilter(this);
        m_step.setSingleShot(true);
        connect(&m_step, &QTimer::timeout, this, [this] { step(); });
        m_verdict.setSingleShot(true);
        connect(&m_verdict, &QTimer::timeout, this, [this] { verdict(); });
        m_step.start(0);
    }
    ~Host() override { m_w.dialog->removeEventFilter(this); }

    // Leaves the game taking presses, the dialog down.
    void finish()
    {
        m_step.stop();
        m_verdict.stop();
        if (m_w.dialog->isVisible())
            verdict();
        if (m_w.state.AcceptPresses != 1)
            m_w.button("Button3")->click();
    }

    QList<int> dialogTeams;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_w.dialog && event->type() == QEvent::Show) {
            const QString line = m_w.dialogLabel("Label2")->text();
            dialogTeams << line.section(u' ', -1).toInt();
            m_verdict.start(int(m_random.bounded(20, 300)));
        }
        return false;
    }

private:
    void step()
    {
        const int draw = int(m_random.bounded(100));
        if (!m_w.dialog->isVisible()) {
            if (m_w.state.Running == 0 && draw < 50)
                m_w.button("Button3")->click(); // "Старт"
            else if (m_w.state.Running != 0 && draw < 10)
                m_w.button("Button3")->click(); // "Пауза"
            else if (m_w.state.Running != 0 && draw < 25)
                m_w.button("Button5")->click(); // "Стоп"
        }
        m_step.start(int(m_random.bounded(50, 400)));
    }

    void verdict()
    {
        const bool right = m_random.bounded(3) == 0;
        m_w.dialogButton(right ? "Button2" : "Button1")->click();
    }

    Window &m_w;
    QRandomGenerator m_random;
    QTimer m_step;
    QTimer m_verdict;
};

// The console: a byte now and then, mostly a team's, sometimes noise.
class Console : public QObject
{
public:
    explicit Console(PtyPair &pty) : m_pty(pty), m_random(11)
    {
        m_next.setSingleShot(true);
        connect(&m_next, &QTimer::timeout, this, [this] { press(); });
        m_next.start(0);
    }

    void send(char byte)
    {
        if (m_pty.send(QByteArray(1, byte)))
            sent << static_cast<unsigned char>(byte);
    }
    void stop() { m_next.stop(); }

    QList<int> sent;

private:
    void press()
    {
        static const char noise[] = {'\0', '\x04', '\x55', '\xff'};
        send(m_random.bounded(4) != 0 ? char(1 + m_random.bounded(3)) : noise[m_random.bounded(4)]);
        m_next.start(int(m_random.bounded(100, 700)));
    }

    PtyPair &m_pty;
    QRandomGenerator m_random;
    QTimer m_next;
};

// A press as the record has it.
struct Taken
{
    int team = 0;
    bool counted = false;
};

struct Record
{
    int files = 0;
    QString heading;
    std::map<int, QList<Taken>> phones; // by phone number
    QList<int> console;                 // the console's bytes
    QList<int> winners;                 // the teams of the presses counted, in order
};

// The one record under data, read: its "байт" rows.
Record readRecord(const QString &data)
{
    QStringList files;
    QDirIterator found(data, {"*.csv"}, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext())
        files << found.next();
    Record record;
    record.files = int(files.size());
    if (record.files != 1)
        return record;
    QStringList rows = QString::fromUtf8(readAll(files[0]).mid(3)).split(QStringLiteral("\r\n"));
    record.heading = rows.takeFirst();
    for (const QString &row : rows) {
        const QStringList fields = row.split(u';');
        if (fields.value(2) != QStringLiteral("байт"))
            continue;
        const int byte = fields[4].toInt();
        const bool counted = fields[5] == QStringLiteral("да");
        if (counted)
            record.winners << byte;
        const QString button = fields.value(11);
        if (button.isEmpty())
            record.console << byte;
        else
            record.phones[button.section(u' ', 1).toInt()] << Taken{byte, counted};
    }
    return record;
}

} // namespace

class TestPhoneLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void crowdPressesThroughTheWindow();

private:
    QTemporaryDir m_data;
};

void TestPhoneLoad::initTestCase()
{
    // The record goes to the per-user data folder: a scratch one here.
    QVERIFY(m_data.isValid());
    qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
    QCoreApplication::setApplicationName(QStringLiteral("Quorvex"));
}

void TestPhoneLoad::crowdPressesThroughTheWindow()
{
    const quint16 port = freePort();
    QVERIFY(port != 0);
    PtyPair pty;
    Window w("[setting]\ncom=" + pty.slavePath().toUtf8() +
             "\nsound=0\ntype=1\n[phones]\non=1\nport=" + QByteArray::number(port) +
             "\n[record]\non=1\n");
    auto *buttons = w.form.findChild<PhoneButtons *>();
    QVERIFY(w.port()->Connected());
    QVERIFY(buttons->isOn());

    const int seconds = loadSeconds();
    QProcess crowd;
    crowd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QSignalSpy output(&crowd, &QProcess::readyReadStandardOutput);
    QSignalSpy ended(&crowd, &QProcess::finished);
    crowd.start(QUORVEX_PHONE_CROWD,
                {QString::number(port), buttons->service().code(), QString::number(phones), "123",
                 QString::number(seconds), "1"});
    while (!crowd.canReadLine())
        QVERIFY2(output.wait(waitMs), "the phones never all joined");
    QCOMPARE(crowd.readLine(), QByteArray("joined\n"));
    QTRY_COMPARE_WITH_TIMEOUT(buttons->service().phones().size(), phones, waitMs);

    Console console(pty);
    Host host(w);
    if (ended.isEmpty())
        QVERIFY2(ended.wait(seconds * 1000 + waitMs), "the phones' presses did not all end");
    console.stop();
    // A byte that is no team's, taken while the game takes presses, has every byte before it
    // read; one of those may still win a question first, and then it goes again.
    do {
        host.finish();
        console.send('\x07');
        QVERIFY(QTest::qWaitFor([&] { return w.state.PressedButton == 7 || w.dialog->isVisible(); },
                                waitMs));
    } while (w.dialog->isVisible());
    w.form.findChild<QAction *>("RecordAction")->trigger(); // the record written and ended
    const Record record = readRecord(m_data.path());
    QCOMPARE(record.files, 1);
    QVERIFY2(record.heading.contains(QStringLiteral("Кнопка")), qPrintable(record.heading));

    const QByteArray report = crowd.readAll();
    QVERIFY2(!report.contains("error"), report.constData());
    QCOMPARE(crowd.exitCode(), 0);
    std::map<char, int> results;
    int reported = 0;
    int pressed = 0;
    for (const QByteArray &line : report.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 5 || fields[0] != "phone")
            continue;
        ++reported;
        const int number = fields[1].toInt();
        const int team = fields[3].toInt();
        const QByteArray told = fields[4];
        pressed += !told.isEmpty();
        const auto taken = record.phones.find(number);
        QByteArray counted;
        if (taken != record.phones.end()) {
            for (const Taken &press : taken->second) {
                QCOMPARE(press.team, team);
                counted += press.counted ? 'f' : '-';
            }
        }
        QByteArray expected = told;
        for (char &result : expected) {
            ++results[result];
            result = result == 'f' ? 'f' : '-';
        }
        QVERIFY2(counted == expected,
                 qPrintable(QStringLiteral("phone %1 was told %2; the game counted %3")
                                .arg(number)
                                .arg(QString::fromLatin1(told), QString::fromLatin1(counted))));
    }
    QCOMPARE(reported, phones);
    QCOMPARE(int(record.phones.size()), pressed);
    QCOMPARE(record.console, console.sent);
    QCOMPARE(record.winners, host.dialogTeams);
    qInfo("%d s: %d presses of phones (%d first, %d late, %d closed, %d out), %lld bytes of the "
          "console, %lld dialogs",
          seconds, results['f'] + results['l'] + results['c'] + results['o'], results['f'],
          results['l'], results['c'], results['o'], console.sent.size(), host.dialogTeams.size());
    // Presses both taken and dropped, in every way the game drops them.
    for (const char result : {'f', 'l', 'c', 'o'})
        QVERIFY2(results[result] > 0, QByteArray(1, result).constData());
}

QTEST_MAIN(TestPhoneLoad)
#include "tst_phoneload.moc"
