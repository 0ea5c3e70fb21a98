#include "ScoreHistory.h"

#include "Analiz.h"

#include <utility>

void ScoreHistory::start(const GameState &state)
{
    m_entries.clear();
    m_done = 0;
    m_seen = state.ScoredEvents;
    m_current = state.Scores;
}

const ScoreHistory::Entry *ScoreHistory::follow(const GameState &state)
{
    const GameScores before = std::exchange(m_current, state.Scores);
    if (state.ScoredEvents == m_seen)
        return nullptr;
    m_seen = state.ScoredEvents;
    m_entries.resize(m_done);
    m_entries.push_back({state.LastScored, before, m_current});
    ++m_done;
    return &m_entries.back();
}

const ScoreHistory::Entry *ScoreHistory::undo(GameState &state, Effects &effects)
{
    if (m_done == 0)
        return nullptr;
    const Entry &entry = m_entries[--m_done];
    set(state, effects, entry.before);
    return &entry;
}

const ScoreHistory::Entry *ScoreHistory::redo(GameState &state, Effects &effects)
{
    if (m_done == m_entries.size())
        return nullptr;
    const Entry &entry = m_entries[m_done++];
    set(state, effects, entry.after);
    return &entry;
}

void ScoreHistory::set(GameState &state, Effects &effects, const GameScores &scores)
{
    state.Scores = scores;
    m_current = scores;
    ScoresChanged(state, effects);
}
