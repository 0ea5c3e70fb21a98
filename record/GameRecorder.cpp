#include "GameRecorder.h"

#include "base/MonotonicClock.h"
#include "game/Standings.h"

namespace {

// Rows wait for the next scored event; a stuck button between two of them may not make them
// grow without end.
constexpr qsizetype mostWaiting = 64 * 1024;

QString scoredEventName(qint32 event)
{
    return event > 0   ? QStringLiteral("верно")
           : event < 0 ? QStringLiteral("неверно")
                       : QStringLiteral("время вышло");
}

} // namespace

GameRecorder::GameRecorder(const GameState &state, QObject *parent)
    : QObject(parent), m_state(state)
{
}

void GameRecorder::start()
{
    if (m_record)
        return;
    m_record = std::make_unique<GameRecord>(GameRecord::defaultFolder(), m_teams,
                                            QDateTime::currentDateTime(), MonotonicNs());
    m_record->add(rowOf(QStringLiteral("начало игры"), MonotonicNs()));
    m_events = 0;
}

void GameRecorder::stop()
{
    if (m_record && m_events > 0) {
        addStandingsRows();
        flush();
    }
    m_record.reset();
    m_arrival.clear();
}

void GameRecorder::byteRead(const Press &press)
{
    if (m_record)
        m_arrival.push_back(press);
}

void GameRecorder::pressWon()
{
    m_arrivalWinner = qsizetype(m_arrival.size()) - 1;
}

void GameRecorder::arrivalHandled()
{
    if (m_record) {
        for (size_t i = 0; i < m_arrival.size(); ++i) {
            const Press &taken = m_arrival[i];
            GameRecord::Row row = rowOf(QStringLiteral("байт"), taken.arrivalNs);
            row.team = taken.byte;
            row.byte = taken.byte;
            row.counted = qsizetype(i) == m_arrivalWinner ? 1 : 0;
            row.button = taken.button;
            row.countsFromNs = taken.stampNs;
            addRow(row);
        }
        if (m_record->waiting() >= mostWaiting)
            QMetaObject::invokeMethod(this, &GameRecorder::flush, Qt::QueuedConnection);
    }
    m_arrival.clear();
    m_arrivalWinner = -1;
}

void GameRecorder::scored(const ScoredEvent &entry)
{
    addScoredRow(entry.mended ? QStringLiteral("поправка") : scoredEventName(entry.event), entry);
}

void GameRecorder::takenBack(const ScoredEvent &entry, bool undone)
{
    addScoredRow(undone ? QStringLiteral("отмена") : QStringLiteral("возврат"), entry);
}

void GameRecorder::started()
{
    addEventRow(QStringLiteral("старт"));
}

void GameRecorder::paused()
{
    addEventRow(QStringLiteral("пауза"));
}

void GameRecorder::stopped()
{
    addEventRow(QStringLiteral("стоп"));
}

void GameRecorder::newGame()
{
    if (!m_record)
        return;
    stop();
    start();
}

// Named before anything happened: the game begins again under the new names. Colours are not
// in the record, and names given again as they were change nothing.
void GameRecorder::teamsNamed(const Teams &teams)
{
    QStringList names;
    bool renamed = false;
    for (int team = 1; team <= TeamCount; ++team) {
        names << teams[team].name;
        renamed = renamed || teams[team].name != m_teams[team].name;
    }
    m_teams = teams;
    if (!m_record || !renamed)
        return;
    if (m_events == 0) {
        m_record.reset();
        start();
        return;
    }
    GameRecord::Row row = rowOf(QStringLiteral("названия команд"), MonotonicNs());
    row.reason = names.join(QStringLiteral("; "));
    addRow(row);
}

GameRecord::Row GameRecorder::rowOf(const QString &event, qint64 stampNs) const
{
    return rowOf(event, stampNs, m_state.Scores);
}

GameRecord::Row GameRecorder::rowOf(const QString &event, qint64 stampNs, const GameScores &scores)
{
    GameRecord::Row row{stampNs, event, 0, -1, -1, QuestionValue(scores.QuestionStep), {}, {}};
    for (int team = 1; team <= TeamCount; ++team)
        row.scores[size_t(team - 1)] = scores.score(team);
    return row;
}

void GameRecorder::addEventRow(const QString &event)
{
    if (m_record)
        addRow(rowOf(event, MonotonicNs()));
}

void GameRecorder::addRow(const GameRecord::Row &row)
{
    m_record->add(row);
    ++m_events;
    m_scores = m_state.Scores;
}

// The event's team and the value it carried, with the scores as they are now; written at once.
void GameRecorder::addScoredRow(const QString &event, const ScoredEvent &entry)
{
    if (!m_record)
        return;
    GameRecord::Row row = rowOf(event, MonotonicNs());
    row.team = qAbs(entry.event);
    row.value = entry.value();
    row.reason = entry.reason;
    addRow(row);
    flush();
}

// The scores as the game's last event left them: "Обнулить счет" has set them to 0 by the time
// the game ends.
void GameRecorder::addStandingsRows()
{
    const qint64 now = MonotonicNs();
    for (const Standing &standing : Standings(m_scores)) {
        GameRecord::Row row =
            rowOf(QStringLiteral("итоги игры: %1 место").arg(standing.place), now, m_scores);
        row.team = standing.team;
        m_record->add(row);
    }
}

// A file that cannot be written ends the record; the game goes on.
void GameRecorder::flush()
{
    if (!m_record || m_record->flush())
        return;
    const QString where =
        m_record->path().isEmpty() ? GameRecord::defaultFolder() : m_record->path();
    m_record.reset();
    m_arrival.clear();
    emit failed(where);
}
