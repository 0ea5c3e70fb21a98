#pragma once

#include <QString>

// Controls whose text the game logic writes.
enum class Caption {
    Label6,       // clock text
    Button1,      // "Показать настройки" / "Скрыть настройки"
    Button3,      // "Старт" / "Пауза"
    Button6,      // score panel toggle
    Button7,      // about panel toggle
    Label7,       // score line of team 1
    Label8,       // score line of team 2
    Label9,       // score line of team 3
    DialogLabel2, // the verdict dialog's "Нажата кнопка k"
};

// The four sliding panels.
enum class Panel { Panel1, Panel4, Panel5, Panel6 };

// The window's timers: the countdown, and a pair per sliding panel (Slides.h says which).
enum class Timer { Timer1 = 1, Timer2, Timer3, Timer4, Timer5, Timer6, Timer7, Timer8, Timer9 };
constexpr int timerCount = 9;

// Everything the game logic does to windows, timers, the button console and the sounds.
// The main window implements it; tests drive whole games through a recording fake.
class Effects
{
public:
    virtual ~Effects() = default;

    // Enabling an enabled timer or disabling a disabled one changes nothing; enabling a
    // disabled one starts a full period; disabling drops the part of the period already
    // elapsed.
    virtual void setTimerEnabled(Timer timer, bool enabled) = 0;
    virtual void setCaption(Caption control, const QString &text) = 0;
    virtual void movePanel(Panel panel, int dx, int dy) = 0;
    // Shows the verdict dialog modeless, or brings it to the front when shown.
    virtual void showDialog() = 0;
    virtual void hideDialog() = 0;
    // Performs a click of "Стоп", which runs its handler.
    virtual void clickStop() = 0;
    // Starts "start" or "button" and returns at once.
    virtual void playSound(const QString &name) = 0;
    // Takes the oldest byte waiting from the button console; -1 when none is waiting.
    virtual int readByte() = 0;
    // The scores or the question step have changed (a scored event or a reset).
    virtual void scoresChanged() = 0;
};
