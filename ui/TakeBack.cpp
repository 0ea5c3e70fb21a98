/*
 * Keeps the undo and redo actions enabled only while the score history can take a step, refreshing
 * them at construction, on each score change and on each new game.
 */
#include "TakeBack.h"

#include <QAction>

TakeBack::TakeBack(GameState &state, GameEvents &events, Effects &effects, QAction &undo,
                   QAction &redo)
    : QObject(&undo), m_history(state, events), m_undo(undo), m_redo(redo)
{
    events.subscribe(*this);
    connect(&undo, &QAction::triggered, this, [this, &effects] { m_history.undo(effects); });
    connect(&redo, &QAction::triggered, this, [this, &effects] { m_history.redo(effects); });
    enable();
}

void TakeBack::enable()
{
    m_undo.setEnabled(m_history.canUndo());
    m_redo.setEnabled(m_history.canRedo());
}
