/*
 * Checks the audience screen's content against scripted games, and the delay text on its own. A
 * game steps through event strings and returns an AudienceView after each one. text() flattens
 * that view into one line, and each line is compared with the expected screen. Names and colours
 * are checked on the view's fields directly.
 */
#include "ScriptedGame.h"

namespace {

// The audience screen's content in one line: clock, value, the team awaiting the verdict
// with the presses after it, the scores, and the tiles lit by the button check.
QString text(const AudienceView &view)
{
    // Each press after the winning one shows as its team name followed by its delay text.
    QStringList after;
    for (const AudienceView::Follower &f : view.followers)
        after << f.name + u' ' + f.delay;
    QStringList scores;
    QStringList lit;
    // Scores come in tile order. Only the tiles lit by the button check are listed, and "-" marks
    // an empty list.
    for (const AudienceView::Tile &tile : view.tiles) {
        scores << QString::number(tile.score);
        if (tile.checked)
            lit << tile.name;
    }
    // Example: "59 c, 10 | Команда 2 < Команда 1 +0,038 с | 0/0/0 | -". Here clock is 59, value is
    // 10, team 2 awaits the verdict, and team 1 pressed 38 ms later.
    return QStringLiteral("%1 c, %2 | %3%4 | %5 | %6")
        .arg(view.clock)
        .arg(view.value)
        .arg(view.pressed ? view.pressedName : QStringLiteral("-"),
             after.isEmpty() ? QString() : QStringLiteral(" < ") + after.join(QStringLiteral(", ")),
             scores.join(u'/'), lit.isEmpty() ? QStringLiteral("-") : lit.join(u','));
}

} // namespace

class TestAudience : public QObject
{
    Q_OBJECT

private slots:
    void contentAfterEachEvent_data();
    void contentAfterEachEvent();
    void namesAndColours();
    void delayText_data();
    void delayText();
};

void TestAudience::contentAfterEachEvent_data()
{
    QTest::addColumn<QStringList>("events");
    // The screens are parallel to the events: entry i is the expected content after event i.
    QTest::addColumn<QStringList>("screens");

    // clang-format off
    QTest::newRow("right answer, presses after it")
        << QStringList{"at", "start@100", "tick@1100", "p2@1500", "p1@1538", "p2@1600", "p3@2100", "p1@2200", "yes@9000"}
        << QStringList{"60 c, 10 | - | 0/0/0 | -",
                       "60 c, 10 | - | 0/0/0 | -",
                       "59 c, 10 | - | 0/0/0 | -",
                       "59 c, 10 | Команда 2 | 0/0/0 | -",
                       "59 c, 10 | Команда 2 < Команда 1 +0,038 с | 0/0/0 | -",
                       "59 c, 10 | Команда 2 < Команда 1 +0,038 с | 0/0/0 | -",
                       "59 c, 10 | Команда 2 < Команда 1 +0,038 с, Команда 3 +0,600 с | 0/0/0 | -",
                       "59 c, 10 | Команда 2 < Команда 1 +0,038 с, Команда 3 +0,600 с | 0/0/0 | -",
                       "60 c, 20 | - | 0/10/0 | -"};
    // A wrong answer subtracts the current value and sets the clock to 20, as the -10 and then -20
    // show. The press p3@3000 came 2500 ms after p1 and is not shown as a follower.
    QTest::newRow("wrong answer, then another team")
        << QStringList{"start@0", "p1@500", "p3@3000", "no@4000", "p2@5000", "p3@5200", "no@6000", "tick@7000"}
        << QStringList{"60 c, 10 | - | 0/0/0 | -",
                       "60 c, 10 | Команда 1 | 0/0/0 | -",
                       "60 c, 10 | Команда 1 | 0/0/0 | -",
                       "20 c, 20 | - | -10/0/0 | -",
                       "20 c, 20 | Команда 2 | -10/0/0 | -",
                       "20 c, 20 | Команда 2 < Команда 3 +0,200 с | -10/0/0 | -",
                       "20 c, 30 | - | -10/-20/0 | -",
                       "19 c, 30 | - | -10/-20/0 | -"};
    // Teams listed in one event arrive together. The first becomes the pressed team, and the rest
    // follow as "одновременно".
    QTest::newRow("one arrival, two teams")
        << QStringList{"start@0", "p2,1,3@700", "yes@800"}
        << QStringList{"60 c, 10 | - | 0/0/0 | -",
                       "60 c, 10 | Команда 2 < Команда 1 одновременно, Команда 3 одновременно | 0/0/0 | -",
                       "60 c, 20 | - | 0/10/0 | -"};
    // Team 1 is out after its wrong answer, so its later presses neither win nor follow.
    QTest::newRow("a team out of the question is no follower")
        << QStringList{"start@0", "p1@100", "no@200", "p1,3@300", "p1@400"}
        << QStringList{"60 c, 10 | - | 0/0/0 | -",
                       "60 c, 10 | Команда 1 | 0/0/0 | -",
                       "20 c, 20 | - | -10/0/0 | -",
                       "20 c, 20 | Команда 3 | -10/0/0 | -",
                       "20 c, 20 | Команда 3 | -10/0/0 | -"};
    // p1 comes exactly 2000 ms after p3 and is listed. p2 at 2001 ms is not, so 2000 ms is the
    // last delay shown.
    QTest::newRow("two seconds after, and later")
        << QStringList{"start@0", "p3@1000", "p1@3000", "p2@3001"}
        << QStringList{"60 c, 10 | - | 0/0/0 | -",
                       "60 c, 10 | Команда 3 | 0/0/0 | -",
                       "60 c, 10 | Команда 3 < Команда 1 +2,000 с | 0/0/0 | -",
                       "60 c, 10 | Команда 3 < Команда 1 +2,000 с | 0/0/0 | -"};
    // Undo restores the value from before the expiry, and redo reapplies it. Stop resets the clock
    // to 60 and keeps the value.
    QTest::newRow("expiry, then undo and redo")
        << QStringList{"start@0", "expire@60000", "undo", "redo", "stop"}
        << QStringList{"60 c, 10 | - | 0/0/0 | -",
                       "0 c, 20 | - | 0/0/0 | -",
                       "0 c, 10 | - | 0/0/0 | -",
                       "0 c, 20 | - | 0/0/0 | -",
                       "60 c, 20 | - | 0/0/0 | -"};
    // Before the start, a press lights its tile. At 1999 ms team 1's tile is still lit from 1000,
    // and at 2000 it goes out. p9 lights nothing. After the start, p1 is a game press and leaves
    // the lit tiles as they were.
    QTest::newRow("button check before the game")
        << QStringList{"p1@1000", "p3@1500", "at@1999", "at@2000", "p9@2100", "p2@2200", "at@2600", "start@2700", "p1@2800"}
        << QStringList{"60 c, 10 | - | 0/0/0 | Команда 1",
                       "60 c, 10 | - | 0/0/0 | Команда 1,Команда 3",
                       "60 c, 10 | - | 0/0/0 | Команда 1,Команда 3",
                       "60 c, 10 | - | 0/0/0 | Команда 3",
                       "60 c, 10 | - | 0/0/0 | Команда 3",
                       "60 c, 10 | - | 0/0/0 | Команда 2,Команда 3",
                       "60 c, 10 | - | 0/0/0 | Команда 2",
                       "60 c, 10 | - | 0/0/0 | Команда 2",
                       "60 c, 10 | Команда 1 | 0/0/0 | Команда 2"};
    // Presses while a question runs or awaits a verdict light nothing. Only after close do they
    // light tiles again.
    QTest::newRow("no check while a question runs or waits")
        << QStringList{"start@0", "p1@100", "p2@200", "yes@300", "p3@400", "p1@500", "close@600", "p2@700", "stop@800", "p3@900"}
        << QStringList{"60 c, 10 | - | 0/0/0 | -",
                       "60 c, 10 | Команда 1 | 0/0/0 | -",
                       "60 c, 10 | Команда 1 < Команда 2 +0,100 с | 0/0/0 | -",
                       "60 c, 20 | - | 10/0/0 | -",
                       "60 c, 20 | Команда 3 | 10/0/0 | -",
                       "60 c, 20 | Команда 3 < Команда 1 +0,100 с | 10/0/0 | -",
                       "60 c, 20 | - | 10/0/0 | -",
                       "60 c, 20 | - | 10/0/0 | Команда 2",
                       "60 c, 20 | - | 10/0/0 | Команда 2",
                       "60 c, 20 | - | 10/0/0 | Команда 2,Команда 3"};
    // clang-format on
}

// The audience screen's content after each event of a question, from the game state, the
// team names and the presses with their arrival moments.
void TestAudience::contentAfterEachEvent()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, screens);
    // A length mismatch would index past the end of screens.
    QCOMPARE(events.size(), screens.size());

    Game game(60, 0, 1);
    for (qsizetype i = 0; i < events.size(); ++i) {
        game.step(events[i]);
        // Every step is compared, so the intermediate states are tested and not only the final
        // one.
        QCOMPARE(text(game.audience()), screens[i]);
    }
}

void TestAudience::namesAndColours()
{
    Game game;
    game.teams[1] = {QStringLiteral("Сова"), QStringLiteral("#112233")};
    game.teams[2] = {QStringLiteral("Ёж"), QStringLiteral("#445566")};
    // The name holds a semicolon and quotes, and it must reach the view unchanged.
    game.teams[3] = {QStringLiteral("Лис; и \"Ко\""), QStringLiteral("#778899")};
    game.play("start@0 p3@100 p2@150");
    const AudienceView view = game.audience();
    QCOMPARE(view.pressed, 3);
    QCOMPARE(view.pressedName, QStringLiteral("Лис; и \"Ко\""));
    QCOMPARE(view.pressedColour, QStringLiteral("#778899"));
    // The delay is 150 - 100 = 50 ms.
    QCOMPARE(view.followers,
             (QList<AudienceView::Follower>{{"Ёж", "#445566", QStringLiteral("+0,050 с")}}));
    QCOMPARE(view.tiles[0], (AudienceView::Tile{"Сова", "#112233", 0, false}));
    QCOMPARE(view.tiles[1].colour, QStringLiteral("#445566"));
}

void TestAudience::delayText_data()
{
    QTest::addColumn<qint64>("ns");
    QTest::addColumn<QString>("text");

    // The delay is rounded half-up to whole milliseconds and written with a decimal comma. For
    // example, 38'500'000 ns is 38.5 ms, which becomes 39.
    QTest::newRow("same arrival") << qint64(0) << "одновременно";
    QTest::newRow("38 ms") << qint64(38'000'000) << "+0,038 с";
    QTest::newRow("rounded down") << qint64(38'499'999) << "+0,038 с";
    QTest::newRow("rounded up") << qint64(38'500'000) << "+0,039 с";
    QTest::newRow("under a millisecond") << qint64(400'000) << "+0,000 с";
    QTest::newRow("two seconds") << qint64(2'000'000'000) << "+2,000 с";
    // 1'999'600'000 ns is 1999.6 ms, which rounds to 2000 ms and carries into the seconds digit.
    QTest::newRow("up to the next second") << qint64(1'999'600'000) << "+2,000 с";
}

void TestAudience::delayText()
{
    QFETCH(qint64, ns);
    // QTEST compares the result with this row's "text" column.
    QTEST(DelayText(ns), "text");
}

QTEST_GUILESS_MAIN(TestAudience)
#include "tst_audience.moc"
