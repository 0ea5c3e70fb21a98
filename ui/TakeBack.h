#pragma once

#include "game/Effects.h"
#include "game/GameEvents.h"
#include "game/ScoreHistory.h"

#include <QObject>

class QAction;

// The host's taking back of scored events and doing them again, through two of the window's
// actions, each enabled while it has something to do.
class TakeBack : public QObject, public GameObserver
{
    Q_OBJECT

public:
    // effects: the main window's, through which the history's steps reach the score lines.
    TakeBack(GameState &state, GameEvents &events, Effects &effects, QAction &undo, QAction &redo);

    void scoresChanged() override { enable(); }
    void newGame() override { enable(); }

private:
    void enable();

    ScoreHistory m_history;
    QAction &m_undo;
    QAction &m_redo;
};
