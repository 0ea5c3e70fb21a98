#include "FakeEffects.h"
#include "game/Analiz.h"
#include "game/ControlBut.h"
#include "game/Question.h"

#include <QTest>

class TestScoring : public QObject
{
    Q_OBJECT

private slots:
    void workedGame_data();
    void workedGame();
    void cycleOfFiveValues();
    void verdictWithoutTeamScoresNothing_data();
    void verdictWithoutTeamScoresNothing();
    void scoreLines_data();
    void scoreLines();
};

void TestScoring::workedGame_data()
{
    QTest::addColumn<int>("gameType");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("Tolmara") << 1 << QStringList{"Команда 1:=30", "Команда 2:=0", "Команда 3:=30"};
    QTest::newRow("Свояк") << 2 << QStringList{"Команда 1:=50", "Команда 2:=10", "Команда 3:=30"};
}

// A whole game through the question operations: each verdict and each expiry is one step of
// the value cycle, whether or not a score changes.
void TestScoring::workedGame()
{
    QFETCH(int, gameType);

    GameState state;
    state.TimeLimit = 60;
    state.GameType = gameType;
    FakeEffects fx(state);
    SetupQuestion(state);

    auto press = [&](char team) {
        fx.console.append(team);
        ReceivePress(state, fx);
        QVERIFY(fx.dialogShown);
    };
    auto expire = [&] {
        while (fx.timers[1])
            CountdownTick(state, fx);
    };

    StartPause(state, fx);
    press(2);
    AnswerRight(state, fx);
    QCOMPARE(state.QuestionStep, 1);
    QCOMPARE(state.Score2, 10);

    StartPause(state, fx);
    press(1);
    AnswerWrong(state, fx);
    QCOMPARE(state.Score1, gameType == 1 ? -20 : 0);
    press(3);
    AnswerRight(state, fx);
    QCOMPARE(state.QuestionStep, 3);
    QCOMPARE(state.Score3, 30);

    StartPause(state, fx);
    expire();
    QCOMPARE(state.QuestionStep, 4);
    StopCountdown(state, fx);

    StartPause(state, fx);
    press(1);
    AnswerRight(state, fx);
    QCOMPARE(state.QuestionStep, 0);

    StartPause(state, fx);
    press(2);
    AnswerWrong(state, fx);
    QCOMPARE(state.QuestionStep, 1);
    expire();
    QCOMPARE(state.QuestionStep, 2);

    // The last tick wrote the lines.
    QStringList lines{fx.captions.value(Caption::Label7), fx.captions.value(Caption::Label8),
                      fx.captions.value(Caption::Label9)};
    QTEST(lines, "lines");
}

void TestScoring::cycleOfFiveValues()
{
    GameState state;
    QList<qint32> scores;
    for (int i = 0; i < 7; ++i) {
        AwardPoints(state, 1);
        scores << state.Score1;
    }
    QCOMPARE(scores, (QList<qint32>{10, 30, 60, 100, 150, 160, 180}));
    QCOMPARE(state.QuestionStep, 2);
}

void TestScoring::verdictWithoutTeamScoresNothing_data()
{
    QTest::addColumn<int>("team");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("score1");

    QTest::newRow("team 0") << 0 << 1 << 0 << 0;
    QTest::newRow("team 4") << 4 << 1 << 0 << 0;
    QTest::newRow("team 255") << 255 << 0 << 0 << 0;
    QTest::newRow("verdict 2") << 1 << 2 << 0 << 0;
    QTest::newRow("right") << 1 << 1 << 1 << 10;
    QTest::newRow("wrong") << 1 << 0 << 1 << -10;
}

void TestScoring::verdictWithoutTeamScoresNothing()
{
    QFETCH(int, team);
    QFETCH(int, verdict);

    GameState state;
    state.GameType = 1;
    ApplyVerdict(state, team, verdict);
    QTEST(int(state.QuestionStep), "step");
    QTEST(int(state.Score1), "score1");
    QCOMPARE(state.Score2 + state.Score3, 0);
}

void TestScoring::scoreLines_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("line");

    QTest::newRow("zero") << 0 << "Команда 2:=0";
    QTest::newRow("negative") << -20 << "Команда 2:=-20";
    QTest::newRow("large") << 1230 << "Команда 2:=1230";
}

void TestScoring::scoreLines()
{
    QFETCH(int, score);

    GameState state;
    state.Score2 = score;
    FakeEffects fx(state);
    ShowScores(state, fx);
    QTEST(fx.captions.value(Caption::Label8), "line");
    QCOMPARE(fx.captions.value(Caption::Label7), "Команда 1:=0");
    QCOMPARE(fx.captions.value(Caption::Label9), "Команда 3:=0");
}

QTEST_GUILESS_MAIN(TestScoring)
#include "tst_scoring.moc"
