#include "base/MonotonicClock.h"
#include "game/PressQueue.h"
#include "link/ComPort.h"
#include "ui/PressInbox.h"

#include <QSignalSpy>
#include <QTest>

// The presses of the console and of network buttons in one order: by the moments they count
// from, and, while a button's delay is made up for, each waiting until no press still to come
// can count from earlier.

namespace {

constexpr qint64 ms = 1'000'000;

struct Given
{
    int byte;
    qint64 stampMs;
    qint64 arrivalMs;
};

} // namespace

Q_DECLARE_METATYPE(QList<Given>)

class TestPressQueue : public QObject
{
    Q_OBJECT

private slots:
    void order_data();
    void order();
    void holdUntilNoneCanComeEarlier();
    void inboxTellsWhenAPressMayCount();
};

void TestPressQueue::order_data()
{
    QTest::addColumn<QList<Given>>("added");
    QTest::addColumn<QList<int>>("taken");

    QTest::newRow("as they came") << QList<Given>{{1, 10, 10}, {2, 20, 20}, {3, 30, 30}}
                                  << QList<int>{1, 2, 3};
    // A phone's press that arrived after a console byte but counts from before it.
    QTest::newRow("made up for") << QList<Given>{{3, 10, 10}, {1, 4, 12}} << QList<int>{1, 3};
    QTest::newRow("equal moments keep their order")
        << QList<Given>{{2, 10, 10}, {1, 10, 10}, {3, 10, 14}} << QList<int>{2, 1, 3};
    QTest::newRow("late among early")
        << QList<Given>{{1, 30, 30}, {2, 10, 31}, {3, 20, 32}} << QList<int>{2, 3, 1};
}

void TestPressQueue::order()
{
    QFETCH(QList<Given>, added);
    QFETCH(QList<int>, taken);
    PressQueue queue;
    for (const Given &press : added)
        queue.add({press.byte, press.stampMs * ms, press.arrivalMs * ms, 0});
    QList<int> bytes;
    while (const std::optional<Press> press = queue.take(100 * ms, 0))
        bytes << press->byte;
    QCOMPARE(bytes, taken);
    QVERIFY(queue.empty());
}

// With delays of up to 50 ms made up for, a press counting from 10 ms may be taken at 60 ms,
// when any press yet to come counts from 10 ms or later; not before.
void TestPressQueue::holdUntilNoneCanComeEarlier()
{
    PressQueue queue;
    queue.add({3, 10 * ms, 10 * ms, 0});
    QCOMPARE(queue.readyAt(50 * ms), std::optional<qint64>(60 * ms));
    QVERIFY(!queue.take(59 * ms, 50 * ms));
    queue.add({1, 5 * ms, 55 * ms, 1}); // pressed before, arrived later
    QCOMPARE(queue.take(59 * ms, 50 * ms)->byte, 1);
    QVERIFY(!queue.take(59 * ms, 50 * ms));
    QCOMPARE(queue.take(60 * ms, 50 * ms)->byte, 3);
    QCOMPARE(queue.readyAt(50 * ms), std::nullopt);
}

// The inbox tells of a press at once when none is made up for, and once its wait is over when
// one is; the game then takes the presses in their order.
void TestPressQueue::inboxTellsWhenAPressMayCount()
{
    ComPort console; // not open: no bytes of its own
    PressInbox inbox(console);
    QSignalSpy arrived(&inbox, &PressInbox::arrived);
    const qint64 now = MonotonicNs();
    inbox.add({2, now, now, 1});
    QCOMPARE(arrived.size(), 1);
    QCOMPARE(inbox.take()->byte, 2);

    inbox.setHoldNs(30 * ms);
    const qint64 later = MonotonicNs();
    inbox.add({1, later, later, 1});
    inbox.add({3, later - 20 * ms, later, 2});
    QCOMPARE(arrived.size(), 1);
    QVERIFY(arrived.wait(60'000));
    QVERIFY(MonotonicNs() >= later + 10 * ms);
    QCOMPARE(inbox.take()->byte, 3);
    // The other waits its own time: taking too early sets the wait again.
    std::optional<Press> next = inbox.take();
    if (!next) {
        QVERIFY(arrived.wait(60'000));
        next = inbox.take();
    }
    QCOMPARE(next->byte, 1);
    QVERIFY(MonotonicNs() >= later + 30 * ms);
}

QTEST_GUILESS_MAIN(TestPressQueue)
#include "tst_pressqueue.moc"
