/*
 * Checks the game's scoring through the question operations, the scripted Game helper and the
 * Standings ranking. A question's value is ten times QuestionStep plus one. Each verdict for a
 * team 1 to 3, and each expiry, moves QuestionStep one place round a cycle of five, so values run
 * 10, 20, 30, 40, 50 and back to 10. Each data-driven slot pairs a _data function of rows with a
 * test that fetches them, and QTEST reads the expected values straight from the row. The undo
 * tests replay space-separated scripts of events and check both the state and the score lines that
 * the fake effects recorded.
 */
#include "ScriptedGame.h"
#include "game/Standings.h"

namespace {

// Puts the three scores and the step into one string, such as 0/10/0 step 1, so that a whole score
// state compares in one QCOMPARE and a failure prints all of it.
QString scoresText(const GameState &s)
{
    return QStringLiteral("%1/%2/%3 step %4")
        .arg(s.Scores.Score1)
        .arg(s.Scores.Score2)
        .arg(s.Scores.Score3)
        .arg(s.Scores.QuestionStep);
}

} // namespace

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
    void standings_data();
    void standings();
    void undoAndRedo_data();
    void undoAndRedo();
    void undoAndRedoOverAWholeGame();
    void undoLeavesTheQuestionAlone();
};

// The two game types differ only in how a wrong answer scores: game type 1 takes the question's
// value off, and game type 2 leaves the score alone.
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

    // Sends one console byte for the team and lets ReceivePress take it; each press in this game
    // must open the dialog.
    auto press = [&](char team) {
        fx.console.append(team);
        ReceivePress(state, fx);
        QVERIFY(fx.dialogShown);
    };
    // Ticks the countdown until timer 1 stops, which is how time running out reaches the scoring.
    auto expire = [&] {
        while (fx.timers[1])
            CountdownTick(state, fx);
    };

    // Step 0, value 10: team 2 answers right, gains 10, and the step moves to 1.
    StartPause(state, fx);
    press(2);
    AnswerRight(state, fx);
    QCOMPARE(state.Scores.QuestionStep, 1);
    QCOMPARE(state.Scores.Score2, 10);

    // Step 1, value 20: team 1's wrong answer costs 20 in type 1 and nothing in type 2, and the
    // step moves to 2. Team 3 is then right at value 30, and the step moves to 3.
    StartPause(state, fx);
    press(1);
    AnswerWrong(state, fx);
    QCOMPARE(state.Scores.Score1, gameType == 1 ? -20 : 0);
    press(3);
    AnswerRight(state, fx);
    QCOMPARE(state.Scores.QuestionStep, 3);
    QCOMPARE(state.Scores.Score3, 30);

    // The clock runs out at step 3: nobody scores, but the value 40 is spent and the step goes to
    // 4.
    StartPause(state, fx);
    expire();
    QCOMPARE(state.Scores.QuestionStep, 4);
    StopCountdown(state, fx);

    // Step 4, value 50: team 1 is right and ends at 30 in type 1 (-20 + 50) or at 50 in type 2,
    // and the cycle wraps to step 0.
    StartPause(state, fx);
    press(1);
    AnswerRight(state, fx);
    QCOMPARE(state.Scores.QuestionStep, 0);

    // Team 2 is wrong at value 10, which leaves it at 0 in type 1 or 10 in type 2; the expiry
    // after it is a second step, to 2.
    StartPause(state, fx);
    press(2);
    AnswerWrong(state, fx);
    QCOMPARE(state.Scores.QuestionStep, 1);
    expire();
    QCOMPARE(state.Scores.QuestionStep, 2);

    // The last tick wrote the lines.
    QStringList lines{fx.captions.value(Caption::Label7), fx.captions.value(Caption::Label8),
                      fx.captions.value(Caption::Label9)};
    QTEST(lines, "lines");
}

// Seven awards to team 1 add 10, 20, 30, 40, 50, then 10 and 20 again, so the totals are 10, 30,
// 60, 100, 150, 160 and 180, and the step ends at 7 mod 5 = 2.
void TestScoring::cycleOfFiveValues()
{
    GameState state;
    QList<qint32> scores;
    for (int i = 0; i < 7; ++i) {
        AwardPoints(state, 1);
        scores << state.Scores.Score1;
    }
    QCOMPARE(scores, (QList<qint32>{10, 30, 60, 100, 150, 160, 180}));
    QCOMPARE(state.Scores.QuestionStep, 2);
}

// Teams outside 1 to 3, and a verdict other than 0 (wrong) or 1 (right), change nothing. The other
// rows check that a verdict clamps the score to plus or minus 1000000, even when it started
// outside that range: 2147483647 with 10 more comes out as 1000000.
void TestScoring::verdictWithoutTeamScoresNothing_data()
{
    QTest::addColumn<int>("team");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<int>("before"); // team 1's score before the verdict
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("score1");

    QTest::newRow("team 0") << 0 << 1 << 0 << 0 << 0;
    QTest::newRow("team 4") << 4 << 1 << 0 << 0 << 0;
    QTest::newRow("team 255") << 255 << 0 << 0 << 0 << 0;
    QTest::newRow("verdict 2") << 1 << 2 << 0 << 0 << 0;
    QTest::newRow("right") << 1 << 1 << 0 << 1 << 10;
    QTest::newRow("wrong") << 1 << 0 << 0 << 1 << -10;
    QTest::newRow("right near the limit") << 1 << 1 << 999995 << 1 << 1000000;
    QTest::newRow("right at the limit") << 1 << 1 << 1000000 << 1 << 1000000;
    QTest::newRow("wrong at the limit") << 1 << 0 << -1000000 << 1 << -1000000;
    QTest::newRow("right at the greatest 32-bit score") << 1 << 1 << 2147483647 << 1 << 1000000;
    QTest::newRow("wrong at the least 32-bit score") << 1 << 0 << -2147483647 - 1 << 1 << -1000000;
}

void TestScoring::verdictWithoutTeamScoresNothing()
{
    QFETCH(int, team);
    QFETCH(int, verdict);
    QFETCH(int, before);

    // Game type 1, so a wrong answer at step 0 costs 10; the other two teams must stay at 0 in
    // every row.
    GameState state;
    state.GameType = 1;
    state.Scores.Score1 = before;
    ApplyVerdict(state, team, verdict);
    QTEST(int(state.Scores.QuestionStep), "step");
    QTEST(int(state.Scores.Score1), "score1");
    QCOMPARE(state.Scores.Score2 + state.Scores.Score3, 0);
}

// Each line reads Команда N:= followed by the score in plain decimal, minus sign included, with
// teams 1 to 3 on Label7 to Label9.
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
    state.Scores.Score2 = score;
    FakeEffects fx(state);
    ShowScores(state, fx);
    QTEST(fx.captions.value(Caption::Label8), "line");
    QCOMPARE(fx.captions.value(Caption::Label7), "Команда 1:=0");
    QCOMPARE(fx.captions.value(Caption::Label9), "Команда 3:=0");
}

// GameScores takes the three scores and then the question step. The expected text lists team:place
// in order of place: teams with equal scores keep team order, and after a tie the next place
// skips, as in 1, 1, 3.
void TestScoring::standings_data()
{
    QTest::addColumn<GameScores>("scores");
    QTest::addColumn<QString>("standings"); // team:place, by place

    QTest::newRow("all different") << GameScores{10, 30, 20, 0} << "2:1 3:2 1:3";
    QTest::newRow("all level at the start") << GameScores{} << "1:1 2:1 3:1";
    QTest::newRow("two share the first place") << GameScores{40, -10, 40, 3} << "1:1 3:1 2:3";
    QTest::newRow("two share the second place") << GameScores{-20, 50, -20, 0} << "2:1 1:2 3:2";
    QTest::newRow("negative scores") << GameScores{-30, -10, -20, 0} << "2:1 3:2 1:3";
    QTest::newRow("at the limits")
        << GameScores{-ScoreLimit, ScoreLimit, ScoreLimit - 1, 0} << "2:1 3:2 1:3";
}

// Teams by score, ties sharing a place, the next place counting every team above it.
void TestScoring::standings()
{
    QFETCH(GameScores, scores);

    QStringList placed;
    for (const Standing &standing : Standings(scores)) {
        // Each standing must also carry the team's own score from the input.
        QCOMPARE(standing.score, scores.score(standing.team));
        placed << QStringLiteral("%1:%2").arg(standing.team).arg(standing.place);
    }
    QTEST(placed.join(u' '), "standings");
}

// Taking back restores the scores and step from before the latest scored event. A new scored event
// drops whatever could be done again, and reset drops both. For example, in the pending-verdict
// row, team 1 presses after 0/10/0 step 1; undo goes back to 0/0/0 step 0, and the pending yes
// then scores 10 at that step.
void TestScoring::undoAndRedo_data()
{
    QTest::addColumn<int>("gameType");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("scores");

    // clang-format off
    QTest::newRow("right answer taken back")      << 1 << "start p2 yes undo"                     << "0/0/0 step 0";
    QTest::newRow("and done again")               << 1 << "start p2 yes undo redo"                << "0/10/0 step 1";
    QTest::newRow("wrong answer taken back")      << 1 << "start p1 no undo"                      << "0/0/0 step 0";
    QTest::newRow("back to the start, no further") << 1 << "start p2 yes start p1 no undo undo undo" << "0/0/0 step 0";
    QTest::newRow("nothing to do again")          << 1 << "start p2 yes redo"                     << "0/10/0 step 1";
    QTest::newRow("expiry taken back")            << 1 << "start expire undo"                     << "0/0/0 step 0";
    QTest::newRow("Свояк: a wrong answer's step") << 2 << "start p1 no undo"                      << "0/0/0 step 0";
    QTest::newRow("new event drops what was taken back") << 1 << "start p2 yes undo start p3 yes redo" << "0/0/10 step 1";
    QTest::newRow("two back, one again")          << 1 << "start p2 yes start p3 yes undo undo redo" << "0/10/0 step 1";
    QTest::newRow("verdict pending meanwhile")    << 1 << "start p2 yes start p1 undo yes"        << "10/0/0 step 1";
    QTest::newRow("Обнулить счет starts afresh")  << 1 << "start p2 yes reset undo"               << "0/0/0 step 0";
    QTest::newRow("nothing to do again after it") << 1 << "start p2 yes undo reset redo"          << "0/0/0 step 0";
    QTest::newRow("after Обнулить счет")          << 1 << "start p2 yes reset start p3 yes start p1 yes undo" << "0/0/10 step 1";
    // clang-format on
}

void TestScoring::undoAndRedo()
{
    QFETCH(int, gameType);
    QFETCH(QString, script);

    Game game(60, 0, gameType);
    game.play(script);
    QTEST(scoresText(game.state), "scores");
    // The score lines show it.
    QCOMPARE(game.fx.captions.value(Caption::Label7), ScoreLine(1, game.state.Scores.Score1));
    QCOMPARE(game.fx.captions.value(Caption::Label9), ScoreLine(3, game.state.Scores.Score3));
}

// Every scored event of a worked game taken back one by one gives the scores before it, back
// to the start; done again one by one, the scores after it, to the exact end.
void TestScoring::undoAndRedoOverAWholeGame()
{
    Game game(60, 0, 1);
    const QStringList questions = {"start p2 yes",           "start p1 no p3 no p2 yes",
                                   "start expire stop",      "start p3 yes",
                                   "start p1 no expire",     "start p2 close stop start p1 yes",
                                   "start p3 no p1 no p2 no"};
    QStringList played = {scoresText(game.state)};
    for (const QString &question : questions) {
        for (const QString &event : question.split(u' ')) {
            // Only events that change ScoredEvents count. Here those are ten verdicts and two
            // expiries, while start, close and stop score nothing, so 13 states are recorded,
            // counting the start.
            const qint32 scored = game.state.ScoredEvents;
            game.step(event);
            if (game.state.ScoredEvents != scored)
                played << scoresText(game.state);
        }
    }
    QCOMPARE(played.size(), 13);
    QCOMPARE(played.last(), "-10/30/-70 step 2");

    // Each undo that takes something back must report exactly one score change through the fakes.
    // The loop starts at played.size() - 2 because the last entry is the current state.
    int changes = game.fx.scoreChanges;
    for (qsizetype i = played.size() - 2; i >= 0; --i) {
        game.step("undo");
        QCOMPARE(scoresText(game.state), played[i]);
        QCOMPARE(game.fx.scoreChanges, ++changes);
    }
    // One undo past the start finds nothing to take back: the state stays, and no score change is
    // reported.
    game.step("undo");
    QCOMPARE(scoresText(game.state), played.first());
    QCOMPARE(game.fx.scoreChanges, changes);

    for (qsizetype i = 1; i < played.size(); ++i) {
        game.step("redo");
        QCOMPARE(scoresText(game.state), played[i]);
    }
    // One redo past the end likewise changes nothing, and team 2's line shows the final 30.
    game.step("redo");
    QCOMPARE(scoresText(game.state), played.last());
    QCOMPARE(game.fx.captions.value(Caption::Label8), "Команда 2:=30");
}

// Taking back a verdict leaves the question as it stands: the clock, the armed teams, the
// presses accepted and the dialog.
void TestScoring::undoLeavesTheQuestionAlone()
{
    // In each script the only scored event is team 2's verdict at step 0, in some followed by
    // another event. Undo must bring the step and that score back to 0 and leave everything else
    // in the state and the fakes as it was.
    for (const char *script : {"start p2 no", "start p2 no p3", "start p2 yes p1"}) {
        Game game;
        game.play(script);
        const GameState before = game.state;
        const bool dialog = game.fx.dialogShown;
        const bool timer = game.fx.timers[1];
        game.step("undo");
        QCOMPARE(game.state.Scores.QuestionStep, 0);
        QCOMPARE(game.state.Scores.Score2, 0);
        QCOMPARE(game.state.TimeLeft, before.TimeLeft);
        QCOMPARE(game.state.AcceptPresses, before.AcceptPresses);
        QCOMPARE(game.state.Running, before.Running);
        QCOMPARE(game.state.DialogTeam, before.DialogTeam);
        for (int team = 1; team <= 3; ++team)
            QCOMPARE(game.state.TeamArmed[team], before.TeamArmed[team]);
        QCOMPARE(game.fx.dialogShown, dialog);
        QCOMPARE(game.fx.timers[1], timer);
    }
}

QTEST_GUILESS_MAIN(TestScoring)
#include "tst_scoring.moc"
