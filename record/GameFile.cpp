/*
 * Keeps the running scores in an INI-style file that each save rewrites whole, and reads them back
 * after a restart. unfinished accepts the file only when it is small enough, marked unfinished,
 * and every field parses within range, so a damaged or foreign file yields nothing rather than
 * wrong scores. save and saveFinished differ only in the finished flag they write.
 */
#include "GameFile.h"

#include "storage/FileLocations.h"
#include "storage/IntegerText.h"
#include "storage/ProfileText.h"
#include "storage/WholeFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Every key is read and written under this one section heading.
const QString section = QStringLiteral("game");

// A small file: anything larger is not ours.
constexpr qint64 largestFile = 4096;

// A score a game can reach; anything beyond was not written by the program.
bool isScore(const std::optional<qint32> &value)
{
    return value && *value >= -ScoreLimit && *value <= ScoreLimit;
}

std::optional<qint32> integerOf(const QByteArray &content, const QString &key)
{
    // A missing key or a value that is not an integer gives nullopt.
    const std::optional<QByteArray> text = ProfileText::value(content, section, key);
    qint32 value = 0;
    if (!text || !TryStrToInt(QString::fromUtf8(*text), value))
        return std::nullopt;
    return value;
}

} // namespace

GameFile::GameFile(QString path) : m_path(std::move(path)) {}

QString GameFile::defaultPath()
{
    return GameFilesFolder() + QStringLiteral("/game.ini");
}

std::optional<GameScores> GameFile::unfinished() const
{
    const std::optional<QByteArray> read = ReadWholeFile(m_path, largestFile);
    if (!read)
        return std::nullopt;
    const QByteArray &content = *read;
    // An empty optional also compares unequal to 0, so a missing or unreadable finished key
    // rejects the file as well.
    if (integerOf(content, QStringLiteral("finished")) != 0)
        return std::nullopt;
    const auto score1 = integerOf(content, QStringLiteral("score1"));
    const auto score2 = integerOf(content, QStringLiteral("score2"));
    const auto score3 = integerOf(content, QStringLiteral("score3"));
    const auto step = integerOf(content, QStringLiteral("step"));
    if (!isScore(score1) || !isScore(score2) || !isScore(score3) || !step || *step < 0 || *step > 4)
        return std::nullopt;
    // All three scores at 0 on step 0 is a game not yet scored, so there is nothing to resume.
    if (*score1 == 0 && *score2 == 0 && *score3 == 0 && *step == 0)
        return std::nullopt;
    return GameScores{*score1, *score2, *score3, *step};
}

bool GameFile::save(const GameState &state)
{
    return write(state, false);
}

bool GameFile::saveFinished(const GameState &state)
{
    return write(state, true);
}

bool GameFile::write(const GameState &state, bool finished)
{
    const QByteArray content = QStringLiteral("[%1]\nfinished=%2\nscore1=%3\nscore2=%4\nscore3=%5\n"
                                              "step=%6\n")
                                   .arg(section)
                                   .arg(finished ? 1 : 0)
                                   .arg(state.Scores.Score1)
                                   .arg(state.Scores.Score2)
                                   .arg(state.Scores.Score3)
                                   .arg(state.Scores.QuestionStep)
                                   .toUtf8();
    // mkpath makes any missing folders on the way; if it fails, nothing is written.
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    try {
        // WriteWholeFile reports failure by throwing EIniFileException, which becomes false here
        // so the caller can tell the host and go on.
        WriteWholeFile(m_path, content);
    } catch (const EIniFileException &) {
        return false;
    }
    return true;
}
