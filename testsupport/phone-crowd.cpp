// Network buttons on this machine's loopback, many at once, for the load test and the benchmark:
// a crowd of phones that join the service and press as players would, only far more often.
//
//   quorvex-phone-crowd PORT CODE PHONES TEAMS SECONDS SEED
//
// PHONES buttons join with the room's CODE, in the teams TEAMS names in turn ("123": spread over
// the three; "1": all in team 1), and "joined" is printed once all have. With SECONDS 0 they stay
// connected, answering the service's pings, until the crowd's input ends. Otherwise each presses
// for SECONDS: once or, one time in five, twice at once, then waits for the results and 0.3 to
// 3.3 s more (SEED chooses), so that it never meets the service's rate limit; every press has a
// number no other phone's has. Once the time is up and every press has its result, a line per
// phone, "phone NUMBER team TEAM RESULTS", gives its presses' results in order (f first, l late,
// c closed, o out), and the crowd ends. Anything amiss, a result for another press, a refusal, a
// connection closed, is an "error" line and makes the exit status 1. The end of its input ends
// it at once, with the results so far.

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Each phone's press numbers begin at its index times this, so that they are the crowd's own.
constexpr qint64 pressesPerPhone = 1'000'000;

struct Phone
{
    QWebSocket socket;
    int index = 0;
    int team = 0;
    int number = 0; // the service's number for it, once joined
    qint64 nextPress = 0;
    std::deque<qint64> waiting; // its presses without a result yet, oldest first
    QByteArray results;
    QTimer pause;
};

class Crowd : public QObject
{
public:
    Crowd(quint16 port, QString code, int phones, const QByteArray &teams, int seconds,
          quint32 seed)
        : m_code(std::move(code)), m_seconds(seconds), m_random(seed),
          m_input(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(&m_input, &QSocketNotifier::activated, this, [this] {
            char bytes[64];
            if (::read(STDIN_FILENO, bytes, sizeof bytes) <= 0)
                finish();
        });
        const QUrl url(QStringLiteral("ws://127.0.0.1:%1/buttons").arg(port));
        for (int i = 0; i < phones; ++i) {
            auto phone = std::make_unique<Phone>();
            Phone &p = *phone;
            p.index = i;
            p.team = teams.at(i % teams.size()) - '0';
            p.nextPress = i * pressesPerPhone;
            p.pause.setSingleShot(true);
            connect(&p.pause, &QTimer::timeout, this, [this, &p] { press(p); });
            connect(&p.socket, &QWebSocket::connected, this, [this, &p] {
                p.socket.sendTextMessage(
                    QStringLiteral(R"({"join":"%1","team":%2})").arg(m_code).arg(p.team));
            });
            connect(&p.socket, &QWebSocket::textMessageReceived, this,
                    [this, &p](const QString &message) { received(p, message); });
            connect(&p.socket, &QWebSocket::disconnected, this,
                    [this, &p] { amiss(p, "its connection closed"); });
            p.socket.open(url);
            m_phones.push_back(std::move(phone));
        }
    }

private:
    void received(Phone &p, const QString &message)
    {
        const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
        if (object.contains(QLatin1String("joined"))) {
            p.number = object.value(QLatin1String("phone")).toInt();
            if (++m_joined == int(m_phones.size()))
                allJoined();
        } else if (object.contains(QLatin1String("result"))) {
            result(p, object.value(QLatin1String("result")).toString(),
                   qint64(object.value(QLatin1String("press")).toDouble()));
        } else if (object.contains(QLatin1String("error"))) {
            amiss(p, "refused: " + object.value(QLatin1String("error")).toString().toUtf8());
        }
    }

    void allJoined()
    {
        std::puts("joined");
        std::fflush(stdout);
        if (m_seconds == 0)
            return;
        m_pressing = true;
        QTimer::singleShot(m_seconds * 1000, this, [this] {
            m_pressing = false;
            finishWhenAnswered();
        });
        for (const std::unique_ptr<Phone> &phone : m_phones)
            pauseBeforePressing(*phone);
    }

    void pauseBeforePressing(Phone &p) { p.pause.start(int(m_random.bounded(300, 3300))); }

    void press(Phone &p)
    {
        if (!m_pressing)
            return;
        for (int n = m_random.bounded(5) == 0 ? 2 : 1; n > 0; --n) {
            p.waiting.push_back(p.nextPress);
            p.socket.sendTextMessage(QStringLiteral(R"({"press":%1})").arg(p.nextPress++));
        }
    }

    void result(Phone &p, const QString &result, qint64 press)
    {
        static const QHash<QString, char> letters = {{QStringLiteral("first"), 'f'},
                                                     {QStringLiteral("late"), 'l'},
                                                     {QStringLiteral("closed"), 'c'},
                                                     {QStringLiteral("out"), 'o'}};
        if (p.waiting.empty())
            return amiss(p, "a result for press " + QByteArray::number(press) + ", none awaited");
        if (press != p.waiting.front())
            return amiss(p, "a result for press " + QByteArray::number(press) + ", awaited " +
                                QByteArray::number(p.waiting.front()));
        if (!letters.contains(result))
            return amiss(p, "the result " + result.toUtf8());
        p.waiting.pop_front();
        p.results += letters.value(result);
        if (!p.waiting.empty())
            return;
        if (m_pressing)
            pauseBeforePressing(p);
        else
            finishWhenAnswered();
    }

    void amiss(const Phone &p, const QByteArray &what)
    {
        if (m_finished)
            return;
        std::printf("error phone %d (number %d): %s\n", p.index, p.number, what.constData());
        m_failed = true;
        finish();
    }

    void finishWhenAnswered()
    {
        for (const std::unique_ptr<Phone> &phone : m_phones) {
            if (!phone->waiting.empty())
                return;
        }
        finish();
    }

    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        m_pressing = false;
        for (const std::unique_ptr<Phone> &phone : m_phones) {
            phone->socket.disconnect(this);
            std::printf("phone %d team %d %s\n", phone->number, phone->team,
                        phone->results.constData());
            if (!phone->waiting.empty())
                std::printf("error phone %d (number %d): %zu presses without a result\n",
                            phone->index, phone->number, phone->waiting.size());
            m_failed = m_failed || !phone->waiting.empty();
        }
        std::fflush(stdout);
        QCoreApplication::exit(m_failed ? 1 : 0);
    }

    QString m_code;
    int m_seconds;
    QRandomGenerator m_random;
    QSocketNotifier m_input;
    std::vector<std::unique_ptr<Phone>> m_phones;
    int m_joined = 0;
    bool m_pressing = false;
    bool m_finished = false;
    bool m_failed = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool portOk = false, phonesOk = false, secondsOk = false, seedOk = false;
    const quint16 port = arguments.value(1).toUShort(&portOk);
    const int phones = arguments.value(3).toInt(&phonesOk);
    const QByteArray teams = arguments.value(4).toLatin1();
    const int seconds = arguments.value(5).toInt(&secondsOk);
    const quint32 seed = arguments.value(6).toUInt(&seedOk);
    const bool teamsOk = !teams.isEmpty() && std::all_of(teams.begin(), teams.end(), [](char c) {
        return c >= '1' && c <= '3';
    });
    if (arguments.size() != 7 || !portOk || !phonesOk || phones < 1 || !teamsOk || !secondsOk ||
        seconds < 0 || !seedOk) {
        std::fputs("usage: quorvex-phone-crowd PORT CODE PHONES TEAMS SECONDS SEED\n", stderr);
        return 2;
    }
    Crowd crowd(port, arguments.value(2), phones, teams, seconds, seed);
    return app.exec();
}
