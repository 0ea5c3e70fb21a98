/*
 * Drives the main window TForm1 and its verdict dialog TForm2 through TestWindow, which supplies
 * settings bytes, a pty pair as the console port, and helpers that find controls and timers by
 * name. The first tests check the window as designed: geometry, parents, texts, stacking, tab
 * order, fonts and timers. Later ones play the game. The host starts the clock, a byte sent on the
 * pty names the team that pressed, and the dialog's verdict moves the scores, the step and the
 * clock. BoxAnswerer answers message boxes and records their texts, so a test can also prove that
 * none appeared.
 */
#include "testsupport/BoxAnswerer.h"
#include "testsupport/ProbedWindow.h"
#include "testsupport/TestWindow.h"
#include "ui/AudienceLayout.h"
#include "ui/AudienceScreen.h"
#include "ui/Main.h"
#include "ui/QweshF.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using Window = TestWindow<TForm1>;

// A window whose port fails once to give a byte, taking it all the same.
class FailingReadForm : public TForm1
{
public:
    using TForm1::TForm1;

    // When failNextRead is set, the flag is cleared and the base read still takes the byte from
    // the port before the error is thrown, so that byte is lost and the next one is read normally.
    int readByte() override
    {
        if (!failNextRead)
            return TForm1::readByte();
        failNextRead = false;
        TForm1::readByte();
        throw EComPort(QStringLiteral("Ошибка чтения из порта"));
    }

    // Set by the test and cleared by readByte; the test waits for it to clear to know the failing
    // read has happened.
    bool failNextRead = false;
};

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void controls_data();
    void controls();
    void stacking();
    void fontsAndTimers();
    void setupFromSettings_data();
    void setupFromSettings();
    void radioButtons();
    void slidesIntoView();
    void reversalMidSlide();
    void wholeQuestion();
    void dialogLayoutAndFocus();
    void closingDialogGivesNoVerdict();
    void resetScores_data();
    void resetScores();
    void resetQuestionDefaultsToNo();
    void failedApplyKeepsConsole_data();
    void failedApplyKeepsConsole();
    void doubleClickOnVerdictCountsOnce_data();
    void doubleClickOnVerdictCountsOnce();
    void pressErrorShowsNoBox();
    void consoleVanishesAndComesBack();
};

void TestMainWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry"); // a label's size follows its text: only its corner counts
    QTest::addColumn<QString>("text");

    // An empty text means the control's text is not checked.
    const QString none;
    auto row = [](const char *name, const char *parent, QRect geometry, const QString &text) {
        QTest::newRow(name) << QString(name) << QString(parent) << geometry << text;
    };
    // clang-format off
    row("Image1",       "Form1",  {0, -3, 328, 237},   none);
    row("Image2",       "Form1",  {394, 0, 126, 69},   none);
    row("Button6",      "Form1",  {371, 153, 151, 25}, "Показать счет команд");
    row("Panel1",       "Form1",  {-173, 0, 173, 253}, none);
    row("Label1",       "Panel1", {15, 70, 0, 0},      "COM порт");
    row("Label2",       "Panel1", {19, 101, 0, 0},     "Время (с)");
    row("Label3",       "Panel1", {16, 134, 0, 0},     "Звук");
    row("Edit1",        "Panel1", {71, 98, 89, 21},    none);
    row("Panel2",       "Panel1", {46, 125, 114, 33},  none);
    row("RadioButton1", "Panel2", {0, 8, 45, 17},      "Вкл.");
    row("RadioButton2", "Panel2", {67, 8, 57, 17},     "Выкл.");
    row("Button2",      "Panel1", {7, 202, 154, 25},   "Применить настройки");
    row("ComboBox1",    "Panel1", {71, 67, 89, 21},    none);
    row("Button9",      "Panel1", {7, 171, 153, 25},   "Обнулить счет");
    row("Panel7",       "Panel1", {7, 19, 154, 33},    none);
    row("RadioButton5", "Panel7", {9, 9, 66, 17},      "Tolmara");
    row("RadioButton6", "Panel7", {94, 9, 51, 17},     "Свояк");
    row("Button1",      "Form1",  {371, 122, 151, 25}, "Показать настройки");
    row("Panel4",       "Form1",  {0, -73, 554, 73},   none);
    // Label6 has no text as designed; it shows the clock once the settings are read.
    row("Label6",       "Panel4", {237, 13, 0, 0},     none);
    row("Button3",      "Form1",  {371, 75, 62, 25},   "Старт");
    row("Button5",      "Form1",  {464, 75, 58, 25},   "Стоп");
    row("Button7",      "Form1",  {371, 185, 151, 25}, "Сведения о программе");
    row("Panel6",       "Form1",  {552, 0, 255, 184},  none);
    row("Label10",      "Panel6", {56, 15, 0, 0},      "\"Quorvex\"");
    row("Label11",      "Panel6", {20, 43, 0, 0},      "Эта программа написана специально");
    row("Label12",      "Panel6", {10, 62, 0, 0},      none);
    row("Label13",      "Panel6", {42, 152, 0, 0},     none);
    row("Panel5",       "Form1",  {0, 255, 328, 176},  none);
    row("Label7",       "Panel5", {71, 22, 0, 0},      none);
    row("Label8",       "Panel5", {71, 76, 0, 0},      none);
    row("Label9",       "Panel5", {71, 135, 0, 0},     none);
    // clang-format on
}

// The window as designed, before its creation handler has run.
void TestMainWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    GameState state;
    TForm1 form(state, QString());
    QCOMPARE(form.size(), QSize(546, 242));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(form.windowTitle().trimmed(), QString());

    auto *widget = control<QWidget>(&form, name);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    // Labels listed with an empty size are checked only for their corner and for a size that
    // matches their text.
    if (auto *label = qobject_cast<QLabel *>(widget); label && geometry.isEmpty()) {
        QCOMPARE(label->pos(), geometry.topLeft());
        QCOMPARE(label->size(), label->sizeHint());
    } else {
        QCOMPARE(widget->geometry(), geometry);
    }
    if (!text.isEmpty()) {
        const QString shown = widget->property("text").toString();
        QCOMPARE(shown, text);
    }
}

void TestMainWindow::stacking()
{
    GameState state;
    TForm1 form(state, QString());
    QStringList windowed, pictures;
    // Children come in creation order. Labels are sorted out as pictures and every other control
    // stays in windowed order; the dialog is skipped as a window of its own.
    for (QObject *child : form.children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow()) // the verdict dialog is a window of its own
            continue;
        (qobject_cast<QLabel *>(widget) ? pictures : windowed) << widget->objectName();
    }
    QCOMPARE(windowed, (QStringList{"Button6", "Panel1", "Button1", "Panel4", "Button3", "Button5",
                                    "Button7", "Panel6", "Panel5"}));
    // Pictures lie below every windowed control: they come first.
    QCOMPARE(form.children().indexOf(control<QLabel>(&form, "Image2")), 1);

    QStringList tabs;
    QWidget *widget = control<QLineEdit>(&form, "Edit1");
    // Walks 13 steps along the focus chain from Edit1, skipping widgets without focus or without a
    // name, so the list is the tab order.
    for (int i = 0; i < 13; ++i, widget = widget->nextInFocusChain()) {
        while (widget->focusPolicy() == Qt::NoFocus || widget->objectName().isEmpty())
            widget = widget->nextInFocusChain();
        tabs << widget->objectName();
    }
    QCOMPARE(tabs, (QStringList{"Edit1", "RadioButton1", "RadioButton2", "Button2", "ComboBox1",
                                "Button9", "RadioButton5", "RadioButton6", "Button1", "Button3",
                                "Button5", "Button7", "Button6"}));
}

void TestMainWindow::fontsAndTimers()
{
    GameState state;
    TForm1 form(state, QString());
    TForm2 &dialog = *form.findChild<TForm2 *>();
    auto check = [](QWidget *widget, const QString &family, int pixelSize, bool bold) {
        QCOMPARE(widget->font().family(), family);
        QCOMPARE(widget->font().pixelSize(), pixelSize);
        QCOMPARE(widget->font().bold(), bold);
    };
    check(&form, "Tahoma", 11, false);
    check(control<QPushButton>(&form, "Button9"), "Tahoma", 11, false);
    check(control<QLabel>(&form, "Label6"), "Times New Roman", 48, false);
    for (QWidget *label : {control<QLabel>(&form, "Label7"), control<QLabel>(&form, "Label8"),
                           control<QLabel>(&form, "Label9"), control<QLabel>(&form, "Label10")})
        check(label, "Times New Roman", 19, true);
    check(control<QLabel>(&dialog, "Label1"), "Tahoma", 21, true);
    check(control<QLabel>(&dialog, "Label2"), "Times New Roman", 21, true);
    check(control<QPushButton>(&dialog, "Button1"), "Tahoma", 11, false);
    QCOMPARE(dialog.windowTitle().trimmed(), QString());

    QCOMPARE(control<QTimer>(&form, "Timer1")->interval(), 1000);
    QCOMPARE(control<QTimer>(&form, "Timer1")->timerType(), Qt::PreciseTimer);
    // Exactly nine direct timers, none running after creation: Timer1 is the one-second clock, and
    // every other one ticks every 15 ms.
    QList<QTimer *> timers = form.findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(timers.size(), 9);
    for (QTimer *timer : timers) {
        QVERIFY(!timer->isActive());
        if (timer != control<QTimer>(&form, "Timer1"))
            QCOMPARE(timer->interval(), 15);
    }
}

void TestMainWindow::setupFromSettings_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("checkedMode");
    QTest::addColumn<QString>("checkedSound");
    QTest::addColumn<int>("gameType");
    QTest::addColumn<int>("soundOn");
    QTest::addColumn<QString>("clock");

    // The port path does not exist, so creation stops at the port's error, after the settings are
    // read. Missing keys give type 2, sound 0 and 60 seconds.
    QTest::newRow("defaults") << QByteArray("[setting]\ncom=/nonexistent/tty\n") << "RadioButton6"
                              << "RadioButton2" << 2 << 0 << "60 c";
    QTest::newRow("Tolmara with sound")
        << QByteArray("[setting]\ncom=/nonexistent/tty\ntype=1\nsound=1\ntime=45\n")
        << "RadioButton5"
        << "RadioButton1" << 1 << 1 << "45 c";
    // Type 7 and sound 5 fall back as if they were missing, while a time of -5 is shown as
    // written.
    QTest::newRow("other values")
        << QByteArray("[setting]\ncom=/nonexistent/tty\ntype=7\nsound=5\ntime=-5\n")
        << "RadioButton6"
        << "RadioButton2" << 2 << 0 << "-5 c";
}

void TestMainWindow::setupFromSettings()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, checkedMode);
    QFETCH(QString, checkedSound);

    // The port does not exist: creation stops at the port's error, after the set-up.
    BoxAnswerer boxes;
    Window w(settings);
    QVERIFY(w.radio(checkedMode)->isChecked());
    QVERIFY(w.radio(checkedSound)->isChecked());
    QTEST(int(w.state.GameType), "gameType");
    QTEST(int(w.state.SoundOn), "soundOn");
    QTEST(w.label("Label6")->text(), "clock");
    QCOMPARE(w.label("Label6")->size(), w.label("Label6")->sizeHint());
    QCOMPARE(w.timeField()->text() + " c", w.label("Label6")->text());
    QCOMPARE(w.portBox()->currentText(), "/nonexistent/tty");
    // The port's name is shown as text although the list holds no such entry.
    QCOMPARE(w.portBox()->currentIndex(), -1);
    QCOMPARE(w.state.TimeLeft, w.state.TimeLimit);
    QVERIFY(!w.port()->Connected());
    // Setting up only reads: the settings file keeps its bytes.
    QCOMPARE(w.settingsBytes(), settings);
}

void TestMainWindow::radioButtons()
{
    Window w;
    QVERIFY(w.port()->Connected());
    const QByteArray before = w.settingsBytes();
    // A click on a button that is already checked changes nothing. Setting SoundOn to 7 and
    // clicking again leaves 7, so the handler acts only when the checked button changes.
    QTest::mouseClick(w.radio("RadioButton2"), Qt::LeftButton); // already checked
    QCOMPARE(w.state.SoundOn, 0);
    w.state.SoundOn = 7;
    QTest::mouseClick(w.radio("RadioButton2"), Qt::LeftButton);
    QCOMPARE(w.state.SoundOn, 7);
    w.radio("RadioButton1")->click();
    QCOMPARE(w.state.SoundOn, 1);
    w.radio("RadioButton5")->click();
    QCOMPARE(w.state.GameType, 1);
    QVERIFY(!w.radio("RadioButton6")->isChecked());
    // Radio buttons change the state only; the settings file is left as it was.
    QCOMPARE(w.settingsBytes(), before);
}

// Each panel slides into view on its real timers, all four at once, and stops in its place.
// The steps themselves are the game logic's, checked in tst_slides.
void TestMainWindow::slidesIntoView()
{
    Window w;
    // Starting the countdown also brings in the clock panel, so only the other three panels need
    // their buttons.
    w.button("Button3")->click(); // the clock panel comes with the countdown
    for (const char *toggle : {"Button1", "Button6", "Button7"})
        w.button(toggle)->click();
    // Every slide timer, numbered 2 to timerCount, stops once its panel is in place.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (int n = 2; n <= timerCount; ++n) {
                if (w.timer(n)->isActive())
                    return false;
            }
            return true;
        }(),
        5000);
    // End positions: Panel1 from -173 to -3, Panel4 from -73 to -7, Panel5 from 255 to 65, and
    // Panel6 from 552 to 296, 256 pixels to the left.
    QCOMPARE(w.panel("Panel1")->pos(), QPoint(-3, 0));
    QCOMPARE(w.panel("Panel4")->pos(), QPoint(0, -7));
    QCOMPARE(w.panel("Panel5")->pos(), QPoint(0, 65));
    QCOMPARE(w.panel("Panel6")->pos(), QPoint(296, 0));
    QCOMPARE(w.button("Button1")->text(), "Скрыть настройки");
    QCOMPARE(w.button("Button6")->text(), "Скрыть счет команд");
    QCOMPARE(w.button("Button7")->text(), "Скрыть сведения");
}

void TestMainWindow::reversalMidSlide()
{
    Window w;
    w.button("Button7")->click();
    // Waits until the slide is under way, so the second click reverses it midway.
    QTRY_VERIFY(w.state.AboutSlide >= 20);
    w.button("Button7")->click();
    const int reversedAt = w.state.AboutSlide;
    // Panel6 stands at 552 minus AboutSlide: 24 steps in gives x 528. Reversing brings it back to
    // 552 with AboutSlide at 0.
    QCOMPARE(w.panel("Panel6")->x(), 552 - reversedAt);
    QVERIFY(reversedAt > 0 && reversedAt < 256);
    QTRY_COMPARE_WITH_TIMEOUT(w.panel("Panel6")->x(), 552, 5000);
    QCOMPARE(w.state.AboutSlide, 0);
}

void TestMainWindow::wholeQuestion()
{
    Window w;
    QVERIFY(w.port()->Connected());
    QTest::mouseClick(w.button("Button3"), Qt::LeftButton);
    QCOMPARE(w.button("Button3")->text(), "Пауза");
    QVERIFY(w.timer(1)->isActive());

    // A byte of value 2 means team 2 pressed: the dialog names it, and the clock stops at 60 while
    // the verdict is awaited.
    QVERIFY(w.pty.send(QByteArray(1, 2)));
    QTRY_VERIFY(w.dialog->isVisible());
    QCOMPARE(w.dialogLabel("Label2")->text(), "Нажата кнопка 2");
    QVERIFY(!w.timer(1)->isActive());
    QCOMPARE(w.label("Label6")->text(), "60 c");

    // Button2 is "Да": team 2 gets 10, the question ends and Button3 offers Старт again.
    QTest::mouseClick(w.dialogButton("Button2"), Qt::LeftButton);
    QVERIFY(!w.dialog->isVisible());
    QCOMPARE(w.button("Button3")->text(), "Старт");
    QTest::mouseClick(w.button("Button6"), Qt::LeftButton);
    QCOMPARE(w.label("Label8")->text(), "Команда 2:=10");
    QCOMPARE(w.label("Label8")->size(), w.label("Label8")->sizeHint());
}

void TestMainWindow::dialogLayoutAndFocus()
{
    Window w;
    TForm2 &d = *w.dialog;
    // The dialog is a separate window with the form as parent, and neither verdict button is
    // default.
    QCOMPARE(d.size(), QSize(341, 91));
    QVERIFY(d.isWindow());
    QCOMPARE(d.parentWidget(), &w.form);
    QCOMPARE(control<QLabel>(&d, "Label1")->text(), "Ответ верен?");
    QCOMPARE(control<QLabel>(&d, "Label1")->pos(), QPoint(97, 43));
    QCOMPARE(control<QLabel>(&d, "Label2")->pos(), QPoint(89, 8));
    QCOMPARE(control<QPushButton>(&d, "Button1")->geometry(), QRect(16, 48, 75, 25));
    QCOMPARE(control<QPushButton>(&d, "Button1")->text(), "Нет");
    QCOMPARE(control<QPushButton>(&d, "Button2")->geometry(), QRect(248, 48, 75, 25));
    QCOMPARE(control<QPushButton>(&d, "Button2")->text(), "Да");
    QVERIFY(!control<QPushButton>(&d, "Button1")->isDefault() &&
            !control<QPushButton>(&d, "Button2")->isDefault());

    w.form.show();
    w.button("Button3")->click();
    w.pty.send(QByteArray(1, 1));
    QTRY_VERIFY(d.isVisible());
    QCOMPARE(control<QLabel>(&d, "Label2")->size(), control<QLabel>(&d, "Label2")->sizeHint());
    // Focus starts on Button1, "Нет".
    QCOMPARE(d.focusWidget(), control<QPushButton>(&d, "Button1"));
    // Space on the focused button answers "Нет": team 1 is out, the others play on.
    QTest::keyClick(control<QPushButton>(&d, "Button1"), Qt::Key_Space);
    QVERIFY(!d.isVisible());
    QCOMPARE(w.state.TeamArmed[1], 0);
    // After the wrong answer the clock is at 20 for the remaining teams;
    // consoleVanishesAndComesBack sees it run on to 19.
    QCOMPARE(w.state.TimeLeft, 20);

    w.pty.send(QByteArray(1, 3));
    QTRY_VERIFY(d.isVisible());
    d.move(d.pos() + QPoint(40, 30));
    const QPoint moved = d.pos();
    control<QPushButton>(&d, "Button2")->setFocus();
    QTest::keyClick(control<QPushButton>(&d, "Button2"), Qt::Key_Space); // "Да"
    QVERIFY(!d.isVisible());
    // Team 3's "Да" scores 20 here, where team 2's first answer in wholeQuestion scores 10.
    QCOMPARE(w.state.Score3, 20);

    w.pty.send(QByteArray(1, 2));
    QTRY_VERIFY(d.isVisible());
    // Between showings, the dialog keeps the place it was moved to and the focus it last had.
    QCOMPARE(d.pos(), moved);
    QCOMPARE(d.focusWidget(), control<QPushButton>(&d, "Button2"));
}

void TestMainWindow::closingDialogGivesNoVerdict()
{
    Window w;
    w.button("Button3")->click();
    w.pty.send(QByteArray(1, 3));
    QTRY_VERIFY(w.dialog->isVisible());
    // Closing without a verdict leaves the step at 0, the clock stopped and AcceptPresses at 0,
    // while the form stays usable.
    w.dialog->close();
    QVERIFY(!w.dialog->isVisible());
    QVERIFY(w.form.isEnabled());
    QCOMPARE(w.state.QuestionStep, 0);
    QVERIFY(!w.timer(1)->isActive());
    QCOMPARE(w.state.AcceptPresses, 0);
    // Frozen until the host pauses and starts again.
    w.button("Button3")->click();
    w.button("Button3")->click();
    QVERIFY(w.timer(1)->isActive());
}

void TestMainWindow::resetScores_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("score2");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("line");

    // "Да" zeroes the score and the step; "Нет" keeps 10 and step 1.
    QTest::newRow("Да") << "Да" << 0 << 0 << "Команда 2:=0";
    QTest::newRow("Нет") << "Нет" << 10 << 1 << "Команда 2:=10";
}

void TestMainWindow::resetScores()
{
    QFETCH(QString, answer);

    Window w;
    w.button("Button3")->click();
    w.pty.send(QByteArray(1, 2));
    QTRY_VERIFY(w.dialog->isVisible());
    w.dialogButton("Button2")->click();
    w.button("Button6")->click();
    QCOMPARE(w.label("Label8")->text(), "Команда 2:=10");

    BoxAnswerer boxes(answer);
    w.button("Button9")->click();
    QCOMPARE(boxes.texts(), QStringList{"Обнулить счет команд?"});
    QTEST(int(w.state.Score2), "score2");
    QTEST(int(w.state.QuestionStep), "step");
    QTEST(w.label("Label8")->text(), "line");
}

// Enter in the reset question keeps the scores.
void TestMainWindow::resetQuestionDefaultsToNo()
{
    Window w;
    w.state.Score1 = 30;
    BoxAnswerer boxes{QString()}; // answers with Enter
    w.button("Button9")->click();
    QCOMPARE(w.state.Score1, 30);
    // The box was shown with focus on "Нет", which is why Enter keeps the scores.
    QCOMPARE(boxes.boxes.value(0).focused, "Нет");
}

// Neither a typo in the time field nor a settings file that cannot be written leaves the
// console disconnected: after the error the next press still opens the dialog.
void TestMainWindow::failedApplyKeepsConsole_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("fileWritable");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("timeLimit");

    // A time that is not an integer gives StrToInt's message with a period and leaves TimeLimit at
    // 60. With an unwritable file, 45 is still taken into TimeLimit although writing fails.
    QTest::newRow("time not an integer")
        << "4.5" << true << "''4.5'' is not a valid integer value." << 60;
    QTest::newRow("file not writable") << "45" << false << "Unable to write to %1." << 45;
}

void TestMainWindow::failedApplyKeepsConsole()
{
    QFETCH(QString, time);
    QFETCH(bool, fileWritable);
    QFETCH(QString, error);

    Window w;
    const QByteArray before = w.settingsBytes();
    if (!fileWritable) {
        // A folder where the file was: it can be neither read nor replaced.
        QVERIFY(QFile::remove(w.path()));
        QVERIFY(QDir().mkdir(w.path()));
    }
    // The countdown is running and the port is connected before the failing apply, so the checks
    // below show that both survive the error.
    w.button("Button3")->click();
    w.timeField()->setText(time);
    BoxAnswerer boxes;
    w.button("Button2")->click();
    QCOMPARE(boxes.texts(), QStringList{error.arg(QDir::toNativeSeparators(w.path()))});
    // Only in the parse-error row can the file still be read; it must keep its earlier bytes.
    if (fileWritable)
        QCOMPARE(w.settingsBytes(), before);
    QTEST(int(w.state.TimeLimit), "timeLimit");
    QCOMPARE(w.state.Running, 1);
    QVERIFY(w.port()->Connected());

    QVERIFY(w.pty.send(QByteArray(1, 3)));
    QTRY_VERIFY(w.dialog->isVisible());
    QCOMPARE(w.dialogLabel("Label2")->text(), "Нажата кнопка 3");
}

void TestMainWindow::doubleClickOnVerdictCountsOnce_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("score2");

    QTest::newRow("Да") << "Button2" << 10;
    QTest::newRow("Нет") << "Button1" << -10;
}

void TestMainWindow::doubleClickOnVerdictCountsOnce()
{
    QFETCH(QString, button);

    Window w;
    w.radio("RadioButton5")->click(); // Tolmara: a wrong answer costs points
    w.button("Button3")->click();
    QVERIFY(w.pty.send(QByteArray(1, 2)));
    QTRY_VERIFY(w.dialog->isVisible());
    auto *verdict = w.dialogButton(button);
    // The second click arrives before the dialog is gone from the screen.
    QTest::mouseClick(verdict, Qt::LeftButton);
    QTest::mouseClick(verdict, Qt::LeftButton);
    // Two clicks count once: Tolmara's "Да" gives 10 and "Нет" gives -10, and the step is 1 either
    // way.
    QTEST(int(w.state.Score2), "score2");
    QCOMPARE(w.state.QuestionStep, 1);
}

// A press handler shows no box: an error reading the console drops that byte, and the error
// ends in the handler, never in whoever emitted the port's notification.
void TestMainWindow::pressErrorShowsNoBox()
{
    TestWindow<FailingReadForm> w;
    BoxAnswerer boxes(QStringLiteral("OK"));
    w.button("Button3")->click();

    w.form.failNextRead = true;
    bool escaped = false;
    try {
        // The notification is emitted directly, so an error that left the handler would reach this
        // try block.
        emit w.port()->RxChar(1);
    } catch (const AppError &) {
        escaped = true;
    }
    QVERIFY(!escaped);
    QVERIFY(!w.form.failNextRead);

    w.form.failNextRead = true;
    // Through the real port, the failing read swallows byte 1: no dialog opens and the clock runs
    // on, and the next byte, 2, opens the dialog as usual.
    QVERIFY(w.pty.send(QByteArray(1, 1)));
    QTRY_VERIFY(!w.form.failNextRead);
    QVERIFY(!w.dialog->isVisible());
    QVERIFY(w.timer(1)->isActive());
    QVERIFY(w.pty.send(QByteArray(1, 2)));
    QTRY_VERIFY(w.dialog->isVisible());
    QCOMPARE(w.dialogLabel("Label2")->text(), "Нажата кнопка 2");
    QVERIFY(w.port()->Connected());
    // No box appeared at all, though BoxAnswerer stood ready to answer one.
    QCOMPARE(boxes.texts(), QStringList());
}

// The console goes while the host weighs an answer: the title, a red banner over the clock and
// the audience screen say so, the game goes on, and the console is back without a click once
// a device is at its name again; then the window is as designed again.
void TestMainWindow::consoleVanishesAndComesBack()
{
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("console"));
    // Held in a unique_ptr so a fresh pair can replace it later. The port is named by a symbolic
    // link, so the new pty can appear under the same name.
    auto console = std::make_unique<PtyPair>();
    QVERIFY(QFile::link(console->slavePath(), link));
    Window w("[setting]\ncom=" + link.toUtf8() + "\n");
    BoxAnswerer boxes(QStringLiteral("OK"));
    QVERIFY(w.port()->Connected());
    // While the console is connected, the title is a single space.
    QCOMPARE(w.form.windowTitle(), " ");
    auto *banner = w.label("ConsoleBanner");
    QVERIFY(banner->isHidden());
    control<QAction>(&w.form, "AudienceAction")->trigger();
    // Finds the visible audience screen among the top-level windows that the action opened.
    AudienceScreen *audience = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *screen = qobject_cast<AudienceScreen *>(window); screen && screen->isVisible())
            audience = screen;
    }
    QVERIFY(audience);
    // Samples 2 pixels inside the followers area from LayoutAudience, where the audience screen
    // shows its notice.
    const QRectF notice = LayoutAudience(audience->size()).followers;
    auto audienceColour = [&] {
        return audience->grab().toImage().pixelColor(notice.topLeft().toPoint() + QPoint(2, 2));
    };
    // The colour before the disconnection, which must return at the end.
    const QColor ground = audienceColour();
    w.button("Button3")->click();
    // Waits for the clock panel to reach its place, which the banner then covers.
    QTRY_COMPARE(w.panel("Panel4")->y(), -7); // the clock in view
    QVERIFY(console->send(QByteArray(1, 1)));
    QTRY_VERIFY(w.dialog->isVisible());

    // Removing the link and closing the master side make the console vanish.
    QVERIFY(QFile::remove(link));
    console->closeMaster();
    QTRY_COMPARE(w.form.windowTitle(), "Пульт не подключен (" + link + ")");
    QVERIFY(!banner->isHidden());
    // The port's name, cut in the middle when it is long, and the notice whole.
    QVERIFY(banner->text().startsWith("Пульт не подключен (/"));
    QVERIFY(banner->text().endsWith("/console) — ожидание подключения"));
    QVERIFY(banner->fontMetrics().horizontalAdvance(banner->text()) <= banner->width());
    // The banner spans the whole 546-pixel width, 16 pixels high at the top, and is red from
    // corner to corner.
    QCOMPARE(banner->geometry(), QRect(0, 0, 546, 16));
    const QImage shown = w.form.grab().toImage();
    QCOMPARE(shown.pixelColor(2, 2).name(), "#c62828");
    QCOMPARE(shown.pixelColor(543, 13).name(), "#c62828");
    QTRY_COMPARE(audienceColour().name(), "#ffb300");
    QVERIFY(w.dialog->isVisible());
    w.dialogButton("Button1")->click(); // "Нет": the others play on
    QCOMPARE(w.state.TeamArmed[1], 0);
    // While the console is gone the game goes on: the clock ticks from 20 to 19.
    QTRY_COMPARE(w.state.TimeLeft, 19);
    QVERIFY(w.timer(1)->isActive());

    // A new pty at the same name lets the port reconnect without any click.
    console = std::make_unique<PtyPair>();
    QVERIFY(QFile::link(console->slavePath(), link));
    QTRY_VERIFY(w.port()->Connected());
    QCOMPARE(w.form.windowTitle(), " ");
    QVERIFY(banner->isHidden());
    QTRY_COMPARE(audienceColour(), ground);
    QVERIFY(console->send(QByteArray(1, 2)));
    QTRY_VERIFY(w.dialog->isVisible());
    QCOMPARE(w.dialogLabel("Label2")->text(), "Нажата кнопка 2");
    QCOMPARE(boxes.texts(), QStringList());
    // The audience screen is a top-level window of its own, so the test closes it.
    audience->close();
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
