#pragma once

#include "Effects.h"
#include "GameEvents.h"
#include "GameState.h"

#include <vector>

// The scored events of one game, verdicts and expired countdowns, so that the host can take
// them back and do them again. It follows the state at every change of the scores; taking
// back and doing again set only the scores and the question step, never the clock, the armed
// teams or a question in progress. It announces each new entry (scored) and each step
// (takenBack) into the stream it follows.
class ScoreHistory : public GameObserver
{
public:
    using Entry = ScoredEvent;

    // Follows events from the state as it is: nothing to take back yet.
    ScoreHistory(GameState &state, GameEvents &events);

    // Take back the latest entry in effect, or do the first one taken back again: the scores
    // and the question step as they were, then ScoresChanged. Return that entry, or nullptr
    // (and change nothing) when there is none.
    const Entry *undo(Effects &effects);
    const Entry *redo(Effects &effects);
    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_entries.size(); }

    // A scored event since the last change becomes the latest entry and drops those taken
    // back; any other change (a game taken over, the history's own steps) only moves the point
    // the next entry starts from.
    void scoresChanged() override;
    // Nothing to take back from here.
    void newGame() override;

private:
    void set(Effects &effects, const GameScores &scores);

    GameState &m_state;
    GameEvents &m_events;
    std::vector<Entry> m_entries;
    size_t m_done = 0;    // entries in effect; those after them were taken back
    qint32 m_seen = 0;    // the state's ScoredEvents at the last change
    GameScores m_current; // the scores at the last change
};
