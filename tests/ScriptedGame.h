#pragma once

#include "FakeEffects.h"
#include "game/Analiz.h"
#include "game/AudienceContent.h"
#include "game/ControlBut.h"
#include "game/Question.h"
#include "game/ScoreHistory.h"

#include <QTest>

// FakeEffects that announces what the game does into the stream of game events, as the main
// window does: every byte taken with the moment it arrived, the verdict dialog up and down, a
// press shown in the dialog has won, every change of the scores, and the click of "Стоп" that
// a right answer makes.
class HookedEffects : public FakeEffects
{
public:
    using FakeEffects::FakeEffects;

    int readByte() override
    {
        const int byte = FakeEffects::readByte();
        if (byte >= 0)
            events.byteRead({byte, arrivedAt, arrivedAt, 0});
        return byte;
    }
    void showDialog() override
    {
        FakeEffects::showDialog();
        events.verdictDialogShown(true);
        events.pressWon();
    }
    void hideDialog() override
    {
        FakeEffects::hideDialog();
        events.verdictDialogShown(false);
    }
    void scoresChanged() override
    {
        FakeEffects::scoresChanged();
        events.scoresChanged();
    }
    void clickStop() override
    {
        FakeEffects::clickStop();
        events.stopped();
    }

    GameEvents events;
    qint64 arrivedAt = 0; // the moment the bytes now waiting arrived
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
            if (state.Running)
                fx.events.started();
            else
                fx.events.paused();
        } else if (name == u"stop") {
            StopCountdown(state, fx);
            fx.events.stopped();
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
            history.undo(fx);
        } else if (name == u"redo") {
            history.redo(fx);
        } else if (name == u"reset") {
            ResetScores(state, fx);
            fx.events.newGame();
        } else if (name != u"at") {
            QFAIL(qPrintable(QStringLiteral("unknown event ") + event));
        }
    }

    AudienceView audience() const { return content.view(teams, now); }

    GameState state;
    HookedEffects fx{state};
    ScoreHistory history{state, fx.events};
    AudienceContent content{state, fx.events};
    Teams teams;
    qint64 now = 0; // the monotonic clock, in ns from the game's start
};
