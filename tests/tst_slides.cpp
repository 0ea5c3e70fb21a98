/*
 * Checks the sliding panels. A toggle flips a panel's shown flag and its button caption at once;
 * then slide timers 2 to 9 move the panel's offset step by step and stop themselves at the end.
 * The fake effects record each caption and each panel's move from its hidden position, and
 * runSlides stands in for the timers firing.
 */
#include "ControlBut.h"
#include "FakeEffects.h"
#include "Slides.h"

#include <QTest>

// Runs the slide timers of the fake until they stop themselves.
static void runSlides(GameState &state, FakeEffects &fx, int maxSteps = 1000)
{
    // Each round steps every active slide timer once, and a round that finds none active ends the
    // run. maxSteps bounds a slide that never stops, so the test fails on the offsets instead of
    // hanging.
    for (int i = 0; i < maxSteps; ++i) {
        bool any = false;
        for (int timer = 2; timer <= 9; ++timer) {
            if (fx.timers[timer]) {
                SlideStep(state, fx, Timer(timer));
                any = true;
            }
        }
        if (!any)
            return;
    }
}

class TestSlides : public QObject
{
    Q_OBJECT

private slots:
    void fullSlides_data();
    void fullSlides();
    void reversalMidSlide();
    void stopWhileHiddenStepsFurtherOut();
};

using Toggler = void (*)(GameState &, Effects &);
// Lets the function pointer and the two enums serve as QTest data columns.
Q_DECLARE_METATYPE(Toggler)
Q_DECLARE_METATYPE(Panel)
Q_DECLARE_METATYPE(Caption)

void TestSlides::fullSlides_data()
{
    // Each row gives a toggle function, the offset it drives, its panel, and the panel's move once
    // fully shown (the full offset along the panel's axis, with its sign). It also gives the
    // button's caption while shown and while hidden.
    QTest::addColumn<Toggler>("toggle");
    QTest::addColumn<int>("field"); // index into the offsets below
    QTest::addColumn<Panel>("panel");
    QTest::addColumn<QPoint>("shownMove");
    QTest::addColumn<int>("shownOffset");
    QTest::addColumn<Caption>("button");
    QTest::addColumn<QString>("hideCaption");
    QTest::addColumn<QString>("showCaption");

    QTest::newRow("settings") << Toggler(ToggleSettings) << 0 << Panel::Panel1 << QPoint(170, 0)
                              << 170 << Caption::Button1 << "Скрыть настройки"
                              << "Показать настройки";
    QTest::newRow("score") << Toggler(ToggleScore) << 2 << Panel::Panel5 << QPoint(0, -190) << 190
                           << Caption::Button6 << "Скрыть счет команд"
                           << "Показать счет команд";
    QTest::newRow("about") << Toggler(ToggleAbout) << 3 << Panel::Panel6 << QPoint(-256, 0) << 256
                           << Caption::Button7 << "Скрыть сведения"
                           << "Сведения о программе";
}

// Picks one slide offset by the field column: 0 settings, 1 clock, 2 score, 3 about.
static qint32 offset(const GameState &state, int field)
{
    const qint32 offsets[] = {state.SettingsSlide, state.ClockSlide, state.ScoreSlide,
                              state.AboutSlide};
    return offsets[field];
}

void TestSlides::fullSlides()
{
    QFETCH(Toggler, toggle);
    QFETCH(int, field);
    QFETCH(Panel, panel);
    QFETCH(Caption, button);

    GameState state;
    FakeEffects fx(state);

    // The caption changes at the toggle itself, before any timer step.
    toggle(state, fx);
    QTEST(fx.captions.value(button), "hideCaption");
    runSlides(state, fx);
    QTEST(offset(state, field), "shownOffset");
    QTEST(fx.panelMoves.value(panel), "shownMove");

    toggle(state, fx);
    QTEST(fx.captions.value(button), "showCaption");
    runSlides(state, fx);
    QCOMPARE(offset(state, field), 0);
    QCOMPARE(fx.panelMoves.value(panel), QPoint(0, 0));
}

void TestSlides::reversalMidSlide()
{
    GameState state;
    FakeEffects fx(state);
    // Ten steps of Timer2 bring the settings offset to 20. Toggling back stops Timer2 at once and
    // keeps the offset where it is, so the panel returns from 20 instead of jumping. The way back
    // runs on another of the timers 2 to 9, since Timer2 is already off.
    ToggleSettings(state, fx);
    for (int i = 0; i < 10; ++i)
        SlideStep(state, fx, Timer::Timer2);
    ToggleSettings(state, fx); // back from where it is
    QVERIFY(!fx.timers[2]);
    QCOMPARE(state.SettingsShown, 0);
    QCOMPARE(state.SettingsSlide, 20);
    runSlides(state, fx);
    QCOMPARE(state.SettingsSlide, 0);
    QCOMPARE(fx.panelMoves.value(Panel::Panel1), QPoint(0, 0));
}

void TestSlides::stopWhileHiddenStepsFurtherOut()
{
    GameState state;
    FakeEffects fx(state);
    // Showing the clock panel slides it to 66. A second Stop, with the panel already hidden, takes
    // it two further to -2, yet the next StartPause still ends at 66, not 68.
    StartPause(state, fx);
    runSlides(state, fx);
    QCOMPARE(state.ClockSlide, 66);
    QCOMPARE(fx.panelMoves.value(Panel::Panel4), QPoint(0, 66));

    StopCountdown(state, fx);
    runSlides(state, fx);
    StopCountdown(state, fx);
    runSlides(state, fx);
    QCOMPARE(state.ClockSlide, -2);
    QCOMPARE(fx.panelMoves.value(Panel::Panel4), QPoint(0, -2));

    StartPause(state, fx);
    runSlides(state, fx);
    QCOMPARE(state.ClockSlide, 66);
    QCOMPARE(fx.panelMoves.value(Panel::Panel4), QPoint(0, 66));
}

QTEST_GUILESS_MAIN(TestSlides)
#include "tst_slides.moc"
