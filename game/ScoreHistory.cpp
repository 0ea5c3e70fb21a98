/*
 * Records each scored event with the scores before and after it, and counts how many are in
 * effect, so undo and redo only move that count.
 */
#include "ScoreHistory.h"

#include "Analiz.h"

#include <utility>

ScoreHistory::ScoreHistory(GameState &state, GameEvents &events) : m_state(state), m_events(events)
{
    newGame();
    events.subscribe(*this);
}

void ScoreHistory::newGame()
{
    m_entries.clear();
    m_done = 0;
    m_seen = m_state.ScoredEvents;
    m_current = m_state.Scores;
}

void ScoreHistory::scoresChanged()
{
    // m_current moves on every change, so an undo or a game taken over becomes the next entry's
    // starting point.
    const GameScores before = std::exchange(m_current, m_state.Scores);
    // Only a moved ScoredEvents counter marks a scored event.
    if (m_state.ScoredEvents == m_seen)
        return;
    m_seen = m_state.ScoredEvents;
    // Entries taken back are dropped here, so redo is lost once a new event is scored.
    m_entries.resize(m_done);
    m_entries.push_back(
        {m_state.LastScored, m_state.LastMended == 1, m_state.LastReason, before, m_current});
    ++m_done;
    m_events.scored(m_entries.back());
}

const ScoreHistory::Entry *ScoreHistory::undo(Effects &effects)
{
    if (m_done == 0)
        return nullptr;
    // Undoing restores the entry's before scores; redo restores after.
    const Entry &entry = m_entries[--m_done];
    set(effects, entry.before);
    m_events.takenBack(entry, true);
    return &entry;
}

const ScoreHistory::Entry *ScoreHistory::redo(Effects &effects)
{
    if (m_done == m_entries.size())
        return nullptr;
    const Entry &entry = m_entries[m_done++];
    set(effects, entry.after);
    m_events.takenBack(entry, false);
    return &entry;
}

void ScoreHistory::set(Effects &effects, const GameScores &scores)
{
    m_state.Scores = scores;
    m_current = scores;
    ScoresChanged(m_state, effects);
}
