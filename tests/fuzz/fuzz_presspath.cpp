// Random games through the question logic: the host's clicks, timer ticks, the verdicts and
// bytes from the button console in any order and any number. After every event the state
// must be one the game allows, and it may have changed only as that event changes it.

#include "FakeEffects.h"
#include "game/Analiz.h"
#include "game/ControlBut.h"
#include "game/Question.h"
#include "game/Slides.h"
#include "testsupport/Judges.h"

#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <utility>

namespace {

enum class Event {
    StartPause,
    Stop,
    Tick,
    SlideTick,
    Bytes,
    VerdictNo,
    VerdictYes,
    CloseDialog,
    ToggleSettings,
    ToggleScore,
    ToggleAbout,
    Sound,
    Mode,
    NewTimeLimit,
    kMaxValue = NewTimeLimit
};

[[noreturn]] void broken(const char *what, int event)
{
    std::fprintf(stderr, "broken after event %d: %s\n", event, what);
    std::abort();
}

#define EXPECT(condition)                                                                          \
    if (!(condition))                                                                              \
    broken(#condition, eventNumber)

bool isFlag(qint32 value)
{
    return value == 0 || value == 1;
}

// Always true between events.
void checkState(const GameState &s, const FakeEffects &fx, int eventNumber)
{
    EXPECT(s.QuestionStep >= 0 && s.QuestionStep <= 4);
    EXPECT(isFlag(s.Running) && isFlag(s.AcceptPresses));
    EXPECT(isFlag(s.TeamArmed[1]) && isFlag(s.TeamArmed[2]) && isFlag(s.TeamArmed[3]));
    EXPECT(s.PressedButton >= 0 && s.PressedButton <= 255);
    EXPECT(fx.panelMoves.value(Panel::Panel1) == QPoint(s.SettingsSlide, 0));
    EXPECT(fx.panelMoves.value(Panel::Panel4) == QPoint(0, s.ClockSlide));
    EXPECT(fx.panelMoves.value(Panel::Panel5) == QPoint(0, -s.ScoreSlide));
    EXPECT(fx.panelMoves.value(Panel::Panel6) == QPoint(-s.AboutSlide, 0));
    for (const qint32 offset : {s.SettingsSlide, s.ClockSlide, s.ScoreSlide, s.AboutSlide})
        EXPECT(offset % 2 == 0);
    EXPECT(fx.captions.value(Caption::Button3, QStringLiteral("Старт")) ==
           (s.Running ? QStringLiteral("Пауза") : QStringLiteral("Старт")));
    EXPECT(fx.console.isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    GameState s;
    FakeEffects fx(s);

    // As the window's set-up leaves it, with any settings file.
    s.TimeLimit = input.ConsumeIntegral<qint32>();
    s.SoundOn = input.ConsumeBool() ? 1 : 0;
    s.GameType = input.ConsumeBool() ? 1 : 2;
    // The scores of a game taken over, as the game file lets them be.
    for (int team = 1; team <= 3; ++team)
        s.score(team) = qBound(-ScoreLimit, input.ConsumeIntegral<qint32>(), ScoreLimit);
    SetupQuestion(s);
    int dialogTeam = 0; // the press the dialog shows, not judged yet

    for (int eventNumber = 0; eventNumber < 5000 && input.remaining_bytes() > 0; ++eventNumber) {
        const GameState before = s;
        const int showsBefore = fx.dialogShows;
        const Scores scoresBefore = scoresOf(s);
        Scores expectedScores = scoresBefore;
        qint32 expectedTimeLeft = s.TimeLeft;
        int expectedShows = showsBefore;

        switch (input.ConsumeEnum<Event>()) {
        case Event::StartPause:
            StartPause(s, fx);
            break;
        case Event::Stop:
            StopCountdown(s, fx);
            expectedTimeLeft = s.TimeLimit;
            EXPECT(s.TeamArmed[1] && s.TeamArmed[2] && s.TeamArmed[3] && !s.AcceptPresses);
            break;
        case Event::Tick:
            // A timer ticks only while it is enabled.
            if (!fx.timers[1])
                continue;
            CountdownTick(s, fx);
            expectedTimeLeft = qint32(quint32(before.TimeLeft) - 1u);
            if (expectedTimeLeft <= 0)
                expectedScores = scored(scoresBefore, 0, 0);
            EXPECT(fx.captions.value(Caption::Label6) == ClockText(s.TimeLeft));
            break;
        case Event::SlideTick: {
            const int timer = input.ConsumeIntegralInRange(2, 9);
            if (!fx.timers[timer])
                continue;
            SlideStep(s, fx, Timer(timer));
            break;
        }
        case Event::Bytes: {
            const QByteArray bytes = QByteArray::fromStdString(input.ConsumeRandomLengthString(16));
            if (bytes.isEmpty())
                continue;
            fx.console = bytes;
            ReceivePress(s, fx);
            // No byte but the winner's opens the dialog.
            const int winner = expectedWinner(before, bytes);
            if (winner != 0) {
                expectedShows = showsBefore + 1;
                dialogTeam = winner;
                EXPECT(s.PressedButton == winner && fx.dialogShown && !fx.timers[1]);
                EXPECT(fx.captions.value(Caption::DialogLabel2) == DialogLine(winner));
                EXPECT(s.AcceptPresses == 0);
            } else if (before.AcceptPresses == 1) {
                EXPECT(s.PressedButton == static_cast<unsigned char>(bytes.back()));
            } else {
                EXPECT(s.PressedButton == before.PressedButton);
            }
            break;
        }
        case Event::VerdictNo: {
            if (!fx.dialogShown)
                continue;
            AnswerWrong(s, fx);
            // The verdict goes to the team the dialog names, whatever bytes came since.
            const int team = std::exchange(dialogTeam, 0);
            if (team != 0) {
                expectedScores = scored(scoresBefore, team, before.GameType == 1 ? -1 : 0);
                EXPECT(s.TeamArmed[team] == 0);
            }
            expectedTimeLeft = 20;
            EXPECT(!fx.dialogShown && fx.timers[1] && s.AcceptPresses == 1);
            break;
        }
        case Event::VerdictYes: {
            if (!fx.dialogShown)
                continue;
            AnswerRight(s, fx);
            const int team = std::exchange(dialogTeam, 0);
            if (team != 0)
                expectedScores = scored(scoresBefore, team, 1);
            expectedTimeLeft = s.TimeLimit;
            EXPECT(!fx.dialogShown && !fx.timers[1] && s.AcceptPresses == 1 && s.Running == 0);
            break;
        }
        case Event::CloseDialog:
            // The close box hides the dialog and gives no verdict.
            if (!fx.dialogShown)
                continue;
            fx.hideDialog();
            break;
        case Event::ToggleSettings:
            ToggleSettings(s, fx);
            break;
        case Event::ToggleScore:
            ShowScores(s, fx);
            ToggleScore(s, fx);
            break;
        case Event::ToggleAbout:
            ToggleAbout(s, fx);
            break;
        case Event::Sound:
            s.SoundOn = input.ConsumeBool() ? 1 : 0;
            break;
        case Event::Mode:
            s.GameType = input.ConsumeBool() ? 1 : 2;
            break;
        case Event::NewTimeLimit:
            // Applied settings take effect at the next stop.
            s.TimeLimit = input.ConsumeIntegral<qint32>();
            break;
        }

        EXPECT(scoresOf(s) == expectedScores);
        EXPECT(s.TimeLeft == expectedTimeLeft);
        EXPECT(fx.dialogShows == expectedShows);
        checkState(s, fx, eventNumber);
    }
    return 0;
}
