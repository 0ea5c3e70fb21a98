#include "phones/ButtonLimits.h"
#include "phones/ButtonProtocol.h"
#include "phones/LocalNetwork.h"
#include "phones/RoundTrip.h"

#include <QTest>

// What the service takes from a network button and from whom: the messages of the protocol in
// the forms a button may write them, the peers of the room's network, and the round trip a
// button's delay is worked out from. What is refused is tried through the service itself
// (tst_buttonserver).

using ButtonProtocol::Request;

class TestButtonProtocol : public QObject
{
    Q_OBJECT

private slots:
    void messages_data();
    void messages();
    void localPeers_data();
    void localPeers();
    void roundTrip();
};

void TestButtonProtocol::messages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("team");
    QTest::addColumn<qint64>("press");

    const auto kind = [](Request::Kind k) { return int(k); };
    QTest::newRow("teams") << R"({"join":"0042"})" << kind(Request::Kind::Teams) << "0042" << 0
                           << qint64(0);
    QTest::newRow("join") << R"({"join":"4821","team":3})" << kind(Request::Kind::Join) << "4821"
                          << 3 << qint64(0);
    QTest::newRow("team written as a fraction")
        << R"({ "team" : 2.0 , "join" : "4821" })" << kind(Request::Kind::Join) << "4821" << 2
        << qint64(0);
    QTest::newRow("press 0") << R"({"press":0})" << kind(Request::Kind::Press) << "" << 0
                             << qint64(0);
    QTest::newRow("press at the limit")
        << R"({"press":2147483647})" << kind(Request::Kind::Press) << "" << 0 << qint64(2147483647);
    QTest::newRow("press in exponent form")
        << R"({"press":7e2})" << kind(Request::Kind::Press) << "" << 0 << qint64(700);
    QTest::newRow("digits beyond ASCII")
        << R"({"join":"١٢٣٤"})" << kind(Request::Kind::Invalid) << "" << 0 << qint64(0);
    QTest::newRow("a NUL in the token")
        << QString::fromUtf8("{\"resume\":\"0123456789abcdef0123456789abcde\\u0000\"}")
        << kind(Request::Kind::Invalid) << "" << 0 << qint64(0);
}

void TestButtonProtocol::messages()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, code);
    QFETCH(int, team);
    QFETCH(qint64, press);
    const Request request = ButtonProtocol::Parse(text);
    QCOMPARE(int(request.kind), kind);
    QCOMPARE(request.code, code);
    QCOMPARE(request.team, team);
    QCOMPARE(request.press, press);
}

void TestButtonProtocol::localPeers_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<bool>("local");

    QTest::newRow("this machine") << "127.0.0.1" << true;
    QTest::newRow("this machine over IPv6") << "::1" << true;
    QTest::newRow("the room's Wi-Fi") << "192.168.1.37" << true;
    QTest::newRow("the room's Wi-Fi over IPv6") << "::ffff:192.168.1.37" << true;
    QTest::newRow("the next network") << "192.168.2.37" << false;
    QTest::newRow("the wired network") << "10.20.30.40" << true;
    QTest::newRow("beyond the wired network") << "10.21.0.1" << false;
    QTest::newRow("the internet") << "203.0.113.9" << false;
    QTest::newRow("an IPv6 neighbour") << "fe80::1234" << true;
    QTest::newRow("the IPv6 network") << "2001:db8:1::77" << true;
    QTest::newRow("another IPv6 network") << "2001:db8:2::77" << false;
}

// Local: this machine, the networks of its interfaces, and IPv6 link-local neighbours.
void TestButtonProtocol::localPeers()
{
    QFETCH(QString, peer);
    QFETCH(bool, local);
    const QList<Subnet> subnets = {{QHostAddress("127.0.0.1"), 8},
                                   {QHostAddress("192.168.1.20"), 24},
                                   {QHostAddress("10.20.0.5"), 16},
                                   {QHostAddress("2001:db8:1::5"), 64}};
    QCOMPARE(IsLocalPeer(QHostAddress(peer), subnets), local);
}

// The median of the last answers: one slow answer among quick ones moves nothing, and the
// delay made up for is half the round trip, up to the limit.
void TestButtonProtocol::roundTrip()
{
    constexpr qint64 ms = 1'000'000;
    RoundTrip trip;
    QCOMPARE(trip.medianNs(), -1);
    QCOMPARE(trip.delayNs(), 0);
    for (const qint64 sample : {20, 22, 400, 18, 21})
        trip.add(sample * ms);
    QCOMPARE(trip.medianNs(), 21 * ms);
    QCOMPARE(trip.delayNs(), 10 * ms + ms / 2);
    QCOMPARE(trip.lastNs(), 21 * ms);
    for (int i = 0; i < 8; ++i)
        trip.add(900 * ms);
    QCOMPARE(trip.medianNs(), 900 * ms);
    QCOMPARE(trip.delayNs(), ButtonLimits::longestDelayNs);
}

QTEST_APPLESS_MAIN(TestButtonProtocol)
#include "tst_buttonprotocol.moc"
