/*
 * Checks how GameFile reads back an unfinished game and how it saves one. A table of ini contents
 * drives unfinished(): it gives scores only when the file has finished=0, has every key, has
 * numeric values, has a step and scores in range and is small. Every other row gives no value. A
 * second test saves a state into folders that do not exist yet, reads it back, then saves it as
 * finished so nothing is offered. A third shrinks the process's file-size limit so that save
 * fails, and checks that the old file is unchanged and nothing is left beside it.
 */
#include "record/GameFile.h"
#include "testsupport/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

} // namespace

class TestGameFile : public QObject
{
    Q_OBJECT

private slots:
    void unfinished_data();
    void unfinished();
    void savedGameReadsBack();
    void failedSaveKeepsOldFile();
};

void TestGameFile::unfinished_data()
{
    // The literal "<missing>" is a marker the test function checks for, so that row writes no file
    // at all; no row can use that text as real content.
    QTest::addColumn<QByteArray>("content"); // "<missing>": no file
    QTest::addColumn<bool>("offered");
    // Rows that are not offered carry an empty list, which is never compared.
    QTest::addColumn<QList<int>>("scores"); // score1, score2, score3, step

    // Most rows start from this valid game and replace one key, so each differs from an offered
    // game in a single way.
    const QByteArray game = "[game]\nfinished=0\nscore1=-20\nscore2=10\nscore3=30\nstep=3\n";
    QTest::newRow("killed mid-game") << game << true << QList<int>{-20, 10, 30, 3};
    QTest::newRow("closed normally")
        << QByteArray(game).replace("finished=0", "finished=1") << false << QList<int>();
    // All scores and the step at zero is not offered even with finished=0, while the next row
    // shows that step=1 alone is enough.
    QTest::newRow("nothing scored")
        << QByteArray("[game]\nfinished=0\nscore1=0\nscore2=0\nscore3=0\nstep=0\n") << false
        << QList<int>();
    QTest::newRow("only the step moved")
        << QByteArray("[game]\nfinished=0\nscore1=0\nscore2=0\nscore3=0\nstep=1\n") << true
        << QList<int>{0, 0, 0, 1};
    QTest::newRow("no file") << QByteArray("<missing>") << false << QList<int>();
    QTest::newRow("a key missing")
        << QByteArray("[game]\nfinished=0\nscore1=10\n") << false << QList<int>();
    // The step is refused at 5, while 3 here and 4 in savedGameReadsBack are accepted.
    QTest::newRow("step out of range")
        << QByteArray(game).replace("step=3", "step=5") << false << QList<int>();
    QTest::newRow("not a number") << QByteArray(game).replace("score2=10", "score2=ten") << false
                                  << QList<int>();
    // -1000000 is accepted and 1000001 refused, so these two rows pin the score limit from both
    // sides.
    QTest::newRow("score at the limit") << QByteArray(game).replace("score1=-20", "score1=-1000000")
                                        << true << QList<int>{-1000000, 10, 30, 3};
    QTest::newRow("score beyond the limit")
        << QByteArray(game).replace("score2=10", "score2=1000001") << false << QList<int>();
    // These values fit in 32 bits yet are still refused, so the refusal comes from the score range
    // and not from a parse overflow.
    QTest::newRow("greatest 32-bit score")
        << QByteArray(game).replace("score1=-20", "score1=2147483647") << false << QList<int>();
    QTest::newRow("least 32-bit score")
        << QByteArray(game).replace("score3=30", "score3=-2147483648") << false << QList<int>();
    // 5000 bytes are appended after the last key, so only the file's size can cause this refusal.
    QTest::newRow("too large to be ours") << game + QByteArray(5000, ';') << false << QList<int>();
}

void TestGameFile::unfinished()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, offered);
    QFETCH(QList<int>, scores);

    QTemporaryDir dir;
    const QString path = dir.filePath("game.ini");
    if (content != "<missing>")
        QVERIFY(writeAll(path, content));
    const std::optional<GameScores> last = GameFile(path).unfinished();
    QCOMPARE(last.has_value(), offered);
    if (offered) {
        // The four values are compared as one list, so a mismatch prints all of them together.
        QCOMPARE(QList<int>({last->Score1, last->Score2, last->Score3, last->QuestionStep}),
                 scores);
    }
}

void TestGameFile::savedGameReadsBack()
{
    QTemporaryDir dir;
    // The data folder is made on the first save.
    GameFile file(dir.filePath("data/Quorvex/game.ini"));
    GameState state;
    // Score1 at minus the limit checks that the boundary survives a round trip; Score2 is left at
    // its default and must read back as 0.
    state.Scores.Score1 = -ScoreLimit;
    state.Scores.Score3 = 50;
    state.Scores.QuestionStep = 4;
    QVERIFY(file.save(state));
    const std::optional<GameScores> last = file.unfinished();
    QVERIFY(last);
    QCOMPARE(last->Score1, state.Scores.Score1);
    QCOMPARE(last->Score2, 0);
    QCOMPARE(last->Score3, 50);
    QCOMPARE(last->QuestionStep, 4);

    // Saving the same state as finished must stop unfinished() from offering it, as in the "closed
    // normally" row.
    QVERIFY(file.saveFinished(state));
    QVERIFY(!file.unfinished());
}

// A full disk: the file may take no more than a few bytes. The old file stays as it was, and
// no temporary file is left beside it.
void TestGameFile::failedSaveKeepsOldFile()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no limit on the size of a process's files to stand in for a full disk");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath("game.ini");
    const QByteArray old = "[game]\nfinished=0\nscore1=10\nscore2=0\nscore3=0\nstep=1\n";
    QVERIFY(writeAll(path, old));
    GameState state;
    state.Scores.Score2 = 20;

    // The current limits are read so the hard limit is kept and the soft one can be restored
    // afterwards.
    rlimit limit{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // A soft limit of 16 bytes is smaller than the old file's content, so the new content cannot
    // be written in full.
    const rlimit full{16, limit.rlim_max};
    // SIGXFSZ is ignored first, because writing past the limit would otherwise end the process;
    // while it is ignored, the write fails with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &full), 0);
    const bool saved = GameFile(path).save(state);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!saved);
    QCOMPARE(readAll(path), old);
    // Hidden files are listed too, so a leftover temporary file of either kind would make this
    // list longer than game.ini alone.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"game.ini"});
#endif
}

QTEST_GUILESS_MAIN(TestGameFile)
#include "tst_gamefile.moc"
