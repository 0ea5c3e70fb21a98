#pragma once

#include "game/GameState.h"

#include <QString>
#include <optional>

// The scores of the game in progress, kept in a small file among the game's files (GameFilesFolder)
// and replaced whole at every change, so that a crash, a kill or a power cut loses none of them. A
// normal close marks the game finished.
class GameFile
{
public:
    explicit GameFile(QString path);

    // The default place: "game.ini" in GameFilesFolder().
    static QString defaultPath();

    const QString &path() const { return m_path; }

    // The scores of a game that a run left unfinished, when any was scored; nothing after a
    // normal close, without a file, with a file that cannot be read or with a score no game
    // reaches (beyond ScoreLimit).
    std::optional<GameScores> unfinished() const;

    // Both return false when the file cannot be written; the old one then stays as it was.
    bool save(const GameState &state);
    bool saveFinished(const GameState &state);

private:
    bool write(const GameState &state, bool finished);

    QString m_path;
};
