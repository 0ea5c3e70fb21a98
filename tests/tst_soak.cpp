/*
 * Drives a ProbedWindow through a seeded random session and checks the whole window after every
 * event. Session keeps its own model of what each event should change: the scores with stacks of
 * states for undo and redo, the time left, the clock text, the dialog showings and the bytes read.
 * step snapshots the state, playOne plays one event and adjusts the model, and checkAfter compares
 * the window with the model. randomSession runs the steps, stops at the first mismatch with the
 * recent events attached, and samples resident memory after a warm-up.
 */
#include "game/Question.h"
#include "storage/IntegerText.h"
#include "testsupport/BoxAnswerer.h"
#include "testsupport/Judges.h"
#include "testsupport/ProbedWindow.h"
#include "ui/AudienceScreen.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <QTimerEvent>
#include <unistd.h>

// A long random session through the real window and a pseudo-terminal: every button in any
// order, good and bad settings, the dialog's verdicts and close box, any bytes from the
// console, the ticks of all timers, and the host's extras: the audience screen opened and
// closed, the record turned on and off, scored events taken back and done again. After every event
// the window must be in a state the game allows, changed only as that event changes it, and memory
// must not grow. QUORVEX_SOAK_EVENTS (20000 by default) and QUORVEX_SOAK_SEED (1) choose the
// session; a failure names its seed and event.

namespace {

// Returns a positive integer from the environment, or fallback when the variable is unset, not a
// number, zero or negative.
qint64 envNumber(const char *name, qint64 fallback)
{
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok && value > 0 ? value : fallback;
}

// Returns the resident set size in bytes: the second field of /proc/self/statm counts resident
// pages, multiplied here by the page size. Where the file cannot be read, it returns 0.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// The offscreen platform notes at every showing of the dialog that it cannot raise windows;
// a long session would drown its report in those notes.
QtMessageHandler testLogHandler = nullptr;

// Passes every message except the platform's notes on to the handler that was installed before,
// which testLogHandler holds.
void withoutPlatformNotes(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (!text.startsWith(QStringLiteral("This plugin does not support")))
        testLogHandler(type, context, text);
}

// Time field texts, and whether the integer-text rule takes them.
const QList<std::pair<QString, bool>> timeTexts = {
    {"60", true},   {"5", true},    {" 7", true},   {"0x1E", true}, {"-5", true},
    {"0", true},    {"$3C", true},  {"+30", true},  {"20", true},   {"90", true},
    {"abc", false}, {"4.5", false}, {"45 ", false}, {"", false},    {"99999999999", false},
};

// Port names that name no device; never one of the machine's real serial ports.
const QStringList missingPorts = {"", "/nonexistent/ttyQ", "ttyQUORVEXNONE", "COM999"};

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void randomSession();
};

// Owns the window under test and the model of what it should show. One instance plays the whole
// session, so its expectations carry from one event to the next.
class Session
{
public:
    Session(quint32 seed) : m_random(seed)
    {
        // Records of the games go to a scratch data folder.
        qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
        // The timers never fire by themselves: the session ticks them, so that a seed
        // always plays the same session.
        for (QTimer *timer : timers())
            timer->setInterval(24 * 3600 * 1000);
        // m_clock is the text the clock label must show. It starts from the window's own text and
        // changes only when an event sets the clock anew.
        m_clock = w.label("Label6")->text();
    }

    // Plays one random event and returns what went wrong, if anything.
    QString step()
    {
        // Every expectation starts from the state before the event, and only the drawn event
        // changes it, so any other change shows up in checkAfter.
        const GameState before = w.state;
        m_expectedScores = scoresOf(before);
        m_expectedTimeLeft = before.TimeLeft;
        m_expectedShows = w.form.dialogShows;
        m_expectedBytes = w.form.bytesTaken;

        QString error;
        // Draws again until an event can happen now, so that each step plays exactly one event.
        for (error = QStringLiteral("no event"); error == QStringLiteral("no event");)
            error = playOne(before);
        if (!error.isEmpty())
            return error;
        return checkAfter();
    }

    // The last 12 events, for the failure report.
    QStringList recent;
    ProbedWindow w;

private:
    // Timers 1 to timerCount of the window. The first is the countdown; the rest are the slide
    // timers.
    QList<QTimer *> timers() const
    {
        QList<QTimer *> timers;
        for (int n = 1; n <= timerCount; ++n)
            timers << w.timer(n);
        return timers;
    }

    void note(const QString &event)
    {
        recent << event;
        if (recent.size() > 12)
            recent.removeFirst();
    }

    // Delivers a timer event carrying the timer's own id, so the QTimer emits timeout as if it had
    // fired, without waiting.
    static void tick(QTimer *timer)
    {
        QTimerEvent event(timer->timerId());
        QCoreApplication::sendEvent(timer, &event);
    }

    // One event, or "no event" when the one drawn cannot happen now.
    QString playOne(const GameState &before)
    {
        // One draw in 50 goes to the host's extras. Out of 100, the rest split as 8 Старт/Пауза, 4
        // Стоп, 18 countdown ticks, 20 slide ticks, 15 console byte batches, 6 panel toggles, 3
        // radio buttons, 2 applies, 1 reset and 23 dialog events.
        if (m_random.bounded(50) == 0)
            return extra();
        const int draw = m_random.bounded(100);
        if (draw < 8) {
            note("Старт/Пауза");
            w.button("Button3")->click();
        } else if (draw < 12) {
            note("Стоп");
            w.button("Button5")->click();
            // Стоп puts the clock back to the time limit, whatever state the game is in.
            m_expectedTimeLeft = w.state.TimeLimit;
            m_clock = ClockText(w.state.TimeLimit);
        } else if (draw < 30) {
            if (!w.timer(1)->isActive())
                return QStringLiteral("no event");
            note("Timer1");
            tick(w.timer(1));
            // One second less, computed in unsigned arithmetic so that the lowest qint32 wraps
            // instead of overflowing. Reaching 0 or below is an expiry, which moves the step with
            // no team scoring.
            m_expectedTimeLeft = qint32(quint32(before.TimeLeft) - 1u);
            m_clock = ClockText(m_expectedTimeLeft);
            if (m_expectedTimeLeft <= 0)
                expectScored(scored(m_expectedScores, 0, 0));
        } else if (draw < 50) {
            // Takes every timer but the countdown and keeps the active ones; with none running,
            // the draw is void.
            QList<QTimer *> sliding = timers().mid(1);
            sliding.removeIf([](QTimer *timer) { return !timer->isActive(); });
            if (sliding.isEmpty())
                return QStringLiteral("no event");
            QTimer *timer = sliding[m_random.bounded(int(sliding.size()))];
            note(timer->objectName());
            tick(timer);
        } else if (draw < 65) {
            return sendBytes(before);
        } else if (draw < 71) {
            QPushButton *toggles[] = {w.button("Button1"), w.button("Button6"),
                                      w.button("Button7")};
            QPushButton *toggle = toggles[m_random.bounded(3)];
            note(toggle->objectName());
            toggle->click();
        } else if (draw < 74) {
            QRadioButton *radios[] = {w.radio("RadioButton1"), w.radio("RadioButton2"),
                                      w.radio("RadioButton5"), w.radio("RadioButton6")};
            QRadioButton *radio = radios[m_random.bounded(4)];
            note(radio->objectName());
            radio->click();
        } else if (draw < 76) {
            return apply(before);
        } else if (draw < 77) {
            const bool yes = m_random.bounded(2) == 0;
            note(QStringLiteral("Обнулить счет, ") + (yes ? "Да" : "Нет"));
            BoxAnswerer answer(yes ? QStringLiteral("Да") : QStringLiteral("Нет"));
            w.button("Button9")->click();
            // Exactly one box, the reset question, must appear whichever answer is given. Да
            // clears the scores and both history stacks, and Нет changes nothing.
            if (answer.texts() != QStringList{QStringLiteral("Обнулить счет команд?")})
                return QStringLiteral("reset asked ") + answer.texts().join('|');
            if (yes) {
                m_expectedScores = Scores();
                m_takenBack.clear();
                m_undone.clear();
            }
        } else {
            return verdict(before, draw);
        }
        return QString();
    }

    // The host's extras, reached through their actions as through their keys.
    QString extra()
    {
        // Of the four actions, only UndoAction and RedoAction change the expected scores.
        const char *const names[] = {"AudienceAction", "RecordAction", "UndoAction", "RedoAction"};
        const int drawn = m_random.bounded(4);
        note(QLatin1String(names[drawn]));
        control<QAction>(&w.form, QLatin1String(names[drawn]))->trigger();
        // Taking back gives the scores before the latest scored event, doing again those
        // after the one last taken back.
        if (drawn == 2 && !m_takenBack.isEmpty()) {
            m_undone << m_expectedScores;
            m_expectedScores = m_takenBack.takeLast();
        } else if (drawn == 3 && !m_undone.isEmpty()) {
            m_takenBack << m_expectedScores;
            m_expectedScores = m_undone.takeLast();
        }
        // An undo or redo with an empty stack leaves the expectations as they were.
        return QString();
    }

    // A new scored event: the scores before it become the latest state to take back, and nothing
    // taken back can be done again any more.
    void expectScored(const Scores &after)
    {
        m_takenBack << m_expectedScores;
        m_undone.clear();
        m_expectedScores = after;
    }

    // The audience screen, once drawn anew after the event, shows the game as it is.
    QString checkAudience()
    {
        // Only a visible top-level widget named AudienceScreen is checked; while none is open
        // there is nothing to compare.
        AudienceScreen *screen = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->objectName() == "AudienceScreen")
                screen = static_cast<AudienceScreen *>(window);
        }
        if (!screen)
            return QString();
        // Lets the screen handle the updates the event queued before its view is read.
        QCoreApplication::processEvents();
        const AudienceView &view = screen->view();
        const GameState &s = w.state;
        // The screen names a pressed team only while the dialog is up. The value shown is 10 times
        // the step plus one, for example 30 at step 2.
        const int pressed = w.dialog->isVisible() ? s.DialogTeam : 0;
        if (view.clock != QString::number(s.TimeLeft) ||
            view.value != 10 * (s.Scores.QuestionStep + 1) || view.pressed != pressed ||
            view.tiles[0].score != s.Scores.Score1 || view.tiles[1].score != s.Scores.Score2 ||
            view.tiles[2].score != s.Scores.Score3)
            return QStringLiteral("the audience screen shows %1 s, %2, team %3, %4/%5/%6")
                .arg(view.clock)
                .arg(view.value)
                .arg(view.pressed)
                .arg(view.tiles[0].score)
                .arg(view.tiles[1].score)
                .arg(view.tiles[2].score);
        return QString();
    }

    QString sendBytes(const GameState &before)
    {
        QByteArray bytes;
        // Sends one to four bytes. Each has even odds of being a team byte from 1 to 3 or any byte
        // from 0 to 255, so presses stay frequent among the noise.
        for (int n = 1 + m_random.bounded(4); n > 0; --n)
            bytes += char(m_random.bounded(2) ? 1 + m_random.bounded(3) : m_random.bounded(256));
        note(QStringLiteral("bytes ") + bytes.toHex(' '));
        if (!w.port()->Connected()) {
            // Nobody reads them; the next opening of the port discards them. Keep the line
            // from filling up.
            if (w.pty.lineHasBytes())
                return QString();
            if (!w.pty.send(bytes))
                return QStringLiteral("cannot write to the pseudo-terminal");
            // Waits up to five seconds for the batch to reach the line, so that the next draw
            // finds it there.
            QElapsedTimer waited;
            waited.start();
            while (!w.pty.lineHasBytes() && waited.elapsed() < 5000)
                QThread::usleep(100);
            return QString();
        }
        if (!w.pty.send(bytes))
            return QStringLiteral("cannot write to the pseudo-terminal");
        // With the port open, the press logic must take every byte sent; events are pumped for up
        // to five seconds until its count catches up.
        m_expectedBytes += bytes.size();
        QElapsedTimer waited;
        waited.start();
        while (w.form.bytesTaken < m_expectedBytes && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The message counts what was taken of this batch: the total taken, minus the total
        // expected before the batch. For example, it reads 3 of 4 when bytesTaken is one short.
        if (w.form.bytesTaken != m_expectedBytes)
            return QStringLiteral("the press logic took %1 of %2 bytes")
                .arg(w.form.bytesTaken - m_expectedBytes + bytes.size())
                .arg(bytes.size());

        // expectedWinner judges, from the state before the bytes, which byte wins the press, if
        // any. A win must open the dialog once, stop the countdown, and set the team the next
        // verdict goes to.
        const int winner = expectedWinner(before, bytes);
        if (winner != 0) {
            ++m_expectedShows;
            m_dialogTeam = winner;
            if (w.state.PressedButton != winner || !w.dialog->isVisible() ||
                w.dialogLabel("Label2")->text() != DialogLine(winner) || w.timer(1)->isActive())
                return QStringLiteral("team %1 pressed first; the dialog names byte %2")
                    .arg(winner)
                    .arg(w.state.PressedButton);
        } else if (before.AcceptPresses == 1 &&
                   w.state.PressedButton != static_cast<unsigned char>(bytes.back())) {
            // With no winner but presses accepted, the last byte must still land in PressedButton.
            // The cast lets a byte above 127 compare correctly where char is signed.
            return QStringLiteral("the last byte is not in PressedButton");
        }
        return QString();
    }

    QString apply(const GameState &before)
    {
        // Picks a time text from the table along with whether it should pass. The port is the
        // pseudo-terminal's own four times in five, and otherwise a name that opens nothing.
        const auto &[timeText, goodTime] = timeTexts[m_random.bounded(int(timeTexts.size()))];
        const bool goodPort = m_random.bounded(5) != 0;
        const QString port =
            goodPort ? w.pty.slavePath() : missingPorts[m_random.bounded(int(missingPorts.size()))];
        note(QStringLiteral("apply time \"%1\" port \"%2\"").arg(timeText, port));
        w.timeField()->setText(timeText);
        w.portBox()->setEditText(port);
        const bool wasOpen = w.port()->Connected();
        // BoxAnswerer answers OK to each box that comes up and keeps their texts for the check
        // below.
        BoxAnswerer answer(QStringLiteral("OK"));
        w.button("Button2")->click();

        // A refused time gives only the integer message, so the port is never tried. Otherwise a
        // missing port gives only the port message, and a good setting gives none.
        const QStringList expectedBoxes =
            !goodTime
                ? QStringList{QStringLiteral("''%1'' is not a valid integer value.").arg(timeText)}
            : !goodPort ? QStringList{QStringLiteral("Попытка открыть несуществующий COM-порт.")}
                        : QStringList();
        if (answer.texts() != expectedBoxes)
            return QStringLiteral("apply showed ") + answer.texts().join('|');
        // A refused time leaves the port as it was.
        if (w.port()->Connected() != (goodTime ? goodPort : wasOpen))
            return QStringLiteral("the port is %1").arg(w.port()->Connected() ? "open" : "closed");
        if (!goodTime && w.state.TimeLimit != before.TimeLimit)
            return QStringLiteral("a refused time changed the time limit");
        if (goodTime && w.state.TimeLimit != StrToInt(timeText))
            return QStringLiteral("the time limit was not taken over");
        return QString();
    }

    QString verdict(const GameState &before, int draw)
    {
        // With the dialog down no verdict can be given, so the draw is void.
        if (!w.dialog->isVisible())
            return QStringLiteral("no event");
        // The verdict goes to the team the dialog names, whatever bytes came since.
        const int team = std::exchange(m_dialogTeam, 0);
        // The exchange clears the pending team, so a verdict scores only for a team the session
        // saw win the press the dialog shows.
        const bool scores = team != 0;
        // Нет takes 13 draws in 23, Да takes 7 and the close box 3. Нет passes -1 in game type 1
        // and 0 otherwise, and after it the clock must stand at 20 and the wrong team must be
        // disarmed.
        if (draw < 90) {
            note("Нет");
            w.dialogButton("Button1")->click();
            if (scores)
                expectScored(scored(m_expectedScores, team, before.GameType == 1 ? -1 : 0));
            m_expectedTimeLeft = 20;
            if (scores && w.state.TeamArmed[team] != 0)
                return QStringLiteral("the team that answered wrong is still armed");
        } else if (draw < 97) {
            note("Да");
            w.dialogButton("Button2")->click();
            if (scores)
                expectScored(scored(m_expectedScores, team, 1));
            m_expectedTimeLeft = w.state.TimeLimit;
            m_clock = ClockText(w.state.TimeLimit);
        } else {
            note("dialog closed");
            w.dialog->close();
            // Closing gives no verdict, so the press stays pending for the next one.
            m_dialogTeam = team;
        }
        if (w.dialog->isVisible())
            return QStringLiteral("the dialog stayed up");
        return QString();
    }

    QString checkAfter()
    {
        // Runs the checks in a fixed order and returns the first mismatch, so the report names the
        // earliest broken rule.
        const GameState &s = w.state;
        const ProbedForm &f = w.form;
        if (scoresOf(s) != m_expectedScores)
            return QStringLiteral("scores %1 %2 %3, step %4: not as the event gives")
                .arg(s.Scores.Score1)
                .arg(s.Scores.Score2)
                .arg(s.Scores.Score3)
                .arg(s.Scores.QuestionStep);
        if (s.TimeLeft != m_expectedTimeLeft)
            return QStringLiteral("TimeLeft %1, expected %2")
                .arg(s.TimeLeft)
                .arg(m_expectedTimeLeft);
        if (f.dialogShows != m_expectedShows || !f.wrongShows.isEmpty())
            return QStringLiteral("dialog shown %1 times, expected %2; %3")
                .arg(f.dialogShows)
                .arg(m_expectedShows)
                .arg(f.wrongShows.join(", "));
        if (f.bytesTaken != m_expectedBytes)
            return QStringLiteral("bytes read that were never sent while the port was open");
        if (s.Scores.QuestionStep < 0 || s.Scores.QuestionStep > 4)
            return QStringLiteral("QuestionStep %1").arg(s.Scores.QuestionStep);
        for (const qint32 flag : {s.Running, s.AcceptPresses, s.TeamArmed[1], s.TeamArmed[2],
                                  s.TeamArmed[3], s.SettingsShown, s.ScoreShown, s.AboutShown}) {
            if (flag != 0 && flag != 1)
                return QStringLiteral("a flag holds %1").arg(flag);
        }
        // Each panel must sit at its hidden position moved by its slide offset. For example,
        // Panel1 is at x = -173 + SettingsSlide, which is -3 when shown with an offset of 170.
        if (w.panel("Panel1")->pos() != QPoint(-173 + s.SettingsSlide, 0) ||
            w.panel("Panel4")->pos() != QPoint(0, -73 + s.ClockSlide) ||
            w.panel("Panel5")->pos() != QPoint(0, 255 - s.ScoreSlide) ||
            w.panel("Panel6")->pos() != QPoint(552 - s.AboutSlide, 0))
            return QStringLiteral("a panel is not at its hidden position plus its offset");
        for (const qint32 offset : {s.SettingsSlide, s.ClockSlide, s.ScoreSlide, s.AboutSlide}) {
            // Offsets must stay even, as moves of two at a time keep them.
            if (offset % 2 != 0)
                return QStringLiteral("an odd offset %1").arg(offset);
        }
        if (w.button("Button3")->text() !=
            (s.Running ? QStringLiteral("Пауза") : QStringLiteral("Старт")))
            return QStringLiteral("Button3 reads %1 with Running %2")
                .arg(w.button("Button3")->text())
                .arg(s.Running);
        if (w.label("Label6")->text() != m_clock)
            return QStringLiteral("the clock reads %1, expected %2")
                .arg(w.label("Label6")->text(), m_clock);
        return checkAudience();
    }

    QRandomGenerator m_random;
    Scores m_expectedScores;
    qint32 m_expectedTimeLeft = 0;
    int m_expectedShows = 0;
    int m_dialogTeam = 0; // the press the dialog shows, not judged yet
    // Running total of the bytes the press logic must have taken, counting only bytes sent while
    // the port was open.
    qint64 m_expectedBytes = 0;
    QString m_clock;
    // The scores before each scored event in effect, and after each one taken back.
    QList<Scores> m_takenBack;
    QList<Scores> m_undone;
    // Scratch folder for the game records, removed with the session.
    QTemporaryDir m_data;
};

void TestSoak::randomSession()
{
    const qint64 events = envNumber("QUORVEX_SOAK_EVENTS", 20000);
    // The seed must be positive; a value above 32 bits keeps only its low 32 bits.
    const quint32 seed = quint32(envNumber("QUORVEX_SOAK_SEED", 1));
    // Keeps the previous handler, both for the filter to pass messages on to and to be put back at
    // the end.
    testLogHandler = qInstallMessageHandler(withoutPlatformNotes);
    Session session(seed);
    // The session's byte counts assume the port is open from the start.
    QVERIFY(session.w.port()->Connected());

    QElapsedTimer clock;
    clock.start();
    // Memory is measured from the end of a warm-up, which is 2000 events or a quarter of the
    // session, whichever is smaller; it is then sampled every 1000 events. With the default 20000
    // events, samples fall from 3000 to 20000. With 100 events nothing is sampled, and the growth
    // comes out as 0.
    const qint64 warmUp = qMin<qint64>(2000, events / 4);
    qint64 residentAfterWarmUp = 0;
    qint64 mostResident = 0;
    for (qint64 n = 1; n <= events; ++n) {
        const QString error = session.step();
        if (!error.isEmpty()) {
            QFAIL(qPrintable(QStringLiteral("seed %1, event %2: %3\nlast events: %4")
                                 .arg(seed)
                                 .arg(n)
                                 .arg(error, session.recent.join(" / "))));
        }
        if (n == warmUp)
            residentAfterWarmUp = residentBytes();
        if (n > warmUp && n % 1000 == 0)
            mostResident = qMax(mostResident, residentBytes());
    }
    // Clamped at 0, because the largest sample can be below the warm-up reading.
    const qint64 growth = qMax<qint64>(0, mostResident - residentAfterWarmUp);
    qInfo("seed %u: %lld events in %lld ms, %lld bytes read, %d presses won; resident memory "
          "grew by %lld KiB",
          seed, events, clock.elapsed(), session.w.form.bytesTaken, session.w.form.dialogShows,
          growth / 1024);
    qInstallMessageHandler(testLogHandler);
#ifndef __SANITIZE_ADDRESS__
    // Under AddressSanitizer freed memory is held back on purpose; there its leak check at
    // exit stands in for this.
    QVERIFY2(
        growth < 4 * 1024 * 1024,
        qPrintable(QStringLiteral("seed %1: memory grew by %2 KiB").arg(seed).arg(growth / 1024)));
#endif
}

// QTEST_MAIN and not the GUI-less form, since the session drives real widgets.
QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
