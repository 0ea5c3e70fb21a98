#pragma once

#include <QString>
#include <QtGlobal>

// Teams are numbered 1 to 3 everywhere; this keeps that numbering for the per-team flags.
struct TeamFlags
{
    qint32 &operator[](int team)
    {
        Q_ASSERT(team >= 1 && team <= 3);
        return m_flags[team - 1];
    }
    qint32 operator[](int team) const
    {
        Q_ASSERT(team >= 1 && team <= 3);
        return m_flags[team - 1];
    }

private:
    qint32 m_flags[3] = {0, 0, 0};
};

// Scores stay within -ScoreLimit to ScoreLimit: far more than any game reaches, and far enough
// from the 32-bit limits that no step of a game can overflow them.
constexpr qint32 ScoreLimit = 1'000'000;

// The scores and the question step: what a scored event changes, what the game file keeps
// and what taking back an event restores.
struct GameScores
{
    qint32 Score1 = 0;
    qint32 Score2 = 0;
    qint32 Score3 = 0;
    qint32 QuestionStep = 0;
    bool operator==(const GameScores &) const = default;
};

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
    qint32 Score1 = 0;
    qint32 Score2 = 0;
    qint32 Score3 = 0;
    qint32 QuestionStep = 0; // 0 to 4 between scored events
    // The scored events of this run so far and the last of them as AwardPoints took it (k, -k
    // or 0): what the host's score history and the game record follow.
    qint32 ScoredEvents = 0;
    qint32 LastScored = 0;
    qint32 AcceptPresses = 0;
    TeamFlags TeamArmed;
    QString ComPortName;

    qint32 &score(int team)
    {
        Q_ASSERT(team >= 1 && team <= 3);
        return team == 1 ? Score1 : team == 2 ? Score2 : Score3;
    }
    qint32 score(int team) const
    {
        Q_ASSERT(team >= 1 && team <= 3);
        return team == 1 ? Score1 : team == 2 ? Score2 : Score3;
    }
    GameScores scores() const { return {Score1, Score2, Score3, QuestionStep}; }
    void setScores(const GameScores &scores)
    {
        Score1 = scores.Score1;
        Score2 = scores.Score2;
        Score3 = scores.Score3;
        QuestionStep = scores.QuestionStep;
    }
};
