/*
 * Tests the rules of a question round by driving a Game from ScriptedGame.h with scripts of
 * events, then checking game.state and what game.fx recorded. Events include start, stop, tick,
 * expire, close, the verdicts yes and no, and pN for a press that sends byte N. play takes a whole
 * script and step a single event. A few tests call ReceivePress, AnswerRight or AnswerWrong
 * directly. stateTable crosses each state with each event, and the other slots follow single
 * paths: wrong answers, expiry, whose verdict counts, stale or ignored bytes, and score lines.
 */
#include "ScriptedGame.h"

class TestQuestion : public QObject
{
    Q_OBJECT

private slots:
    void stateTable_data();
    void stateTable();
    void flagsCountOnlyAtOne_data();
    void flagsCountOnlyAtOne();
    void firstTickAfterStart();
    void wrongAnswerGivesTwentySeconds_data();
    void wrongAnswerGivesTwentySeconds();
    void threeWrongAnswersThenExpiry();
    void restartFromExpiredCountsBelowZero();
    void leastTimeLimitWrapsRound();
    void verdictGoesToTheTeamTheDialogNames_data();
    void verdictGoesToTheTeamTheDialogNames();
    void verdictCountsOnce_data();
    void verdictCountsOnce();
    void scoreLinesFollowEveryChange_data();
    void scoreLinesFollowEveryChange();
    void stalePressNeverWinsLater_data();
    void stalePressNeverWinsLater();
    void ignoredByteDoesNotHidePress_data();
    void ignoredByteDoesNotHidePress();
    void newTimeLimitTakesEffectAtStop();
};

void TestQuestion::stateTable_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("timer1");
    QTest::addColumn<int>("running");
    QTest::addColumn<int>("accept");
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QString>("button3");
    QTest::addColumn<QString>("clockPanel");
    QTest::addColumn<QStringList>("sounds");
    QTest::addColumn<int>("timeLeft");
    QTest::addColumn<QString>("clock");

    // Each script leads to one state. idle is a fresh Game; paused is a second start after a tick;
    // pending is a press while counting. pendingIdle is a press after a right answer; frozen is a
    // press whose dialog was closed without a verdict.
    const QString idle, counting = "start tick", paused = "start tick start",
                        pending = "start tick p2", pendingIdle = "start p2 yes p2",
                        expired = "start expire", answered = "start p2 yes",
                        frozen = "start tick p2 close";
    // The sounds column lists only the sounds played by the event itself.
    const QStringList none, start{"start"}, button{"button"};
    const QString go = "Старт", pause = "Пауза";

    // clang-format off
    QTest::newRow("Idle, Старт")        << idle << "start" << true  << 1 << 1 << false << pause << "in"  << start  << 60 << "60 c";
    QTest::newRow("Idle, Стоп")         << idle << "stop"  << false << 0 << 0 << false << go    << "out" << start  << 60 << "60 c";
    QTest::newRow("Idle, press")        << idle << "p2"    << false << 0 << 0 << false << go    << "out" << none   << 60 << "60 c";
    QTest::newRow("Idle, other byte")   << idle << "p7"    << false << 0 << 0 << false << go    << "out" << none   << 60 << "60 c";
    // Pausing keeps TimeLeft at 59. Stop, from any state, resets it to 60 and plays the start
    // sound.
    QTest::newRow("Counting, Пауза")    << counting << "start"  << false << 0 << 0 << false << go    << "out" << none   << 59 << "59 c";
    QTest::newRow("Counting, Стоп")     << counting << "stop"   << false << 0 << 0 << false << go    << "out" << start  << 60 << "60 c";
    QTest::newRow("Counting, tick")     << counting << "tick"   << true  << 1 << 1 << false << pause << "in"  << none   << 58 << "58 c";
    // Expiry stops timer 1 but leaves Running and AcceptPresses at 1, so presses still count at 0
    // s.
    QTest::newRow("Counting, expiry")   << counting << "expire" << false << 1 << 1 << false << pause << "in"  << start  << 0  << "0 c";
    // A press from an armed team stops the timer and closes AcceptPresses while the dialog waits
    // for a verdict.
    QTest::newRow("Counting, press")    << counting << "p2"     << false << 1 << 0 << true  << pause << "in"  << button << 59 << "59 c";
    QTest::newRow("Counting, other byte") << counting << "p7"   << true  << 1 << 1 << false << pause << "in"  << none   << 59 << "59 c";
    QTest::newRow("Paused, Старт")      << paused << "start" << true  << 1 << 1 << false << pause << "in"  << none   << 59 << "59 c";
    QTest::newRow("Paused, Стоп")       << paused << "stop"  << false << 0 << 0 << false << go    << "out" << start  << 60 << "60 c";
    QTest::newRow("Paused, press")      << paused << "p2"    << false << 0 << 0 << false << go    << "out" << none   << 59 << "59 c";
    QTest::newRow("Pending, Пауза")     << pending << "start" << false << 0 << 0 << true  << go    << "out" << none   << 59 << "59 c";
    QTest::newRow("Pending, Стоп")      << pending << "stop"  << false << 0 << 0 << true  << go    << "out" << start  << 60 << "60 c";
    QTest::newRow("Pending, press")     << pending << "p1"    << false << 1 << 0 << true  << pause << "in"  << none   << 59 << "59 c";
    // After "no", TimeLeft becomes 20 and the timer restarts, but the clock caption still shows 59
    // c until the next tick.
    QTest::newRow("Pending, Нет")       << pending << "no"    << true  << 1 << 1 << false << pause << "in"  << none   << 20 << "59 c";
    QTest::newRow("Pending, Да")        << pending << "yes"   << false << 0 << 1 << false << go    << "out" << start  << 60 << "60 c";
    QTest::newRow("Pending stopped, Старт") << pendingIdle << "start" << true  << 1 << 1 << true  << pause << "in"  << start << 60 << "60 c";
    // From pendingIdle, "no" sets TimeLeft to 20 and turns timer 1 on, yet Running stays 0 and the
    // clock panel stays out.
    QTest::newRow("Pending stopped, Нет")   << pendingIdle << "no"    << true  << 0 << 1 << false << go    << "out" << none  << 20 << "60 c";
    QTest::newRow("Pending stopped, Да")    << pendingIdle << "yes"   << false << 0 << 1 << false << go    << "out" << start << 60 << "60 c";
    QTest::newRow("Expired, Пауза")     << expired << "start" << false << 0 << 0 << false << go    << "out" << none   << 0  << "0 c";
    QTest::newRow("Expired, Стоп")      << expired << "stop"  << false << 0 << 0 << false << go    << "out" << start  << 60 << "60 c";
    // A press after expiry still opens the dialog, with TimeLeft at 0.
    QTest::newRow("Expired, press")     << expired << "p3"    << false << 1 << 0 << true  << pause << "in"  << button << 0  << "0 c";
    QTest::newRow("Expired, other byte") << expired << "p7"   << false << 1 << 1 << false << pause << "in"  << none   << 0  << "0 c";
    QTest::newRow("Answered, Старт")    << answered << "start" << true  << 1 << 1 << false << pause << "in"  << start  << 60 << "60 c";
    QTest::newRow("Answered, Стоп")     << answered << "stop"  << false << 0 << 0 << false << go    << "out" << start  << 60 << "60 c";
    QTest::newRow("Answered, press")    << answered << "p1"    << false << 0 << 0 << true  << go    << "out" << button << 60 << "60 c";
    // After a right answer, presses are accepted again (AcceptPresses 1) though nothing counts. A
    // byte no team owns changes nothing.
    QTest::newRow("Answered, other byte") << answered << "p7"  << false << 0 << 1 << false << go    << "out" << none   << 60 << "60 c";
    QTest::newRow("Closed dialog, Пауза") << frozen << "start" << false << 0 << 0 << false << go    << "out" << none   << 59 << "59 c";
    QTest::newRow("Closed dialog, Стоп")  << frozen << "stop"  << false << 0 << 0 << false << go    << "out" << start  << 60 << "60 c";
    // With the dialog closed unanswered, a press sets Running and brings back the pause caption
    // and the panel. The timer stays off, no dialog opens and AcceptPresses stays 0.
    QTest::newRow("Closed dialog, press") << frozen << "p1"    << false << 1 << 0 << false << pause << "in"  << none   << 59 << "59 c";
    // clang-format on
}

void TestQuestion::stateTable()
{
    QFETCH(QString, before);
    QFETCH(QString, event);

    Game game;
    game.play(before);
    // Sounds from the starting script are cleared, so only the event's own sounds are compared.
    game.fx.sounds.clear();
    game.step(event);

    // QTEST compares each value with the column of the same name in the current row.
    QTEST(game.fx.timers[1], "timer1");
    QTEST(int(game.state.Running), "running");
    QTEST(int(game.state.AcceptPresses), "accept");
    QTEST(game.fx.dialogShown, "dialog");
    QTEST(game.fx.captions.value(Caption::Button3), "button3");
    QTEST(game.fx.clockPanel(), "clockPanel");
    QTEST(game.fx.sounds, "sounds");
    QTEST(int(game.state.TimeLeft), "timeLeft");
    QTEST(game.fx.captions.value(Caption::Label6), "clock");
}

void TestQuestion::flagsCountOnlyAtOne_data()
{
    QTest::addColumn<int>("soundOn");
    QTest::addColumn<int>("running");
    QTest::addColumn<QStringList>("sounds");
    QTest::addColumn<int>("runningAfter");

    // The start sound plays only when soundOn is exactly 1. With Running at 2 or -1, start acts as
    // a pause and leaves Running 0.
    QTest::newRow("sound on") << 1 << 0 << QStringList{"start"} << 1;
    QTest::newRow("sound 2 is off") << 2 << 0 << QStringList{} << 1;
    QTest::newRow("sound -1 is off") << -1 << 0 << QStringList{} << 1;
    QTest::newRow("running 2 is set") << 1 << 2 << QStringList{} << 0;
    QTest::newRow("running -1 is set") << 1 << -1 << QStringList{} << 0;
}

void TestQuestion::flagsCountOnlyAtOne()
{
    QFETCH(int, soundOn);
    QFETCH(int, running);

    Game game(60, soundOn);
    game.state.Running = running;
    game.step("start");
    QTEST(game.fx.sounds, "sounds");
    QTEST(int(game.state.Running), "runningAfter");

    // A press counts only while AcceptPresses is exactly 1, and only for a team armed at 1.
    Game armed;
    armed.play("start");
    armed.state.AcceptPresses = 2;
    armed.step("p1");
    QVERIFY(!armed.fx.dialogShown);
    armed.state.AcceptPresses = 1;
    armed.state.TeamArmed[1] = 2;
    armed.step("p1");
    QVERIFY(!armed.fx.dialogShown);
    // The byte is still recorded in PressedButton even though it opens no dialog.
    QCOMPARE(armed.state.PressedButton, 1);
}

void TestQuestion::firstTickAfterStart()
{
    Game game;
    QCOMPARE(game.state.TimeLeft, 60);
    QCOMPARE(game.state.AcceptPresses, 0);
    game.play("start");
    // The start event starts timer 1 exactly once.
    QCOMPARE(game.fx.periodsStarted[1], 1);
    game.play("tick");
    QCOMPARE(game.fx.captions.value(Caption::Label6), "59 c");
    // Label7 is team 1's score line, which the first tick shows.
    QCOMPARE(game.fx.captions.value(Caption::Label7), "Команда 1:=0");
}

void TestQuestion::wrongAnswerGivesTwentySeconds_data()
{
    QTest::addColumn<int>("timeLimit");
    QTest::addColumn<int>("ticks");
    // A limit of 60 with 23 ticks leaves 37 s. A limit of 10 with no tick leaves 10 s, so a wrong
    // answer sets TimeLeft to 20 even when that raises it.
    QTest::newRow("37 s left") << 60 << 23;
    QTest::newRow("limit of 10") << 10 << 0;
}

void TestQuestion::wrongAnswerGivesTwentySeconds()
{
    QFETCH(int, timeLimit);
    QFETCH(int, ticks);

    Game game(timeLimit);
    game.play("start");
    for (int i = 0; i < ticks; ++i)
        game.step("tick");
    // Keeps the clock text at the moment of the press, to show that the wrong answer does not
    // rewrite it.
    const QString shownAtPress = game.fx.captions.value(Caption::Label6);
    game.play("p2 no");
    QCOMPARE(game.state.TimeLeft, 20);
    QCOMPARE(game.fx.captions.value(Caption::Label6), shownAtPress);
    // The team that answered wrongly is disarmed.
    QCOMPARE(game.state.TeamArmed[2], 0);
    game.play("tick");
    QCOMPARE(game.fx.captions.value(Caption::Label6), "19 c");
    // Team 2 is out for the rest of the question; teams 1 and 3 still count.
    game.play("p2");
    QVERIFY(!game.fx.dialogShown);
    game.play("p3");
    QVERIFY(game.fx.dialogShown);
    QCOMPARE(game.fx.captions.value(Caption::DialogLabel2), "Нажата кнопка 3");
}

void TestQuestion::threeWrongAnswersThenExpiry()
{
    Game game;
    game.play("start p1 no p2 no p3 no");
    // Each wrong answer adds one to QuestionStep, so three teams give 3.
    QCOMPARE(game.state.Scores.QuestionStep, 3);
    // With all three teams disarmed, no press opens the dialog.
    game.play("p1 p2 p3");
    QVERIFY(!game.fx.dialogShown);
    game.fx.sounds.clear();
    // Expiry after every team is out raises QuestionStep to 4, plays the start sound and arms all
    // three teams again.
    game.play("expire");
    QCOMPARE(game.state.TimeLeft, 0);
    QCOMPARE(game.state.Scores.QuestionStep, 4);
    QCOMPARE(game.fx.sounds, QStringList{"start"});
    for (int team = 1; team <= 3; ++team)
        QCOMPARE(game.state.TeamArmed[team], 1);
    // Presses are still read after expiry, and the verdict scores once more.
    game.play("p1 yes");
    // The right answer ends the question: QuestionStep goes back to 0, and team 1 gets 50 on top
    // of its earlier -10.
    QCOMPARE(game.state.Scores.QuestionStep, 0);
    QCOMPARE(game.state.Scores.Score1, -10 + 50);
}

void TestQuestion::restartFromExpiredCountsBelowZero()
{
    Game game;
    // Expiry without any answer takes QuestionStep from 0 to 1.
    game.play("start expire");
    QCOMPARE(game.state.Scores.QuestionStep, 1);
    game.fx.sounds.clear();
    // From expired, the first start pauses and the second resumes, neither with a sound, and
    // Button3 shows the pause caption.
    game.play("start start");
    QCOMPARE(game.fx.sounds, QStringList{});
    QCOMPARE(game.fx.captions.value(Caption::Button3), "Пауза");
    game.play("tick");
    // The count goes on below zero, from 0 to -1. That tick counts as another expiry: it stops
    // timer 1 and raises QuestionStep to 2.
    QCOMPARE(game.fx.captions.value(Caption::Label6), "-1 c");
    QVERIFY(!game.fx.timers[1]);
    QCOMPARE(game.state.Scores.QuestionStep, 2);
}

// A time of the least 32-bit value, which a settings file may hold: the first tick wraps the
// clock round to the greatest value instead of overflowing, and the countdown runs on.
void TestQuestion::leastTimeLimitWrapsRound()
{
    Game game(-2147483647 - 1);
    game.play("start tick");
    // -2147483648 - 1 wraps to 2147483647. No expiry follows, so QuestionStep stays 0 and timer 1
    // keeps running.
    QCOMPARE(game.state.TimeLeft, 2147483647);
    QCOMPARE(game.fx.captions.value(Caption::Label6), "2147483647 c");
    QVERIFY(game.fx.timers[1]);
    QCOMPARE(game.state.Scores.QuestionStep, 0);
}

// Presses become readable while the dialog is up only when the host starts the countdown
// by hand. A later armed press takes the dialog over; any other byte read meanwhile changes
// nothing of whom the verdict is for.
void TestQuestion::verdictGoesToTheTeamTheDialogNames_data()
{
    QTest::addColumn<QString>("later");
    QTest::addColumn<int>("score1");
    QTest::addColumn<int>("score3");

    // If team 3's later press takes the dialog, "no" costs team 3 -20 and team 1 nothing. A noise
    // byte or team 2's press leaves the verdict with team 1, so team 1 loses 20.
    QTest::newRow("armed press takes over") << "p3" << 0 << -20;
    QTest::newRow("noise byte") << "p9" << -20 << 0;
    QTest::newRow("team already out") << "p2" << -20 << 0;
}

void TestQuestion::verdictGoesToTheTeamTheDialogNames()
{
    QFETCH(QString, later);

    Game game;
    // Team 2 answers wrongly (-10, step 1), then team 1 presses and the dialog names it.
    game.play("start p2 no p1");
    QCOMPARE(game.fx.captions.value(Caption::DialogLabel2), "Нажата кнопка 1");
    game.play("start start"); // paused and started again with the dialog up: bytes are read
    QCOMPARE(game.state.AcceptPresses, 1);
    game.play(later);
    game.play("no");
    QVERIFY(!game.fx.dialogShown);
    QTEST(int(game.state.Scores.Score1), "score1");
    QTEST(int(game.state.Scores.Score3), "score3");
    QCOMPARE(game.state.Scores.Score2, -10);
    // Two wrong verdicts in all give step 2, and TimeLeft is reset to 20 again.
    QCOMPARE(game.state.Scores.QuestionStep, 2);
    QCOMPARE(game.state.TimeLeft, 20);
}

// A second click of a verdict that comes before the dialog is gone scores nothing more.
void TestQuestion::verdictCountsOnce_data()
{
    QTest::addColumn<QString>("verdicts");
    QTest::addColumn<int>("score2");
    QTest::addColumn<int>("step");

    // Only the first verdict counts, whatever the second click is. yes gives team 2 +10, no gives
    // -10, and QuestionStep ends at 1 either way.
    QTest::newRow("Да twice") << "yes yes" << 10 << 1;
    QTest::newRow("Нет twice") << "no no" << -10 << 1;
    QTest::newRow("Нет then Да") << "no yes" << -10 << 1;
    QTest::newRow("Да then Нет") << "yes no" << 10 << 1;
}

void TestQuestion::verdictCountsOnce()
{
    QFETCH(QString, verdicts);

    Game game;
    game.play("start p2");
    for (const QString &verdict : verdicts.split(u' ')) {
        // Both clicks reach the handler, as when the second is queued behind the first.
        if (verdict == u"yes")
            AnswerRight(game.state, game.fx);
        else
            AnswerWrong(game.state, game.fx);
    }
    QTEST(int(game.state.Scores.Score2), "score2");
    QTEST(int(game.state.Scores.QuestionStep), "step");
    // The window is told of exactly one score change.
    QCOMPARE(game.fx.scoreChanges, 1);
}

void TestQuestion::stalePressNeverWinsLater_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("line");

    // Each early press comes while presses are not read (paused, idle or dialog up) and must not
    // win once reading resumes; the later press does.
    QTest::newRow("pressed while paused") << "start tick start p1 start p3"
                                          << "Нажата кнопка 3";
    QTest::newRow("pressed while idle") << "p1 start p2"
                                        << "Нажата кнопка 2";
    QTest::newRow("pressed while the dialog is up") << "start p2 p1 no p3"
                                                    << "Нажата кнопка 3";
}

void TestQuestion::stalePressNeverWinsLater()
{
    QFETCH(QString, script);

    Game game;
    game.play(script);
    QVERIFY(game.fx.dialogShown);
    QTEST(game.fx.captions.value(Caption::DialogLabel2), "line");
    // The stale bytes are consumed, not left waiting in console.
    QVERIFY(game.fx.console.isEmpty());
}

void TestQuestion::ignoredByteDoesNotHidePress_data()
{
    QTest::addColumn<QByteArray>("together");
    QTest::addColumn<int>("winner");

    // All bytes arrive in one read. Team 2 is out, so 3 wins; 0, 0xff and 7 belong to no team, so
    // 1 wins. The first armed byte beats a later armed one, and with none armed no dialog opens.
    QTest::newRow("team out, then armed") << QByteArray("\x02\x03", 2) << 3;
    QTest::newRow("noise, then armed") << QByteArray("\x00\xff\x07\x01", 4) << 1;
    QTest::newRow("first armed wins") << QByteArray("\x03\x01", 2) << 3;
    QTest::newRow("nothing armed") << QByteArray("\x02\x09", 2) << 0;
}

void TestQuestion::ignoredByteDoesNotHidePress()
{
    QFETCH(QByteArray, together);
    QFETCH(int, winner);

    Game game;
    game.play("start p2 no"); // team 2 is out
    // Several bytes are placed at once, and a single ReceivePress call reads them all.
    game.fx.console = together;
    ReceivePress(game.state, game.fx);
    // Every byte is consumed, including those after the winner.
    QVERIFY(game.fx.console.isEmpty());
    QCOMPARE(game.fx.dialogShown, winner != 0);
    if (winner != 0) {
        QCOMPARE(game.state.PressedButton, winner);
        QCOMPARE(game.fx.captions.value(Caption::DialogLabel2), DialogLine(winner));
        // What came after the winner is gone: the next byte alone decides nothing.
        game.play("no p7");
        // 7 belongs to no team. PressedButton follows the latest byte, and no leftover from the
        // earlier read reopens the dialog.
        QCOMPARE(game.state.PressedButton, 7);
        QVERIFY(!game.fx.dialogShown);
    } else {
        // With no winner, PressedButton holds the last byte read. It is compared as unsigned char,
        // so a byte above 0x7F would compare as its positive value.
        QCOMPARE(game.state.PressedButton, static_cast<unsigned char>(together.back()));
    }
}

void TestQuestion::scoreLinesFollowEveryChange_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("line2");
    QTest::addColumn<int>("changes");

    // Label8 is team 2's line. Expiry changes only the step, yet counts as one change. In the last
    // row, team 1's right answer is the second change and leaves team 2 at -10.
    QTest::newRow("Да") << "start p2 yes"
                        << "Команда 2:=10" << 1;
    QTest::newRow("Нет") << "start p2 no"
                         << "Команда 2:=-10" << 1;
    QTest::newRow("expiry") << "start expire"
                            << "Команда 2:=0" << 1;
    QTest::newRow("Нет, Да") << "start p2 no p1 yes"
                             << "Команда 2:=-10" << 2;
}

// The score lines are rewritten at the moment a score or the step changes, not at the next
// tick, and the window hears of every change.
void TestQuestion::scoreLinesFollowEveryChange()
{
    QFETCH(QString, script);

    Game game;
    game.play(script);
    QTEST(game.fx.captions.value(Caption::Label8), "line2");
    QTEST(game.fx.scoreChanges, "changes");
}

void TestQuestion::newTimeLimitTakesEffectAtStop()
{
    Game game;
    game.play("start tick");
    // A new TimeLimit set mid-count leaves the running countdown alone, so the next tick goes from
    // 59 to 58.
    game.state.TimeLimit = 30;
    game.play("tick");
    QCOMPARE(game.state.TimeLeft, 58);
    game.play("stop");
    // Stop applies the new limit: the clock resets to 30 c, and the next count starts from 30.
    QCOMPARE(game.fx.captions.value(Caption::Label6), "30 c");
    game.play("start tick");
    QCOMPARE(game.state.TimeLeft, 29);
}

// Provides main with a non-GUI application object.
QTEST_GUILESS_MAIN(TestQuestion)
#include "tst_question.moc"
