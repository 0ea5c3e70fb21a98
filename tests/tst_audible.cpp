#include "testsupport/SoundServer.h"
#include "ui/SoundBank.h"
#include "ui/Sounds.h"

#include <QFile>
#include <QtEndian>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {

constexpr int rate = SoundServer::rate;
// A sample this far from zero is sound; the quietest ends of the fades are below it.
constexpr int loud = 64;

// An embedded sound as the sink plays it: stereo frames, mono ones doubled.
struct Reference
{
    std::vector<qint16> samples;
    qint64 frames() const { return qint64(samples.size()) / 2; }
    // The first and one past the last frame above `loud`.
    qint64 first = 0;
    qint64 end = 0;
    int peak = 0;
};

Reference reference(const QString &name)
{
    QFile file(QStringLiteral(":/sounds/%1.wav").arg(name.toUpper()));
    Reference sound;
    if (!file.open(QIODevice::ReadOnly))
        return sound;
    const QByteArray wave = file.readAll();
    int channels = 0;
    QByteArray data;
    for (qsizetype at = 12; at + 8 <= wave.size();) {
        const QByteArray id = wave.mid(at, 4);
        const auto size = qsizetype(qFromLittleEndian<quint32>(wave.constData() + at + 4));
        if (id == "fmt ")
            channels = qFromLittleEndian<quint16>(wave.constData() + at + 10);
        else if (id == "data")
            data = wave.mid(at + 8, size);
        at += 8 + size + (size & 1);
    }
    const auto *pcm = reinterpret_cast<const qint16 *>(data.constData());
    const qsizetype count = data.size() / 2;
    for (qsizetype i = 0; i < count; i += channels) {
        sound.samples.push_back(qFromLittleEndian(pcm[i]));
        sound.samples.push_back(qFromLittleEndian(pcm[i + channels - 1]));
    }
    sound.first = -1;
    for (qint64 frame = 0; frame < sound.frames(); ++frame) {
        const int level =
            std::max(std::abs(sound.samples[2 * frame]), std::abs(sound.samples[2 * frame + 1]));
        sound.peak = std::max(sound.peak, level);
        if (level > loud) {
            if (sound.first < 0)
                sound.first = frame;
            sound.end = frame + 1;
        }
    }
    return sound;
}

int level(const std::vector<qint16> &samples, qint64 frame)
{
    return std::max(std::abs(samples[2 * frame]), std::abs(samples[2 * frame + 1]));
}

// How far the recording differs from the sound begun at frame `at` (its first loud frame),
// over `count` frames from `skip` frames on: the root mean square of the difference over
// that of the sound.
double mismatch(const std::vector<qint16> &recorded, qint64 at, const Reference &sound, qint64 skip,
                qint64 count)
{
    double difference = 0;
    double signal = 0;
    for (qint64 i = 2 * skip; i < 2 * (skip + count); ++i) {
        const double expected = sound.samples[2 * sound.first + i];
        difference += std::pow(recorded[2 * at + i] - expected, 2);
        signal += expected * expected;
    }
    return std::sqrt(difference / signal);
}

// The first moments of a sound may be missing from the recording: to start a sound sooner,
// the server plays it over samples its sink had mixed ahead, which the recording already has.
constexpr qint64 mayBeMissing = rate / 100;

// Where in the recording the sound begins (its first loud frame), searched from `from` on
// for `window` frames: the place the recording matches the sound best over 50 ms after the
// moments that may be missing; -1 where no place has sound.
qint64 locate(const std::vector<qint16> &recorded, qint64 from, qint64 window,
              const Reference &sound)
{
    const qint64 span = rate / 20;
    const qint64 compared = 2 * span;
    qint64 best = -1;
    double bestDifference = 0;
    for (qint64 at = from;
         at < from + window && 2 * (at + mayBeMissing + span) <= qint64(recorded.size()); ++at) {
        if (level(recorded, at + mayBeMissing) <= loud)
            continue;
        const qint16 *heard = recorded.data() + 2 * (at + mayBeMissing);
        const qint16 *played = sound.samples.data() + 2 * (sound.first + mayBeMissing);
        double difference = 0;
        qint64 i = 0;
        // Most places differ from the first samples on: no need to compare them further.
        for (; i < compared && (best < 0 || difference < bestDifference); ++i)
            difference += std::pow(double(heard[i]) - played[i], 2);
        if (i == compared && (best < 0 || difference < bestDifference)) {
            best = at;
            bestDifference = difference;
        }
    }
    return best;
}

bool allLoaded(SoundBank *bank)
{
    int count = 0;
    QMetaObject::invokeMethod(
        bank, [&] { count = int(bank->names().size()); }, Qt::BlockingQueuedConnection);
    return count == 2;
}

} // namespace

// The sounds as heard: played by the program through a sound server of the test's own and
// recorded from its output.
class TestAudible : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void soundsArriveWholeOneAtATime_data();
    void soundsArriveWholeOneAtATime();

private:
    // Plays the row once and checks what was heard, unless the try shows nothing of the
    // program's sounds: then disturbed says why.
    void playAndCheck(const QString &first, const QString &second, int afterMs, QString &disturbed);
    // Asks for the sound; returns when, on the sound server's clock.
    qint64 request(const QString &name);

    std::unique_ptr<SoundServer> m_server;
    std::unique_ptr<SoundPlayer> m_player;
};

void TestAudible::initTestCase()
{
    m_server = std::make_unique<SoundServer>();
    if (!m_server->isRunning())
        QSKIP(qPrintable("no sound server of the test's own could be started: " +
                         m_server->whyNot()));
    // Read when the program's audio first connects, which is when the player starts.
    qputenv("PULSE_SERVER", m_server->address());
    m_player = std::make_unique<SoundPlayer>();
    QTRY_VERIFY_WITH_TIMEOUT(allLoaded(m_player->bank()), 10000);
    QTRY_VERIFY(m_server->frames() > 0);
}

void TestAudible::cleanupTestCase()
{
    m_player.reset();
    m_server.reset();
}

qint64 TestAudible::request(const QString &name)
{
    const qint64 at = m_server->now();
    m_player->PlaySound(name);
    return at;
}

void TestAudible::soundsArriveWholeOneAtATime_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("afterMs"); // of the first sound heard; 0 for no second sound
    QTest::newRow("start") << "start" << QString() << 0;
    QTest::newRow("button") << "button" << QString() << 0;
    QTest::newRow("start again") << "start"
                                 << "start" << 500;
    QTest::newRow("button cuts start") << "start"
                                       << "button" << 500;
    QTest::newRow("start cuts button") << "button"
                                       << "start" << 100;
}

void TestAudible::soundsArriveWholeOneAtATime()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, afterMs);
    // A recording shows the program's sounds only where the machine let the program and the
    // server keep up: a try where the server ran dry (its log says so), or where the second
    // sound was asked for only after the first had ended, is played again.
    constexpr int tries = 10;
    for (int attempt = 1; attempt <= tries; ++attempt) {
        QString disturbed;
        playAndCheck(first, second, afterMs, disturbed);
        if (disturbed.isEmpty() || QTest::currentTestFailed())
            return;
        qInfo("try %d of %d not looked at: %s", attempt, tries, qPrintable(disturbed));
    }
    QFAIL("the machine was too busy for the sounds in every try");
}

void TestAudible::playAndCheck(const QString &first, const QString &second, int afterMs,
                               QString &disturbed)
{
    const std::vector<qint16> &recorded = m_server->samples();
    const qint64 quiet = rate / 4;
    const int underrunsBefore = m_server->underruns();

    // Each sound asked for, and when.
    std::vector<std::pair<QString, qint64>> requests;
    const qint64 before = m_server->frames();
    requests.push_back({first, request(first)});
    if (!second.isEmpty()) {
        qint64 heardAt = -1;
        QTRY_VERIFY((heardAt = m_server->firstLoud(before, loud)) >= 0);
        QTRY_VERIFY(m_server->frames() > heardAt + rate * afterMs / 1000);
        requests.push_back({second, request(second)});
    }
    // Nothing is looked at until the recording holds the last sound and a second more: the
    // search takes the processor from the sound as it starts.
    const qint64 last = reference(requests.back().first).frames();
    QTRY_VERIFY_WITH_TIMEOUT(
        m_server->frames() > m_server->frameAt(requests.back().second) + last + rate, 15000);
    // The last sound's output stays open once it has handed over its samples, so it runs dry
    // once as the sound ends; any other time was in the middle of a sound.
    if (m_server->underruns() - underrunsBefore > 1) {
        disturbed = QStringLiteral("the sound server ran dry");
        return;
    }

    // Where each sound begins in the recording.
    std::vector<qint64> onsets;
    for (const auto &[name, at] : requests) {
        const qint64 from = m_server->frameAt(at);
        const qint64 onset = locate(recorded, from, m_server->frames() - from, reference(name));
        QVERIFY2(onset >= 0, qPrintable(name + " was never heard"));
        onsets.push_back(onset);
    }

    // Every sound from its first loud frame, up to the next one or to its own end.
    for (size_t n = 0; n < requests.size(); ++n) {
        const auto &[name, at] = requests[n];
        const Reference sound = reference(name);
        QVERIFY(!sound.samples.empty());
        const qint64 onset = onsets[n];

        // A sound cut by the next request was heard unchanged at least up to that request, but
        // for the moments the server may have mixed ahead; the others to their ends. Whatever
        // sounded over it would show as a difference.
        const bool cut = n + 1 < requests.size();
        const qint64 heard =
            cut ? std::min(m_server->frameAt(requests[n + 1].second), onsets[n + 1]) -
                      mayBeMissing - onset
                : sound.end - sound.first;
        if (cut && heard > sound.end - sound.first) {
            disturbed = QStringLiteral("the second sound was asked for after the first ended");
            return;
        }
        QVERIFY(heard > mayBeMissing);
        const double m = mismatch(recorded, onset, sound, mayBeMissing, heard - mayBeMissing);
        QVERIFY2(m < 0.05, qPrintable(QStringLiteral("%1 differs from its recording by %2 "
                                                     "(cut short, or another sound over it?)")
                                          .arg(name)
                                          .arg(m)));
        if (cut)
            continue;
        // Its length as heard: to the last loud frame before a quarter second of quiet.
        qint64 end = onset;
        for (qint64 frame = onset; frame < m_server->frames() && frame < end + quiet; ++frame) {
            if (level(recorded, frame) > loud)
                end = frame + 1;
        }
        const double length = double(end - onset) / double(sound.end - sound.first);
        QVERIFY2(std::abs(length - 1) <= 0.05,
                 qPrintable(QStringLiteral("%1 lasted %2 of its length").arg(name).arg(length)));
        QVERIFY(end + quiet <= m_server->frames());
    }
}

QTEST_GUILESS_MAIN(TestAudible)
#include "tst_audible.moc"
