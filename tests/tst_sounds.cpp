/*
 * Checks that a SoundBank, once loaded, keeps only the last known sound asked for, matched without
 * regard to case, and that a SoundPlayer hands requests to a bank in another thread in the order
 * they were made. The two helpers read the bank through invokeMethod, so the read runs in the
 * bank's own thread. Each test polls until the bank names exactly BUTTON and START before asking
 * it to play anything.
 */
#include "ui/SoundBank.h"
#include "ui/Sounds.h"

#include <QtTest>

namespace {

// The name of the bank's sound playing, read in the bank's own thread.
QStringList playing(SoundBank *bank)
{
    QString name;
    // A blocking queued call into the caller's own thread would deadlock, so a bank living here is
    // read directly.
    QMetaObject::invokeMethod(
        bank, [&] { name = bank->current(); },
        bank->thread() == QThread::currentThread() ? Qt::DirectConnection
                                                   : Qt::BlockingQueuedConnection);
    // An empty name means nothing is playing; the empty list lets data rows with no sound compare
    // equal.
    return name.isEmpty() ? QStringList{} : QStringList{name};
}

bool allLoaded(SoundBank *bank)
{
    QStringList names;
    QMetaObject::invokeMethod(
        bank, [&] { names = bank->names(); },
        bank->thread() == QThread::currentThread() ? Qt::DirectConnection
                                                   : Qt::BlockingQueuedConnection);
    // Sorting makes the check independent of the order names() returns.
    names.sort();
    return names == QStringList{"BUTTON", "START"};
}

} // namespace

class TestSounds : public QObject
{
    Q_OBJECT

private slots:
    void bankPlaysOneSoundAtATime_data();
    void bankPlaysOneSoundAtATime();
    void playerHandsRequestsToTheAudioThreadInOrder();
};

void TestSounds::bankPlaysOneSoundAtATime_data()
{
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QStringList>("playing");
    QTest::newRow("start") << QStringList{"start"} << QStringList{"START"};
    QTest::newRow("button") << QStringList{"button"} << QStringList{"BUTTON"};
    QTest::newRow("mixed case") << QStringList{"bUtToN"} << QStringList{"BUTTON"};
    // Later requests replace earlier ones: "Start" then "BUTTON" leaves only BUTTON.
    QTest::newRow("button cuts start") << QStringList{"Start", "BUTTON"} << QStringList{"BUTTON"};
    QTest::newRow("start cuts button") << QStringList{"button", "start"} << QStringList{"START"};
    QTest::newRow("restart") << QStringList{"start", "start"} << QStringList{"START"};
    QTest::newRow("unknown") << QStringList{"nope"} << QStringList{};
    QTest::newRow("unknown leaves the sound")
        << QStringList{"start", "nope"} << QStringList{"START"};
    // Only sound names match, so "START.wav" plays nothing.
    QTest::newRow("file name is not a sound") << QStringList{"START.wav"} << QStringList{};
}

void TestSounds::bankPlaysOneSoundAtATime()
{
    QFETCH(QStringList, requests);
    QFETCH(QStringList, playing);

    // This bank lives in the test thread, so both helpers take the direct path.
    SoundBank bank;
    bank.load();
    QTRY_VERIFY(allLoaded(&bank));
    for (const QString &name : requests)
        bank.play(name);
    QCOMPARE(::playing(&bank), playing);
}

void TestSounds::playerHandsRequestsToTheAudioThreadInOrder()
{
    SoundPlayer player;
    // The player's bank must sit in another thread for the order check to mean anything.
    QVERIFY(player.bank()->thread() != QThread::currentThread());
    QTRY_VERIFY(allLoaded(player.bank()));

    player.PlaySound(QStringLiteral("START"));
    player.PlaySound(QStringLiteral("button"));
    player.PlaySound(QStringLiteral("nope"));
    // Nothing reaches the audio thread until this thread's event loop runs again.
    QCOMPARE(playing(player.bank()), QStringList{});
    // "nope" comes after "button" and changes nothing, so BUTTON is what stays playing once the
    // queue is handled.
    QTRY_COMPARE(playing(player.bank()), QStringList{"BUTTON"});

    player.PlaySound(QStringLiteral("Start"));
    QTRY_COMPARE(playing(player.bank()), QStringList{"START"});
}

QTEST_MAIN(TestSounds)
#include "tst_sounds.moc"
