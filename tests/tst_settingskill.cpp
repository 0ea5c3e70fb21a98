#include "storage/ProfileFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// The settings among foreign lines; @KEY@ stands for the value the helper last saved.
const QByteArray fileTemplate = "; kept: comment\r\n"
                                "\r\n"
                                "[Window]\r\n"
                                "Caption=\xCF\xF0\xE8\xE2\xE5\xF2\r\n"
                                "[Setting]\r\n"
                                "  Com = @com@\r\n"
                                "\xFF\xFE no equals sign\r\n"
                                "sound=@sound@\r\n"
                                "; between\r\n"
                                "TIME = @time@\r\n"
                                "type=@type@\r\n"
                                "\r\n"
                                "[setting]\r\n"
                                "type=7\r\n"
                                "[Last]\r\n"
                                "note=\x80 end\r\n";

// What the helper alternates between, per key.
const QList<std::pair<QString, QStringList>> savedValues = {
    {"com", {"COM3", "/dev/ttyUSB0"}},
    {"sound", {"0", "1"}},
    {"time", {"45", "90"}},
    {"type", {"1", "2"}},
};

QStringList entriesOf(const QTemporaryDir &dir)
{
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

int killRuns()
{
    bool ok = false;
    const int runs = qEnvironmentVariableIntValue("QUORVEX_KILL_RUNS", &ok);
    return ok && runs > 0 ? runs : 200;
}

} // namespace

// Kills a process that keeps saving the settings at many different moments: every time the
// file must still hold all four settings and every foreign line as it was, and after the next
// save nothing else may be left beside it.
class TestSettingsKill : public QObject
{
    Q_OBJECT

private slots:
    void killedWhileSaving();
};

void TestSettingsKill::killedWhileSaving()
{
    QTemporaryDir dir;
    const QString iniPath = dir.filePath("Quorvex.ini");
    QByteArray initial = fileTemplate;
    for (const auto &[key, values] : savedValues)
        initial.replace("@" + key.toUtf8() + "@", values.first().toUtf8());
    {
        QFile file(iniPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(initial), initial.size());
    }

    const int runs = killRuns();
    int leftBehind = 0; // kills after which more than the file was there
    QRandomGenerator random(20240601);
    QElapsedTimer clock;
    clock.start();
    for (int run = 0; run < runs; ++run) {
        QProcess helper;
        helper.start(QUORVEX_KILL_HELPER, {iniPath});
        QVERIFY2(helper.waitForReadyRead(10000), qPrintable(helper.errorString()));
        // Kill it somewhere within its first apply or two.
        QThread::usleep(random.bounded(6000));
        helper.kill();
        QVERIFY(helper.waitForFinished(10000));
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

        const ProfileFile ini(iniPath);
        QByteArray expected = fileTemplate;
        for (const auto &[key, values] : savedValues) {
            const QString value = ini.ReadString("setting", key, "<missing>");
            QVERIFY2(values.contains(value),
                     qPrintable(QString("run %1: %2=%3").arg(run).arg(key, value)));
            expected.replace("@" + key.toUtf8() + "@", value.toUtf8());
        }
        QFile file(iniPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), expected);
        if (entriesOf(dir) != QStringList{"Quorvex.ini"})
            ++leftBehind;
    }
    const qint64 elapsed = clock.elapsed();

    // A kill between naming the new file and putting it in place leaves that file behind; the
    // next save clears it.
    ProfileFile(iniPath).WriteString("setting", "com", "COM3");
    QCOMPARE(entriesOf(dir), QStringList{"Quorvex.ini"});
    qInfo("%d kills in %lld ms, %d of them left a new file until the next save", runs, elapsed,
          leftBehind);
}

QTEST_GUILESS_MAIN(TestSettingsKill)
#include "tst_settingskill.moc"
