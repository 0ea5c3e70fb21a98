#pragma once

#include "Effects.h"
#include "GameState.h"

#include <vector>

// The scored events of one game, verdicts and expired countdowns, so that the host can take
// them back and do them again. It follows the state at every change of the scores; taking
// back and doing again set only the scores and the question step, never the clock, the armed
// teams or a question in progress.
class ScoreHistory
{
public:
    struct Entry
    {
        qint32 event = 0; // as AwardPoints took it: k right, -k wrong, 0 the countdown ran out
        GameScores before;
        GameScores after;
        // The value the event carried.
        qint32 value() const { return QuestionValue(before.QuestionStep); }
    };

    // A new game from the state as it is: nothing to take back.
    void start(const GameState &state);
    // After every change of the scores or the question step: a scored event since the last
    // call becomes the latest entry and drops those taken back; any other change (a game
    // taken over, the history's own steps) only moves the point the next entry starts from.
    // Returns the new entry, or nullptr.
    const Entry *follow(const GameState &state);

    // Take back the latest entry in effect, or do the first one taken back again: the scores
    // and the question step as they were, then ScoresChanged. Return that entry, or nullptr
    // (and change nothing) when there is none.
    const Entry *undo(GameState &state, Effects &effects);
    const Entry *redo(GameState &state, Effects &effects);
    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_entries.size(); }

private:
    void set(GameState &state, Effects &effects, const GameScores &scores);

    std::vector<Entry> m_entries;
    size_t m_done = 0;    // entries in effect; those after them were taken back
    qint32 m_seen = 0;    // the state's ScoredEvents at the last call
    GameScores m_current; // the scores at the last call
};
