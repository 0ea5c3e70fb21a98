#pragma once

#include "GameState.h"
#include "Press.h"
#include "Teams.h"

#include <vector>

// A scored event, a verdict, a countdown run out or the host's mend of a score, as the score
// history keeps it.
struct ScoredEvent
{
    qint32 event = 0; // as AwardPoints took it: k right, -k wrong, 0 the countdown ran out
                      // or, for a mend, the team k
    bool mended = false;
    QString reason; // a mend's, as the host gave it
    GameScores before;
    GameScores after;
    // The value the event carried.
    qint32 value() const { return QuestionValue(before.QuestionStep); }
};

// What happens in a game, for everything that follows it beside the game logic: the press
// order, the button check, the score history, the game's files and the audience screen. Each
// overrides what it needs. byteRead and pressWon come while a press is handled: they only
// take notes, and whatever takes longer waits for arrivalHandled.
class GameObserver
{
public:
    virtual ~GameObserver() = default;

    // A press taken for the game: a byte from the console or a network button's press, with
    // its moments.
    virtual void byteRead(const Press & /*press*/) {}
    // The byte taken last has won the question; the state is as the press found it.
    virtual void pressWon() {}
    // The console's bytes have been handled.
    virtual void arrivalHandled() {}
    // The verdict dialog has come up or gone down.
    virtual void verdictDialogShown(bool /*shown*/) {}
    // The scores or the question step have changed: a scored event, a reset, a step taken
    // back or done again, the scores of the last run taken over.
    virtual void scoresChanged() {}
    // The score history has a new scored event.
    virtual void scored(const ScoredEvent & /*entry*/) {}
    // A scored event taken back (undone) or done again.
    virtual void takenBack(const ScoredEvent & /*entry*/, bool /*undone*/) {}
    // The clock or the score lines show something new.
    virtual void clockOrScoresShown() {}
    // "Старт", "Пауза" and "Стоп".
    virtual void started() {}
    virtual void paused() {}
    virtual void stopped() {}
    // A game of its own from here: "Обнулить счет", or the scores of the last run taken over.
    virtual void newGame() {}
    // The button console has gone missing, or is back.
    virtual void consoleMissing(bool /*missing*/) {}
    // The teams' names and colours, as the start reads them or as the host gives them anew.
    virtual void teamsNamed(const Teams & /*teams*/) {}
    // The window closes.
    virtual void closing() {}
};

// The one stream of game events: passes each to every observer, in the order they subscribed.
// The main window announces into it, and so do the tests' stand-ins for the window.
class GameEvents final : public GameObserver
{
public:
    void subscribe(GameObserver &observer) { m_observers.push_back(&observer); }

    void byteRead(const Press &press) override { each(&GameObserver::byteRead, press); }
    void pressWon() override { each(&GameObserver::pressWon); }
    void arrivalHandled() override { each(&GameObserver::arrivalHandled); }
    void verdictDialogShown(bool shown) override { each(&GameObserver::verdictDialogShown, shown); }
    void scoresChanged() override { each(&GameObserver::scoresChanged); }
    void scored(const ScoredEvent &entry) override { each(&GameObserver::scored, entry); }
    void takenBack(const ScoredEvent &entry, bool undone) override
    {
        each(&GameObserver::takenBack, entry, undone);
    }
    void clockOrScoresShown() override { each(&GameObserver::clockOrScoresShown); }
    void started() override { each(&GameObserver::started); }
    void paused() override { each(&GameObserver::paused); }
    void stopped() override { each(&GameObserver::stopped); }
    void newGame() override { each(&GameObserver::newGame); }
    void consoleMissing(bool missing) override { each(&GameObserver::consoleMissing, missing); }
    void teamsNamed(const Teams &teams) override { each(&GameObserver::teamsNamed, teams); }
    void closing() override { each(&GameObserver::closing); }

private:
    template <typename... Parameters, typename... Arguments>
    void each(void (GameObserver::*event)(Parameters...), const Arguments &...arguments)
    {
        for (GameObserver *observer : m_observers)
            (observer->*event)(arguments...);
    }

    std::vector<GameObserver *> m_observers;
};
