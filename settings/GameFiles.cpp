/*
 * Connects the game's events to two files: the game file, saved on each score change and at
 * closing when it has a path, and the game record kept by the GameRecorder member. Both this
 * object and the recorder subscribe to the same events. A recorder failure becomes a
 * recordingStopped signal followed by a failed message.
 */
#include "GameFiles.h"

#include "ExtraSettings.h"
#include "EIniFileException.h"

GameFiles::GameFiles(const GameState &state, GameEvents &events, QString gameFilePath,
                     QString settingsPath, QObject *parent)
    : QObject(parent), m_state(state), m_gameFile(std::move(gameFilePath)),
      m_settingsPath(std::move(settingsPath)), m_recorder(state, this)
{
    events.subscribe(*this);
    events.subscribe(m_recorder);
    // A record that can no longer be written first reports that recording has stopped, then sends
    // the message naming where the write failed.
    connect(&m_recorder, &GameRecorder::failed, this, [this](const QString &where) {
        emit recordingStopped();
        emit failed(QStringLiteral("Игра больше не записывается: нельзя записать %1").arg(where));
    });
}

void GameFiles::load(const Teams &teams)
{
    // The recorder is given the teams before any record starts, so the first record is headed with
    // them.
    m_recorder.setTeams(teams);
    if (LoadRecording(m_settingsPath))
        recordThisRun();
}

std::optional<GameScores> GameFiles::unfinished() const
{
    // An empty path means no game file is kept, so there is no unfinished game to offer.
    if (m_gameFile.path().isEmpty())
        return std::nullopt;
    return m_gameFile.unfinished();
}

// A settings file that cannot be written keeps the choice for this run only: not worth a box
// in the middle of a game.
void GameFiles::setRecording(bool on)
{
    try {
        SaveRecording(m_settingsPath, on);
    } catch (const EIniFileException &) {
    }
    if (on)
        recordThisRun();
    else
        m_recorder.stop();
}

void GameFiles::scoresChanged()
{
    // After the first failed save, no further save is attempted and no further message is shown.
    // An empty path skips saving altogether.
    if (m_gameFile.path().isEmpty() || m_gameFileFailed || m_gameFile.save(m_state))
        return;
    m_gameFileFailed = true;
    emit failed(
        QStringLiteral("Счет не сохраняется: нельзя записать файл %1").arg(m_gameFile.path()));
}

void GameFiles::closing()
{
    if (!m_gameFile.path().isEmpty())
        m_gameFile.saveFinished(m_state);
}
