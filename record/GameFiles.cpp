/*
 * Links the game's event stream to two writers: this object saves the scores at each change and
 * marks them finished at the close, while the recorder it owns takes the events for the CSV
 * record.
 */
#include "GameFiles.h"

GameFiles::GameFiles(const GameState &state, GameEvents &events, QString gameFilePath,
                     QObject *parent)
    : QObject(parent), m_state(state), m_gameFile(std::move(gameFilePath)), m_recorder(state, this)
{
    events.subscribe(*this);
    events.subscribe(m_recorder);
    // A recorder failure ends the recording and reaches the host as a message naming what could
    // not be written.
    connect(&m_recorder, &GameRecorder::failed, this, [this](const QString &where) {
        emit recordingStopped();
        emit failed(QStringLiteral("Игра больше не записывается: нельзя записать %1").arg(where));
    });
}

void GameFiles::load(const Teams &teams, bool recording)
{
    m_recorder.setTeams(teams);
    if (recording)
        recordThisRun();
}

std::optional<GameScores> GameFiles::unfinished() const
{
    if (m_gameFile.path().isEmpty())
        return std::nullopt;
    return m_gameFile.unfinished();
}

void GameFiles::setRecording(bool on)
{
    if (on)
        recordThisRun();
    else
        m_recorder.stop();
}

void GameFiles::scoresChanged()
{
    // An empty path turns saving off, and after the first failure no further save is tried, so the
    // host is told once.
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
