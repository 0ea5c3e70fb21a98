#pragma once

#include "GameFile.h"
#include "GameRecorder.h"
#include "game/GameEvents.h"

#include <QObject>
#include <optional>

// The game's files: the scores kept across a crash (GameFile), saved at every change of the
// scores and marked finished at the close, and the record of each game (GameRecorder), on
// while the host has it on. Both follow the stream of game events. Nothing here raises: a file
// that cannot be written is told by failed, and the game goes on.
class GameFiles : public QObject, public GameObserver
{
    Q_OBJECT

public:
    // gameFilePath: where the scores are kept; none are kept when it is empty.
    GameFiles(const GameState &state, GameEvents &events, QString gameFilePath,
              QObject *parent = nullptr);

    // The teams the record names, and the record on from the start when recording.
    void load(const Teams &teams, bool recording);

    // The scores of a game that a run left unfinished, when any was scored.
    std::optional<GameScores> unfinished() const;

    bool isRecording() const { return m_recorder.isOn(); }
    // Every game recorded from here, or none.
    void setRecording(bool on);
    // Recorded for this run alone.
    void recordThisRun() { m_recorder.start(); }

    void scoresChanged() override;
    void closing() override;

signals:
    // A file could not be written: the message for the host, once for the scores' file, and
    // each time the record ends so. The game goes on.
    void failed(const QString &message);
    // The record has ended because its file could not be written.
    void recordingStopped();

private:
    const GameState &m_state;
    GameFile m_gameFile;
    bool m_gameFileFailed = false;
    GameRecorder m_recorder;
};
