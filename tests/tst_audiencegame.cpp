#include "testsupport/AudienceWindow.h"
#include "testsupport/BoxAnswerer.h"
#include "testsupport/TestWindow.h"
#include "ui/AudienceScreen.h"
#include "ui/Main.h"
#include "ui/ScoreMendDialog.h"

#include <QAction>
#include <QDirIterator>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimerEvent>

// The audience screen and the record through a game in the real main window, on a
// pseudo-terminal: the teams out of the question, the countdown run out, presses that came
// together, the standings on the screen and at the end of a game's record, and the answer
// clock on the screen and in the verdict dialog's title.

namespace {

using Window = TestWindow<TForm1>;

// The real window, noting the sounds it asks for.
class SoundProbe : public TForm1
{
public:
    using TForm1::TForm1;
    QStringList sounds;

protected:
    void playSound(const QString &name) override
    {
        sounds << name;
        TForm1::playSound(name);
    }
};

// The screen in one line: the clock or "Время вышло", the team awaiting the verdict with the
// presses after it, and the teams out of the question.
QString text(const AudienceView &view)
{
    QStringList after;
    for (const AudienceView::Follower &f : view.followers)
        after << f.name + u' ' + f.delay;
    QStringList out;
    for (const AudienceView::Tile &tile : view.tiles) {
        if (tile.out)
            out << tile.name;
    }
    return QStringLiteral("%1 | %2%3 | %4")
        .arg(view.timeUp ? QStringLiteral("Время вышло") : view.clock,
             view.pressed ? view.pressedName : QStringLiteral("-"),
             after.isEmpty() ? QString() : QStringLiteral(" < ") + after.join(QStringLiteral(", ")),
             out.isEmpty() ? QStringLiteral("-") : out.join(u','));
}

// One second of the countdown, as Timer1 would give it.
void tick(Window &w)
{
    QTimer *timer = w.timer(1);
    QVERIFY(timer->isActive());
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

// A step of the host or the console: start (a click on "Старт"/"Пауза"), stop, tick, expire
// (ticks until the countdown stops itself), no, yes, mend (5 points added to the first team by
// the host's mend of a score), or pN (the bytes N, one digit each, in one write of the console).
void step(Window &w, const QString &event)
{
    if (event == u"mend") {
        control<QAction>(&w.form, "ScoreMendAction")->trigger();
        auto *dialog = w.form.findChild<ScoreMendDialog *>();
        QVERIFY(dialog);
        control<QSpinBox>(dialog, "MendValue")->setValue(5);
        control<QPushButton>(dialog, "MendApply")->click();
        // Once the screen shows the mended score, it shows all the mend did.
        QVERIFY(audience());
        QTRY_COMPARE(audience()->view().tiles[0].score, w.state.Scores.score(1));
        QCOMPARE(w.state.Scores.score(1), 5);
    } else if (event == u"start") {
        w.button("Button3")->click();
    } else if (event == u"stop") {
        w.button("Button5")->click();
    } else if (event == u"tick") {
        tick(w);
    } else if (event == u"expire") {
        while (w.timer(1)->isActive())
            tick(w);
    } else if (event == u"no" || event == u"yes") {
        QVERIFY(w.dialog->isVisible());
        w.dialogButton(event == u"no" ? "Button1" : "Button2")->click();
    } else if (event.startsWith(u'p')) {
        QByteArray bytes;
        for (const QChar digit : event.mid(1))
            bytes += char(digit.digitValue());
        QVERIFY(w.pty.send(bytes));
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown event ") + event));
    }
}

// The standings as the screen shows them: place, name and score, by place.
QString standingsText(const AudienceView &view)
{
    QStringList rows;
    for (const AudienceView::Placed &placed : view.standings)
        rows << QStringLiteral("%1 %2 %3").arg(placed.place).arg(placed.name).arg(placed.score);
    return rows.join(QStringLiteral(", "));
}

// The rows of the one record under folder without the two time columns, which the clock
// decides.
QStringList recordRows(const QString &folder)
{
    QDirIterator files(folder, {"*.csv"}, QDir::Files, QDirIterator::Subdirectories);
    if (!files.hasNext())
        return {"no record"};
    const QString path = files.next();
    if (files.hasNext())
        return {"more than one record"};
    QStringList rows = QString::fromUtf8(readAll(path).mid(3)).split(QStringLiteral("\r\n"));
    rows.removeLast();
    rows.removeFirst();
    for (QString &row : rows)
        row = row.section(u';', 2);
    return rows;
}

} // namespace

class TestAudienceGame : public QObject
{
    Q_OBJECT

private slots:
    void questionOnTheScreen_data();
    void questionOnTheScreen();
    void standingsOnTheScreen();
    void standingsEndTheRecord_data();
    void standingsEndTheRecord();
    void answerClock_data();
    void answerClock();
    void answerClockRunsOut();

private:
    QTemporaryDir m_data;
};

void TestAudienceGame::questionOnTheScreen_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("screens");

    // clang-format off
    QTest::newRow("out after a wrong answer until Стоп, through a pause")
        << QStringList{"start", "p1", "no", "tick", "start", "start", "p2", "no", "stop"}
        << QStringList{"60 | - | -",
                       "60 | Команда 1 | -",
                       "20 | - | Команда 1",
                       "19 | - | Команда 1",
                       "19 | - | Команда 1",
                       "19 | - | Команда 1",
                       "19 | Команда 2 | Команда 1",
                       "20 | - | Команда 1,Команда 2",
                       "60 | - | -"};
    QTest::newRow("out until the right answer")
        << QStringList{"start", "p3", "no", "p2", "yes"}
        << QStringList{"60 | - | -",
                       "60 | Команда 3 | -",
                       "20 | - | Команда 3",
                       "20 | Команда 2 | Команда 3",
                       "60 | - | -"};
    QTest::newRow("out until the countdown runs out, then time is up until Пауза")
        << QStringList{"start", "p2", "no", "expire", "start"}
        << QStringList{"60 | - | -",
                       "60 | Команда 2 | -",
                       "20 | - | Команда 2",
                       "Время вышло | - | -",
                       "0 | - | -"};
    QTest::newRow("time is up until Стоп")
        << QStringList{"start", "expire", "stop", "start"}
        << QStringList{"60 | - | -",
                       "Время вышло | - | -",
                       "60 | - | -",
                       "60 | - | -"};
    QTest::newRow("time is up through a mend of a score")
        << QStringList{"start", "expire", "mend", "stop"}
        << QStringList{"60 | - | -",
                       "Время вышло | - | -",
                       "Время вышло | - | -",
                       "60 | - | -"};
    QTest::newRow("a press after time is up, answered wrong: the others' seconds")
        << QStringList{"start", "expire", "p3", "no", "tick"}
        << QStringList{"60 | - | -",
                       "Время вышло | - | -",
                       "Время вышло | Команда 3 | -",
                       "20 | - | Команда 3",
                       "19 | - | Команда 3"};
    QTest::newRow("presses of one arrival came together")
        << QStringList{"start", "p213", "no"}
        << QStringList{"60 | - | -",
                       "60 | Команда 2 < Команда 1 одновременно, Команда 3 одновременно | -",
                       "20 | - | Команда 2"};
    QTest::newRow("a team out presses with the others: no follower")
        << QStringList{"start", "p1", "no", "p13", "yes"}
        << QStringList{"60 | - | -",
                       "60 | Команда 1 | -",
                       "20 | - | Команда 1",
                       "20 | Команда 3 | Команда 1",
                       "60 | - | -"};
    // clang-format on
}

// After each step the screen, once drawn anew, shows it.
void TestAudienceGame::questionOnTheScreen()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, screens);
    QCOMPARE(events.size(), screens.size());

    Window w;
    control<QAction>(&w.form, "AudienceAction")->trigger();
    QVERIFY(audience());
    const AudienceView &view = audience()->view();
    for (qsizetype i = 0; i < events.size(); ++i) {
        step(w, events[i]);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(text(view), screens[i]);
    }
    audience()->close();
}

// F6 shows the standings in place of the game, opening the screen; they follow the scores;
// F6 again, the game; the menu item does the same, and closing the screen ends them.
void TestAudienceGame::standingsOnTheScreen()
{
    PtyPair pty;
    Window w("[setting]\ncom=" + pty.slavePath().toUtf8() +
             "\ntype=1\n[teams]\nname1=Совы\nname3=Лисы\ncolor3=#010203\n");
    auto *action = control<QAction>(&w.form, "StandingsAction");
    QCOMPARE(action->text(), "Турнирная таблица");
    w.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    QVERIFY(!audience());

    QTest::keyClick(&w.form, Qt::Key_F6);
    QVERIFY(audience());
    const AudienceView &view = audience()->view();
    QCOMPARE(standingsText(view), "1 Совы 0, 1 Команда 2 0, 1 Лисы 0");
    QCOMPARE(view.standings[2].colour, "#010203");
    QVERIFY(action->isChecked());
    QVERIFY(control<QAction>(&w.form, "AudienceAction")->isChecked());

    w.button("Button3")->click();
    QVERIFY(pty.send("\x03"));
    QTRY_VERIFY(w.dialog->isVisible());
    w.dialogButton("Button2")->click(); // "Да": Лисы 10
    QTRY_COMPARE(standingsText(view), "1 Лисы 10, 2 Совы 0, 2 Команда 2 0");
    w.button("Button3")->click();
    QVERIFY(pty.send("\x01"));
    QTRY_VERIFY(w.dialog->isVisible());
    w.dialogButton("Button1")->click(); // "Нет": Совы -20
    QTRY_COMPARE(standingsText(view), "1 Лисы 10, 2 Команда 2 0, 3 Совы -20");

    QTest::keyClick(audience(), Qt::Key_F6);
    QTRY_VERIFY(view.standings.isEmpty());
    QVERIFY(!action->isChecked());
    QCOMPARE(view.tiles[0].score, -20);
    action->trigger();
    QTRY_VERIFY(!view.standings.isEmpty());
    audience()->close();
    QTRY_VERIFY(!audience());
    QVERIFY(!action->isChecked());
    control<QAction>(&w.form, "AudienceAction")->trigger();
    QVERIFY(audience()->view().standings.isEmpty());
    audience()->close();
}

void TestAudienceGame::standingsEndTheRecord_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("Обнулить счет") << "reset";
    QTest::newRow("the record turned off") << "off";
    QTest::newRow("the window closed") << "close";
}

// However a game's record ends, its last rows are the standings, a row per team by place,
// with the scores the game ended with.
void TestAudienceGame::standingsEndTheRecord()
{
    QFETCH(QString, end);

    QVERIFY(m_data.isValid());
    QTemporaryDir data(m_data.filePath(QStringLiteral("XXXXXX")));
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    Window w;
    control<QAction>(&w.form, "RecordAction")->trigger();
    w.button("Button3")->click();
    QVERIFY(w.pty.send("\x02"));
    QTRY_VERIFY(w.dialog->isVisible());
    w.dialogButton("Button2")->click(); // team 2 +10, the clock stopped
    w.button("Button3")->click();
    QVERIFY(w.pty.send("\x03"));
    QTRY_VERIFY(w.dialog->isVisible());
    w.dialogButton("Button2")->click(); // team 3 +20
    w.button("Button3")->click();
    QVERIFY(w.pty.send("\x01"));
    QTRY_VERIFY(w.dialog->isVisible());
    w.dialogButton("Button2")->click(); // team 1 +30
    w.button("Button3")->click();
    QVERIFY(w.pty.send("\x02"));
    QTRY_VERIFY(w.dialog->isVisible());
    w.dialogButton("Button2")->click(); // team 2 +40: 30, 50, 20

    if (end == u"reset") {
        BoxAnswerer yes(QStringLiteral("Да"));
        w.button("Button9")->click();
        QCOMPARE(w.label("Label7")->text(), "Команда 1:=0");
    } else if (end == u"off") {
        control<QAction>(&w.form, "RecordAction")->trigger();
    } else {
        w.form.close();
    }
    const QStringList rows = recordRows(data.path());
    QCOMPARE(rows.mid(rows.size() - 4),
             (QStringList{"стоп;;;;50;30;50;20", "итоги игры: 1 место;Команда 2;;;50;30;50;20",
                          "итоги игры: 2 место;Команда 1;;;50;30;50;20",
                          "итоги игры: 3 место;Команда 3;;;50;30;50;20"}));
}

void TestAudienceGame::answerClock_data()
{
    QTest::addColumn<QByteArray>("answer"); // the settings' [answer] section
    QTest::addColumn<QString>("shown");     // [the dialog's title] and the screen's clock
    QTest::addColumn<QString>("verdict");   // the dialog's button, or its close box

    QTest::newRow("off by default") << QByteArray() << "[ ] "
                                    << "Button2";
    QTest::newRow("off at 0") << QByteArray("[answer]\ntime=0\n") << "[ ] "
                              << "Button2";
    QTest::newRow("off beyond 600 s") << QByteArray("[answer]\ntime=601\n") << "[ ] "
                                      << "Button2";
    QTest::newRow("off without a number") << QByteArray("[answer]\ntime=x\n") << "[ ] "
                                          << "Button2";
    QTest::newRow("600 s, ended by Да") << QByteArray("[answer]\ntime=600\n") << "[600 c] 600"
                                        << "Button2";
    QTest::newRow("30 s, ended by Нет") << QByteArray("[answer]\ntime=30\n") << "[30 c] 30"
                                        << "Button1";
    QTest::newRow("30 s, ended by the close box")
        << QByteArray("[answer]\ntime=30\n") << "[30 c] 30"
        << "close";
}

// A press that wins starts the answer clock, when the settings give it seconds, in the dialog's
// title and on the screen; the verdict, or the dialog closed without one, ends it. The host's
// window is as designed either way.
void TestAudienceGame::answerClock()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, shown);
    QFETCH(QString, verdict);

    PtyPair pty;
    Window w("[setting]\ncom=" + pty.slavePath().toUtf8() + "\n" + answer);
    control<QAction>(&w.form, "AudienceAction")->trigger();
    const AudienceView &view = audience()->view();
    auto *timer = control<QTimer>(&w.form, "AnswerTimer");
    QCOMPARE(w.dialog->windowTitle(), " ");

    w.button("Button3")->click();
    QVERIFY(pty.send("\x02"));
    QTRY_VERIFY(w.dialog->isVisible());
    // Set with the dialog; drawn on the screen once the press is handled, long before a second
    // is up.
    const auto shownNow = [&] { return u'[' + w.dialog->windowTitle() + "] " + view.answerClock; };
    QCOMPARE(w.dialog->windowTitle(), shown.section(u']', 0, 0).mid(1));
    QTRY_COMPARE(shownNow(), shown);
    QCOMPARE(timer->isActive(), shown != u"[ ] ");
    QCOMPARE(w.dialogLabel("Label2")->text(), "Нажата кнопка 2");
    QCOMPARE(w.form.windowTitle(), " ");

    if (verdict == u"close")
        w.dialog->close();
    else
        w.dialogButton(verdict)->click();
    QTRY_COMPARE(shownNow(), "[ ] ");
    QVERIFY(!timer->isActive());
    audience()->close();
}

// The clock runs down to 0 and the warning sounds; the dialog stays up and nothing is scored
// until the host's verdict.
void TestAudienceGame::answerClockRunsOut()
{
    PtyPair pty;
    TestWindow<SoundProbe> w("[setting]\ncom=" + pty.slavePath().toUtf8() + "\n[answer]\ntime=2\n");
    control<QAction>(&w.form, "AudienceAction")->trigger();
    const AudienceView &view = audience()->view();

    w.button("Button3")->click();
    QVERIFY(pty.send("\x03"));
    QTRY_VERIFY(w.dialog->isVisible());
    QCOMPARE(w.dialog->windowTitle(), "2 c");
    QCOMPARE(w.form.sounds, QStringList{"button"});
    QTRY_COMPARE_WITH_TIMEOUT(w.dialog->windowTitle(), "0 c", 60000);
    QCOMPARE(w.form.sounds, (QStringList{"button", "start"}));
    QTRY_COMPARE(view.answerClock, "0");
    QCOMPARE(view.pressed, 3);
    QVERIFY(w.dialog->isVisible());
    QCOMPARE(w.state.Scores, GameScores{});
    QVERIFY(!control<QTimer>(&w.form, "AnswerTimer")->isActive());

    w.dialogButton("Button2")->click();
    QCOMPARE(w.label("Label9")->text(), "Команда 3:=10");
    QCOMPARE(w.dialog->windowTitle(), " ");
    QTRY_VERIFY(view.answerClock.isEmpty());
    QCOMPARE(w.form.sounds, (QStringList{"button", "start"}));
    audience()->close();
}

QTEST_MAIN(TestAudienceGame)
#include "tst_audiencegame.moc"
