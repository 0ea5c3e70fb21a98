#pragma once

#include "FakeEffects.h"
#include "game/Analiz.h"
#include "game/AudienceView.h"
#include "game/ControlBut.h"
#include "game/Question.h"
#include "game/ScoreHistory.h"

#include <QTest>

// FakeEffects with the hooks the main window gives the audience screen and the score
// history: every byte taken is noted with the moment it arrived, a press shown in the dialog
// has won, and the history follows every change of the scores.
class HookedEffects : public FakeEffects
{
public:
    explicit HookedEffects(GameState &state) : FakeEffects(state), m_hookedState(state) {}

    int readByte() override
    {
        const int byte = FakeEffects::readByte();
        if (byte >= 0) {
            order.byteRead(byte, arrivedAt);
            check.byteRead(byte, arrivedAt, m_hookedState, dialogShown);
        }
        return byte;
    }
    void showDialog() override
    {
        FakeEffects::showDialog();
        order.won(m_hookedState);
    }
    void scoresChanged() override
    {
        FakeEffects::scoresChanged();
        history.follow(m_hookedState);
    }

    PressOrder order;
    ButtonCheck check;
    ScoreHistory history;
    qint64 arrivedAt = 0; // the moment the bytes now waiting arrived

private:
    GameState &m_hookedState;
};

// Plays questions through the game logic with the window stood in for by HookedEffects.
class Game
{
public:
    Game(qint32 timeLimit = 60, qint32 soundOn = 1, qint32 gameType = 1)
    {
        state.TimeLimit = timeLimit;
        state.SoundOn = soundOn;
        state.GameType = gameType;
        SetupQuestion(state);
        fx.setCaption(Caption::Label6, ClockText(state.TimeLeft));
        fx.setCaption(Caption::Button3, QStringLiteral("Старт"));
        fx.history.start(state);
    }

    // Space-separated events: start (a click on "Старт"/"Пауза"), stop, tick, expire (ticks
    // until the countdown stops itself), pN (byte N from the console; pN,M,... several bytes
    // in one arrival; @T after either: arriving T ms into the game), no, yes, close (the
    // dialog's close box), undo, redo, reset ("Обнулить счет"), at@T (T ms into the game).
    void play(const QString &script)
    {
        const QStringList events = script.split(u' ', Qt::SkipEmptyParts);
        for (const QString &event : events)
            step(event);
    }

    void step(const QString &event)
    {
        const QStringList timed = event.split(u'@');
        if (timed.size() > 1)
            now = timed[1].toLongLong() * 1'000'000;
        const QString name = timed[0];
        if (name == u"start") {
            StartPause(state, fx);
        } else if (name == u"stop") {
            StopCountdown(state, fx);
        } else if (name == u"tick") {
            QVERIFY2(fx.timers[1], "a tick while Timer1 is off");
            CountdownTick(state, fx);
        } else if (name == u"expire") {
            for (int i = 0; fx.timers[1] && i < 1000; ++i)
                CountdownTick(state, fx);
        } else if (name.startsWith(u'p')) {
            const QStringList bytes = name.mid(1).split(u',');
            for (const QString &byte : bytes)
                fx.console.append(char(byte.toInt()));
            fx.arrivedAt = now;
            ReceivePress(state, fx);
        } else if (name == u"no") {
            QVERIFY2(fx.dialogShown, "a verdict while the dialog is hidden");
            AnswerWrong(state, fx);
        } else if (name == u"yes") {
            QVERIFY2(fx.dialogShown, "a verdict while the dialog is hidden");
            AnswerRight(state, fx);
        } else if (name == u"close") {
            fx.hideDialog();
        } else if (name == u"undo") {
            fx.history.undo(state, fx);
        } else if (name == u"redo") {
            fx.history.redo(state, fx);
        } else if (name == u"reset") {
            ResetScores(state, fx);
            fx.history.start(state);
        } else if (name != u"at") {
            QFAIL(qPrintable(QStringLiteral("unknown event ") + event));
        }
    }

    AudienceView audience() const
    {
        return DescribeAudience(state, teams, fx.order, fx.check, fx.dialogShown, now);
    }

    GameState state;
    HookedEffects fx{state};
    Teams teams;
    qint64 now = 0; // the monotonic clock, in ns from the game's start
};
