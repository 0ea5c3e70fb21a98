#pragma once

#include "TeamNumbers.h"

#include <QString>
#include <QtGlobal>

// Per-team flags under the teams' own numbers.
struct TeamFlags
{
    qint32 &operator[](int team)
    {
        Q_ASSERT(IsTeam(team));
        return m_flags[team - 1];
    }
    qint32 operator[](int team) const
    {
        Q_ASSERT(IsTeam(team));
        return m_flags[team - 1];
    }

private:
    qint32 m_flags[TeamCount] = {};
};

// Scores stay within -ScoreLimit to ScoreLimit: far more than any game reaches, and far enough
// from the 32-bit limits that no step of a game can overflow them.
constexpr qint32 ScoreLimit = 1'000'000;

// A score worked out in 64 bits, held at the limits.
constexpr qint32 HeldScore(qint64 score)
{
    return qint32(qBound(qint64(-ScoreLimit), score, qint64(ScoreLimit)));
}

// The scores and the question step: what a scored event changes, what the game file keeps
// and what taking back an event restores.
struct GameScores
{
    qint32 Score1 = 0;
    qint32 Score2 = 0;
    qint32 Score3 = 0;
    qint32 QuestionStep = 0; // 0 to 4 between scored events
    bool operator==(const GameScores &) const = default;

    qint32 &score(int team)
    {
        Q_ASSERT(IsTeam(team));
        return team == 1 ? Score1 : team == 2 ? Score2 : Score3;
    }
    qint32 score(int team) const
    {
        Q_ASSERT(IsTeam(team));
        return team == 1 ? Score1 : team == 2 ? Score2 : Score3;
    }
};

// What the next scored event carries at a question step: 10 at step 0 up to 50 at step 4.
constexpr qint32 QuestionValue(qint32 step)
{
    return 10 * (step + 1);
}

// The whole state of a run: the game and the sliding panels. Everything starts at zero
// (the string empty) and lives as long as the program; nothing of it is saved.
// Flags hold 0 or 1: SoundOn, AcceptPresses and TeamArmed count as set only at 1;
// Running and the three *Shown flags count as set at anything but 0.
struct GameState
{
    // Slide offsets: pixels each panel has moved from its hidden position.
    qint32 SettingsSlide = 0;
    qint32 ClockSlide = 0;
    qint32 ScoreSlide = 0;
    qint32 AboutSlide = 0;

    qint32 SoundOn = 0;
    qint32 TimeLimit = 0;
    qint32 TimeLeft = 0;
    qint32 GameType = 0; // 1 = Tolmara mode, anything else the "Свояк" mode
    qint32 SettingsShown = 0;
    qint32 Running = 0;
    qint32 AboutShown = 0;
    qint32 ScoreShown = 0;
    qint32 PressedButton = 0; // the last byte read, 0 to 255
    // The team whose press the verdict dialog shows and which has not been judged yet; 0 when
    // none. The verdict goes to it, whatever bytes were read since.
    qint32 DialogTeam = 0;
    GameScores Scores;
    // The scored events of this run so far and the last of them as AwardPoints took it (k, -k
    // or 0) or, for the host's mend of a score (MendScore), the team k with the host's reason:
    // what the host's score history and the game record follow.
    qint32 ScoredEvents = 0;
    qint32 LastScored = 0;
    qint32 LastMended = 0;
    QString LastReason;
    qint32 AcceptPresses = 0;
    TeamFlags TeamArmed;
    QString ComPortName;
};
