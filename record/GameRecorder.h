#pragma once

#include "GameRecord.h"
#include "game/GameEvents.h"
#include "game/GameState.h"
#include "game/Teams.h"

#include <QObject>
#include <memory>
#include <vector>

// The record of each game while the host has it on: which events become rows of the record,
// under which names, and when the rows reach the file. A press only takes notes; its rows are
// made once the arrival is handled, and written at the next scored event, a step taken back
// or done again, or when too many wait. A game without a single event leaves no file; any other
// ends with its standings, a row per team by place. A game's file names the teams as they were
// at its beginning, in its heading and its rows alike; teams named anew during a game get a row
// of their own there, and the next game's file has them.
class GameRecorder : public QObject, public GameObserver
{
    Q_OBJECT

public:
    explicit GameRecorder(const GameState &state, QObject *parent = nullptr);

    void setTeams(const Teams &teams) { m_teams = teams; }

    bool isOn() const { return m_record != nullptr; }
    // A record from here, when none is kept yet.
    void start();
    // The record so far is written and ends.
    void stop();

    void byteRead(const Press &press) override;
    void pressWon() override;
    void arrivalHandled() override;
    void scored(const ScoredEvent &entry) override;
    void takenBack(const ScoredEvent &entry, bool undone) override;
    void started() override;
    void paused() override;
    void stopped() override;
    void newGame() override;
    void teamsNamed(const Teams &teams) override;
    void closing() override { stop(); }

signals:
    // The record could not be written to where: it has ended, and the game goes on.
    void failed(const QString &where);

private:
    // A row of the record with the question value at stake and the scores as they are.
    GameRecord::Row rowOf(const QString &event, qint64 stampNs) const;
    static GameRecord::Row rowOf(const QString &event, qint64 stampNs, const GameScores &scores);
    void addEventRow(const QString &event);
    void addRow(const GameRecord::Row &row);
    void addScoredRow(const QString &event, const ScoredEvent &entry);
    void addStandingsRows();
    void flush();

    const GameState &m_state;
    Teams m_teams;
    std::unique_ptr<GameRecord> m_record;
    int m_events = 0;             // rows after the game's first
    GameScores m_scores;          // as the last of them found them
    std::vector<Press> m_arrival; // presses of the arrival being handled
    qsizetype m_arrivalWinner = -1;
};
