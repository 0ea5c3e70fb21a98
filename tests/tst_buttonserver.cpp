#include "base/MonotonicClock.h"
#include "phones/ButtonLimits.h"
#include "phones/ButtonServer.h"
#include "testsupport/ButtonClient.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <arpa/inet.h>
#include <fcntl.h>
#include <future>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

// The network buttons' service on this machine's loopback, as a phone or a button of one's own
// meets it: the page and nothing else, joining with the room's code, pressing for its own team,
// joining again with its token, and what it does with input that is none of that.

namespace {

// One request written as it is, and what came back until the answer was whole or the service
// closed the connection.
QByteArray exchange(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(30'000))
        return "not connected";
    socket.write(request);
    QByteArray answer;
    const bool whole = QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            const qsizetype end = answer.indexOf("\r\n\r\n");
            if (end < 0)
                return socket.state() != QAbstractSocket::ConnectedState;
            const qsizetype at = answer.indexOf("Content-Length: ");
            const qsizetype length =
                at < 0 ? 0 : answer.mid(at + 16).split('\r').value(0).toLongLong();
            return answer.size() >= end + 4 + length ||
                   socket.state() != QAbstractSocket::ConnectedState;
        },
        60'000);
    return whole ? answer : answer + " (no whole answer in time)";
}

QByteArray get(const QByteArray &path)
{
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

bool run(const QString &program, const QStringList &arguments)
{
    return QProcess::execute(program, arguments) == 0;
}

// From the network namespace at nsPath, from the address source: a request for the page to
// to:port, and what came back: the answer's head, or all there was before the connection
// closed. Runs in a thread of its
// own, which alone enters that namespace.
std::future<QByteArray> requestFrom(const QString &nsPath, const char *source, const char *to,
                                    quint16 port)
{
    return std::async(std::launch::async, [=] {
        const int ns = ::open(QFile::encodeName(nsPath).constData(), O_RDONLY | O_CLOEXEC);
        if (ns < 0 || ::setns(ns, CLONE_NEWNET) != 0)
            return QByteArray("no namespace");
        ::close(ns);
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in from{}, server{};
        from.sin_family = server.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &from.sin_addr);
        ::inet_pton(AF_INET, to, &server.sin_addr);
        server.sin_port = htons(port);
        if (::bind(s, reinterpret_cast<sockaddr *>(&from), sizeof from) != 0 ||
            ::connect(s, reinterpret_cast<sockaddr *>(&server), sizeof server) != 0)
            return QByteArray("not connected");
        const QByteArray request = "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        ::send(s, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
        QByteArray answer;
        char buffer[4096];
        for (ssize_t got;
             !answer.contains("\r\n\r\n") && (got = ::recv(s, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, got);
        ::close(s);
        return answer;
    });
}

} // namespace

class TestButtonServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pageAndNothingElse_data();
    void pageAndNothingElse();
    void joinAndPress();
    void statesGoToTheirTeamOnly();
    void tokenJoinsAgain();
    void wrongCodesGetNothing();
    void refusals_data();
    void refusals();
    void pressesAreRateLimited();
    void largeFrameIsRefused();
    void idleConnectionsAreClosed_data();
    void idleConnectionsAreClosed();
    void connectionsAreCapped();
    void anotherSitesPageIsRefused();
    void offListensToNothing();
    void peerBeyondTheRoomIsRefused();

private:
    std::unique_ptr<ButtonServer> m_server;
    quint16 m_port = 0;
};

void TestButtonServer::init()
{
    m_server = std::make_unique<ButtonServer>();
    QCOMPARE(m_server->start(0), QString());
    m_port = m_server->port();
    QVERIFY(m_port != 0);
    Teams teams;
    teams.setName(2, QStringLiteral("Совы"));
    m_server->setTeams(teams);
}

void TestButtonServer::cleanup()
{
    m_server.reset();
}

void TestButtonServer::pageAndNothingElse_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("contains");

    QTest::newRow("page") << get("/") << QByteArray("200") << QByteArray("/page.js");
    QTest::newRow("script") << get("/page.js") << QByteArray("200")
                            << QByteArray("text/javascript");
    QTest::newRow("style") << get("/page.css") << QByteArray("200") << QByteArray("text/css");
    QTest::newRow("page's policy") << get("/") << QByteArray("200")
                                   << QByteArray("Content-Security-Policy: default-src 'none'");
    QTest::newRow("a file of the machine")
        << get("/etc/passwd") << QByteArray("404") << QByteArray();
    QTest::newRow("up from the page")
        << get("/../../../../etc/passwd") << QByteArray("404") << QByteArray();
    QTest::newRow("encoded way up")
        << get("/%2e%2e/%2e%2e/etc/passwd") << QByteArray("404") << QByteArray();
    QTest::newRow("a resource's own name")
        << get("/index.html") << QByteArray("404") << QByteArray();
    QTest::newRow("the buttons' path, not upgraded")
        << get("/buttons") << QByteArray("404") << QByteArray();
    QTest::newRow("a post") << QByteArray("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                          "Content-Length: 3\r\n\r\nabc")
                            << QByteArray("404") << QByteArray();
    QTest::newRow("no request at all")
        << QByteArray("\x16\x03\x01\x02\x00\x01\x00\r\n\r\n") << QByteArray() << QByteArray();
}

void TestButtonServer::pageAndNothingElse()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, contains);
    const QByteArray answer = exchange(m_port, request);
    if (status.isEmpty()) {
        QVERIFY2(!answer.startsWith("HTTP/1.1 200"), answer.constData());
        return;
    }
    QVERIFY2(answer.startsWith("HTTP/1.1 " + status), answer.left(200).constData());
    QVERIFY2(answer.contains(contains), answer.left(400).constData());
    QVERIFY(!answer.contains("root:"));
}

// The teams with the code, then one of them: its name and colour, a token, the state; a press
// reaches the game stamped, and its result comes back under the button's own number for it.
void TestButtonServer::joinAndPress()
{
    ButtonClient phone(m_port);
    QVERIFY(phone.waitOpen());
    phone.send(QStringLiteral("{\"join\":\"%1\"}").arg(m_server->code()).toUtf8());
    const QJsonObject teams = phone.next();
    QCOMPARE(QJsonDocument(teams).toJson(QJsonDocument::Compact),
             QByteArray(R"({"teams":[["Команда 1","#E53935"],["Совы","#43A047"],)"
                        R"(["Команда 3","#1E88E5"]]})"));

    QSignalSpy pressed(m_server.get(), &ButtonServer::pressed);
    const QJsonObject joined = phone.join(m_server->code(), 2);
    QCOMPARE(joined.value("joined").toInt(), 2);
    QCOMPARE(joined.value("phone").toInt(), 1);
    QCOMPARE(joined.value("name").toString(), "Совы");
    QCOMPARE(joined.value("color").toString(), "#43A047");
    QCOMPARE(joined.value("token").toString().size(), 32);

    const qint64 before = MonotonicNs();
    phone.send(R"({"press":41})");
    QVERIFY(pressed.wait(60'000));
    QCOMPARE(pressed.at(0).at(0).toInt(), 1);
    QCOMPARE(pressed.at(0).at(1).toInt(), 2);
    const qint64 stamp = pressed.at(0).at(2).toLongLong();
    QVERIFY(stamp >= before && stamp <= MonotonicNs());
    m_server->answer(1, ButtonServer::Result::First);
    QCOMPARE(phone.next(), QJsonObject({{"result", "first"}, {"press", 41}}));

    const QList<ButtonServer::Phone> phones = m_server->phones();
    QCOMPARE(phones.size(), 1);
    QCOMPARE(phones[0].team, 2);
    QVERIFY(phones[0].connected);
    QCOMPARE(phones[0].address, "127.0.0.1");
}

void TestButtonServer::statesGoToTheirTeamOnly()
{
    ButtonClient owl(m_port), fox(m_port);
    QVERIFY(owl.waitOpen() && fox.waitOpen());
    QVERIFY(!owl.join(m_server->code(), 2).isEmpty());
    QVERIFY(!fox.join(m_server->code(), 3).isEmpty());
    m_server->setTeamState(2, ButtonServer::TeamState::Open);
    m_server->setTeamState(3, ButtonServer::TeamState::Closed); // as it was: nothing sent
    m_server->setTeamState(2, ButtonServer::TeamState::Answering);
    QCOMPARE(owl.next(), QJsonObject({{"state", "open"}}));
    QCOMPARE(owl.next(), QJsonObject({{"state", "answering"}}));
    m_server->setTeamState(3, ButtonServer::TeamState::Out);
    QCOMPARE(fox.next(), QJsonObject({{"state", "out"}}));
    QCOMPARE(owl.waiting(), 0);

    // A name of the host's goes to the team's buttons.
    Teams teams;
    teams.setName(3, QStringLiteral("Лисы"));
    m_server->setTeams(teams);
    QCOMPARE(fox.next(), QJsonObject({{"team", "Лисы"}, {"color", "#1E88E5"}}));
}

// A phone that lost its connection joins again with its token: the same number and team, and
// its old connection, should it still be open, is closed. A token not given gets nothing.
void TestButtonServer::tokenJoinsAgain()
{
    auto first = std::make_unique<ButtonClient>(m_port);
    QVERIFY(first->waitOpen());
    const QString token = first->join(m_server->code(), 3).value("token").toString();
    ButtonClient other(m_port);
    QVERIFY(other.waitOpen());
    QVERIFY(!other.join(m_server->code(), 1).isEmpty());

    ButtonClient again(m_port);
    QVERIFY(again.waitOpen());
    again.send(QStringLiteral("{\"resume\":\"%1\"}").arg(token).toUtf8());
    const QJsonObject joined = again.next();
    QCOMPARE(joined.value("joined").toInt(), 3);
    QCOMPARE(joined.value("phone").toInt(), 1);
    QCOMPARE(joined.value("token").toString(), token);
    QVERIFY(first->waitClosed());

    QSignalSpy pressed(m_server.get(), &ButtonServer::pressed);
    again.next(); // the state
    again.send(R"({"press":0})");
    QVERIFY(pressed.wait(60'000));
    QCOMPARE(pressed.at(0).at(1).toInt(), 3);

    ButtonClient stranger(m_port);
    QVERIFY(stranger.waitOpen());
    stranger.send(R"({"resume":"0123456789abcdef0123456789abcdef"})");
    QCOMPARE(stranger.next(), QJsonObject({{"error", "token"}}));
    QVERIFY(stranger.waitClosed());
}

// A wrong code is refused and the connection closed; after five from one address within a
// minute even the right one is, so that the code's 10 000 values cannot all be tried.
void TestButtonServer::wrongCodesGetNothing()
{
    const QString wrong = m_server->code() == "0000" ? "0001" : "0000";
    QSignalSpy changed(m_server.get(), &ButtonServer::phonesChanged);
    for (int attempt = 0; attempt < ButtonLimits::wrongCodes; ++attempt) {
        ButtonClient guess(m_port);
        QVERIFY(guess.waitOpen());
        guess.send(QStringLiteral("{\"join\":\"%1\",\"team\":1}").arg(wrong).toUtf8());
        QCOMPARE(guess.next(), QJsonObject({{"error", "code"}}));
        QVERIFY(guess.waitClosed());
    }
    ButtonClient right(m_port);
    QVERIFY(right.waitOpen());
    right.send(QStringLiteral("{\"join\":\"%1\"}").arg(m_server->code()).toUtf8());
    QCOMPARE(right.next(), QJsonObject({{"error", "wait"}}));
    QVERIFY(right.waitClosed());
    QVERIFY(m_server->phones().isEmpty());
    QCOMPARE(changed.size(), 0);
}

void TestButtonServer::refusals_data()
{
    QTest::addColumn<bool>("joined");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("binary");

    QTest::newRow("not JSON") << false << QByteArray("press") << false;
    QTest::newRow("an array") << false << QByteArray("[1]") << false;
    QTest::newRow("a press before joining") << false << QByteArray(R"({"press":1})") << false;
    QTest::newRow("five digits") << false << QByteArray(R"({"join":"12345","team":1})") << false;
    QTest::newRow("a code as a number")
        << false << QByteArray(R"({"join":1234,"team":1})") << false;
    QTest::newRow("team 4") << false << QByteArray(R"({"join":"1234","team":4})") << false;
    QTest::newRow("team 1.5") << false << QByteArray(R"({"join":"1234","team":1.5})") << false;
    QTest::newRow("a short token") << false << QByteArray(R"({"resume":"abc"})") << false;
    QTest::newRow("a token in capitals")
        << false << QByteArray(R"({"resume":"0123456789ABCDEF0123456789ABCDEF"})") << false;
    QTest::newRow("binary") << false << QByteArray(R"({"press":1})") << true;
    QTest::newRow("a negative press") << true << QByteArray(R"({"press":-1})") << false;
    QTest::newRow("a press beyond 32 bits")
        << true << QByteArray(R"({"press":4294967296})") << false;
    QTest::newRow("a press with more") << true << QByteArray(R"({"press":1,"team":3})") << false;
    QTest::newRow("a press as text") << true << QByteArray(R"({"press":"1"})") << false;
    QTest::newRow("joining twice") << true << QByteArray(R"({"join":"1234","team":1})") << false;
    QTest::newRow("nested deep") << true << QByteArray(200, '[') << false;
    QTest::newRow("a lone surrogate")
        << true << QByteArray("{\"press\":1,\"\xed\xa0\x80\":1}") << false;
}

// Whatever is not one of the protocol's messages is refused and the connection closed, and
// never reaches the game.
void TestButtonServer::refusals()
{
    QFETCH(bool, joined);
    QFETCH(QByteArray, message);
    QFETCH(bool, binary);
    ButtonClient button(m_port);
    QVERIFY(button.waitOpen());
    if (joined)
        QVERIFY(!button.join(m_server->code(), 1).isEmpty());
    QSignalSpy pressed(m_server.get(), &ButtonServer::pressed);
    if (binary)
        button.socket().sendBinaryMessage(message);
    else
        button.socket().sendTextMessage(QString::fromUtf8(message));
    QCOMPARE(button.next(), QJsonObject({{"error", "message"}}));
    QVERIFY(button.waitClosed());
    QCOMPARE(pressed.size(), 0);
}

// A burst of presses beyond the allowance: the first ones count, the rest are refused one by
// one without closing, and none of those reaches the game.
void TestButtonServer::pressesAreRateLimited()
{
    ButtonClient button(m_port);
    QVERIFY(button.waitOpen());
    QVERIFY(!button.join(m_server->code(), 1).isEmpty());
    QSignalSpy pressed(m_server.get(), &ButtonServer::pressed);
    constexpr int sent = 40;
    for (int press = 0; press < sent; ++press)
        button.send(QStringLiteral("{\"press\":%1}").arg(press).toUtf8());
    int refused = 0;
    QVERIFY(QTest::qWaitFor(
        [&] {
            while (button.waiting() > 0)
                refused += button.next() == QJsonObject({{"error", "rate"}});
            return refused + pressed.size() == sent;
        },
        60'000));
    QVERIFY(pressed.size() >= ButtonLimits::pressBurst);
    QVERIFY(pressed.size() < sent);
    QVERIFY(!button.isClosed());
}

// A frame over the limit closes the connection before it is read whole.
void TestButtonServer::largeFrameIsRefused()
{
    ButtonClient button(m_port);
    QVERIFY(button.waitOpen());
    QVERIFY(!button.join(m_server->code(), 1).isEmpty());
    QSignalSpy pressed(m_server.get(), &ButtonServer::pressed);
    button.send("{\"press\":1,\"pad\":\"" + QByteArray(1024 * 1024, 'x') + "\"}");
    QVERIFY(button.waitClosed());
    QCOMPARE(pressed.size(), 0);
}

void TestButtonServer::idleConnectionsAreClosed_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("half a request") << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.");
    QTest::newRow("a body that never ends")
        << QByteArray("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\nabc");
    QTest::newRow("headers beyond the limit")
        << "GET / HTTP/1.1\r\nX: " + QByteArray(2 * ButtonLimits::requestBytes, 'x');
}

// A connection that never finishes a request is closed in the end, and holds no more of it
// than the limit meanwhile.
void TestButtonServer::idleConnectionsAreClosed()
{
    QFETCH(QByteArray, sent);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_port);
    QVERIFY(socket.waitForConnected(30'000));
    socket.write(sent);
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 120'000);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->connections(), 0, 60'000);
}

// Beyond the cap a connection is closed as it comes, and those open stay open.
void TestButtonServer::connectionsAreCapped()
{
    std::vector<std::unique_ptr<QTcpSocket>> open;
    for (int n = 0; n < ButtonLimits::connections; ++n) {
        open.push_back(std::make_unique<QTcpSocket>());
        open.back()->connectToHost(QHostAddress::LocalHost, m_port);
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_server->connections(), ButtonLimits::connections, 60'000);
    ButtonClient beyond(m_port);
    QVERIFY(!beyond.waitOpen());
    QCOMPARE(m_server->connections(), ButtonLimits::connections);
    open.clear();
    QTRY_COMPARE_WITH_TIMEOUT(m_server->connections(), 0, 60'000);
    ButtonClient later(m_port);
    QVERIFY(later.waitOpen());
}

// A page of another site in a player's browser names its own origin: refused. The service's
// own page, and a button of one's own that names none, are let in.
void TestButtonServer::anotherSitesPageIsRefused()
{
    ButtonClient foreign(m_port, QStringLiteral("http://evil.example"));
    QCOMPARE(foreign.next(), QJsonObject({{"error", "origin"}}));
    QVERIFY(foreign.waitClosed());
    ButtonClient own(m_port, QStringLiteral("http://127.0.0.1:%1").arg(m_port));
    QVERIFY(own.waitOpen());
    QVERIFY(!own.join(m_server->code(), 1).isEmpty());
}

// Turned off, the service closes its buttons and its port; their tokens work again once it is
// back on.
void TestButtonServer::offListensToNothing()
{
    ButtonClient button(m_port);
    QVERIFY(button.waitOpen());
    const QString token = button.join(m_server->code(), 2).value("token").toString();
    m_server->stop();
    QVERIFY(!m_server->isListening());
    QVERIFY(button.waitClosed());
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, m_port);
    QVERIFY(!probe.waitForConnected(30'000));

    QCOMPARE(m_server->start(m_port), QString());
    ButtonClient back(m_port);
    QVERIFY(back.waitOpen());
    back.send(QStringLiteral("{\"resume\":\"%1\"}").arg(token).toUtf8());
    QCOMPARE(back.next().value("joined").toInt(), 2);
}

// A real network of two namespaces joined by a virtual cable (root only): the service's side
// at 10.77.0.1/24, a phone's at 10.77.0.2, which also has 203.0.113.5, an address of no
// network of the service's machine that its packets still reach. The phone's own address gets
// the page; the other is closed at once, with nothing read.
void TestButtonServer::peerBeyondTheRoomIsRefused()
{
    if (::geteuid() != 0)
        QSKIP("needs root to make network namespaces");
    m_server.reset();
    // This thread, where the service runs, gets a network of its own.
    QVERIFY(::unshare(CLONE_NEWNET) == 0);
    QProcess phone;
    phone.start("unshare", {"--net", "--", "sleep", "600"});
    QVERIFY(phone.waitForStarted(30'000));
    const QString pid = QString::number(phone.processId());
    const QString phoneNs = "/proc/" + pid + "/ns/net";
    const auto inPhone = [&](const QStringList &arguments) {
        return run("nsenter", QStringList{"--net=" + phoneNs, "--", "ip"} + arguments);
    };
    QVERIFY(run("ip", {"link", "set", "lo", "up"}));
    QVERIFY(run("ip", {"link", "add", "quorvex0", "type", "veth", "peer", "name", "quorvex1",
                       "netns", pid}));
    QVERIFY(run("ip", {"addr", "add", "10.77.0.1/24", "dev", "quorvex0"}));
    QVERIFY(run("ip", {"link", "set", "quorvex0", "up"}));
    QVERIFY(run("ip", {"route", "add", "203.0.113.5/32", "via", "10.77.0.2"}));
    QVERIFY(inPhone({"link", "set", "lo", "up"}));
    QVERIFY(inPhone({"addr", "add", "10.77.0.2/24", "dev", "quorvex1"}));
    QVERIFY(inPhone({"addr", "add", "203.0.113.5/32", "dev", "lo"}));
    QVERIFY(inPhone({"link", "set", "quorvex1", "up"}));

    ButtonServer server;
    QCOMPARE(server.start(0), QString());
    std::future<QByteArray> neighbour =
        requestFrom(phoneNs, "10.77.0.2", "10.77.0.1", server.port());
    QVERIFY(QTest::qWaitFor(
        [&] { return neighbour.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        60'000));
    QVERIFY2(neighbour.get().startsWith("HTTP/1.1 200"), "the room's phone got no page");
    std::future<QByteArray> stranger =
        requestFrom(phoneNs, "203.0.113.5", "10.77.0.1", server.port());
    QVERIFY(QTest::qWaitFor(
        [&] { return stranger.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        60'000));
    QCOMPARE(stranger.get(), QByteArray());
    phone.kill();
    phone.waitForFinished(30'000);
}

QTEST_GUILESS_MAIN(TestButtonServer)
#include "tst_buttonserver.moc"
