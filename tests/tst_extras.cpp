#include "base/MonotonicClock.h"
#include "game/Question.h"
#include "testsupport/AudienceWindow.h"
#include "testsupport/BoxAnswerer.h"
#include "testsupport/ButtonClient.h"
#include "testsupport/FreePort.h"
#include "testsupport/TestWindow.h"
#include "ui/AudienceScreen.h"
#include "ui/Main.h"
#include "ui/PhoneButtons.h"

#include <QAction>
#include <QDirIterator>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimerEvent>
#include <thread>

// What the host turns on beyond the console, through the real main window on a
// pseudo-terminal: the audience screen, the press order, the button check, the game record,
// the score history and phones as buttons.

namespace {

using Window = TestWindow<TForm1>;

// Settings naming the console's pseudo-terminal, in Tolmara mode, with more sections.
QByteArray settingsFor(const PtyPair &pty, const QByteArray &more)
{
    return "[setting]\ncom=" + pty.slavePath().toUtf8() + "\ntype=1\n" + more;
}

QAction *action(const Window &w, const char *name)
{
    return control<QAction>(&w.form, QLatin1String(name));
}

// Where a widget is on the screen.
QRect globalRect(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

void tick(QTimer *timer)
{
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

// The records written so far under the data folder, oldest first by name.
QStringList records(const QTemporaryDir &data)
{
    QStringList found;
    QDirIterator files(data.path(), {"*.csv"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        found << files.next();
    found.sort();
    return found;
}

// A record's rows without the heading and the two time columns, which the clock decides.
QStringList rowsOf(const QString &path)
{
    QByteArray content = readAll(path);
    if (!content.startsWith("\xEF\xBB\xBF"))
        return {"no byte order mark"};
    QStringList rows = QString::fromUtf8(content.mid(3)).split(QStringLiteral("\r\n"));
    if (rows.takeLast() != QString())
        return {"no CRLF at the end"};
    rows.removeFirst();
    for (QString &row : rows)
        row = row.section(u';', 2);
    return rows;
}

} // namespace

class TestExtras : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void offUntilTurnedOn();
    void keysOpenAndCloseTheAudienceScreen();
    void audienceScreenFollowsTheGame();
    void audienceScreenIsRememberedInItsOwnSection();
    void audienceWindowLeavesStartFree_data();
    void audienceWindowLeavesStartFree();
    void audienceFullScreenAndBack();
    void sectionsComeBackWithoutTheConsole();
    void delayOfTheSecondPress();
    void phonePressCountsFromItsArrival();
    void buttonCheckBeforeTheGame();
    void recordOfAGame();
    void recordThatCannotBeWrittenStops();
    void undoAndRedoThroughTheWindow();

private:
    QTemporaryDir m_data;
};

void TestExtras::initTestCase()
{
    // Records go to the per-user data folder: a scratch one here.
    QVERIFY(m_data.isValid());
    qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
    QCoreApplication::setApplicationName(QStringLiteral("Quorvex"));
}

// A new user's window: no audience screen, no record, nothing to take back; the menu holds
// its actions and the settings file is not touched.
void TestExtras::offUntilTurnedOn()
{
    Window w;
    const QByteArray before = w.settingsBytes();
    QCOMPARE(w.form.contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList texts;
    for (QAction *a : w.form.actions()) {
        if (!a->isSeparator())
            texts << a->text() + u' ' + a->shortcuts().value(0).toString() +
                         (a->isChecked() ? QStringLiteral(" on") : QString()) +
                         (a->isEnabled() ? QString() : QStringLiteral(" off"));
    }
    QCOMPARE(texts, (QStringList{"Экран для зрителей F5", "Турнирная таблица F6",
                                 "Записывать игру ", "Отменить итог вопроса Ctrl+Z off",
                                 "Вернуть итог вопроса Ctrl+Y off", "Поправить счет… Ctrl+G",
                                 "Названия команд… Ctrl+T", "Кнопки-телефоны… F7"}));
    QCOMPARE(action(w, "RedoAction")->shortcuts().value(1).toString(),
             QStringLiteral("Ctrl+Shift+Z"));
    QVERIFY(!audience());
    w.button("Button3")->click();
    QVERIFY(w.pty.send("\x02"));
    QTRY_VERIFY(w.dialog->isVisible());
    w.dialogButton("Button2")->click();
    QCOMPARE(w.settingsBytes(), before);
    QVERIFY(records(m_data).isEmpty());
}

void TestExtras::keysOpenAndCloseTheAudienceScreen()
{
    Window w;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    QTest::keyClick(&w.form, Qt::Key_F5);
    QTRY_VERIFY(audience());
    QVERIFY(action(w, "AudienceAction")->isChecked());
    AudienceScreen *screen = audience();
    QVERIFY(QTest::qWaitForWindowActive(screen));
    QTest::keyClick(screen, Qt::Key_Escape);
    QTRY_VERIFY(!audience());
    QVERIFY(!action(w, "AudienceAction")->isChecked());

    w.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    QTest::keyClick(&w.form, Qt::Key_F5);
    QTRY_VERIFY(audience());
    screen = audience();
    QVERIFY(QTest::qWaitForWindowActive(screen));
    QTest::keyClick(screen, Qt::Key_F5);
    QTRY_VERIFY(!audience());
}

// The screen shows what the game shows, as it changes: the clock, the value at stake, the
// team awaiting the verdict with the presses after it, the scores with the teams' names.
void TestExtras::audienceScreenFollowsTheGame()
{
    PtyPair pty;
    Window w(settingsFor(pty, "[teams]\nname1=Совы\nname2=Ежи\ncolor3=#010203\n"));
    action(w, "AudienceAction")->trigger();
    AudienceScreen *screen = audience();
    QVERIFY(screen);
    const AudienceView &view = screen->view();
    QCOMPARE(view.clock, "60");
    QCOMPARE(view.tiles[0].name, "Совы");
    QCOMPARE(view.tiles[2].name, "Команда 3");
    QCOMPARE(view.tiles[2].colour, "#010203");

    w.button("Button3")->click();
    tick(w.timer(1));
    QTRY_COMPARE(view.clock, "59");
    QVERIFY(pty.send("\x02\x01"));
    QTRY_COMPARE(view.pressed, 2);
    QCOMPARE(view.pressedName, "Ежи");
    QCOMPARE(view.followers.size(), 1);
    QCOMPARE(view.followers[0].name, "Совы");
    QCOMPARE(view.followers[0].delay, "одновременно");

    w.dialogButton("Button1")->click(); // "Нет"
    QTRY_COMPARE(view.pressed, 0);
    QCOMPARE(view.tiles[1].score, -10);
    QCOMPARE(view.value, 20);
    QCOMPARE(view.clock, "20");
    tick(w.timer(1));
    QTRY_COMPARE(view.clock, "19");

    QVERIFY(pty.send("\x03"));
    QTRY_COMPARE(view.pressed, 3);
    QVERIFY(view.followers.isEmpty());
    w.dialog->close(); // the close box: no verdict, and nobody awaits one
    QTRY_COMPARE(view.pressed, 0);
    w.button("Button5")->click();
    QTRY_COMPARE(view.clock, "60");
    QCOMPARE(w.label("Label6")->text(), "60 c");
}

// The screen's place: its own section, written through the settings file's writer, every
// other line as it was; at the next start it opens again.
void TestExtras::audienceScreenIsRememberedInItsOwnSection()
{
    PtyPair pty;
    const QByteArray settings =
        "; quiz night\n[setting]\ncom=" + pty.slavePath().toUtf8() + "\ntime=45\n";
    QByteArray kept;
    {
        Window w(settings);
        action(w, "AudienceAction")->trigger();
        AudienceScreen *screen = audience();
        QVERIFY(screen);
        // One screen: an ordinary window, not the whole of the host's screen.
        QVERIFY(!screen->isFullScreen());
        QCOMPARE(screen->screen(), w.form.screen());
        const QByteArray open =
            settings + "[audience]\nopen=1\nscreen=" + screen->screen()->name().toUtf8() + "\n";
        QCOMPARE(w.settingsBytes(), open);

        screen->close();
        QTRY_VERIFY(!audience());
        QByteArray closed = open;
        closed.replace("open=1", "open=0");
        QCOMPARE(w.settingsBytes(), closed);

        // Open as the window closes: open at the next start.
        action(w, "AudienceAction")->trigger();
        QVERIFY(audience());
        w.form.close();
        QVERIFY(!audience());
        QCOMPARE(w.settingsBytes(), open);
        kept = w.settingsBytes();
    }
    Window again(kept);
    QVERIFY(audience());
    QVERIFY(action(again, "AudienceAction")->isChecked());
}

// Two presses written with a known gap: the screen shows the second one's delay as at least
// that gap, and no more than the time from the first write to the screen showing it.
void TestExtras::delayOfTheSecondPress()
{
    Window w;
    action(w, "AudienceAction")->trigger();
    const AudienceView &view = audience()->view();
    w.button("Button3")->click();

    const qint64 firstSent = MonotonicNs();
    QVERIFY(w.pty.send("\x03"));
    QTRY_VERIFY(w.dialog->isVisible());
    const qint64 firstTaken = MonotonicNs();
    constexpr qint64 gapNs = 38'000'000;
    std::thread console([&] {
        std::this_thread::sleep_until(
            std::chrono::steady_clock::time_point(std::chrono::nanoseconds(firstTaken + gapNs)));
        w.pty.send("\x01");
    });
    QTRY_COMPARE(view.followers.size(), 1);
    const qint64 seen = MonotonicNs();
    console.join();

    const QString delay = view.followers[0].delay;
    QVERIFY2(delay.startsWith(u'+') && delay.endsWith(QStringLiteral(" с")), qPrintable(delay));
    const qint64 ms = delay.mid(1, delay.size() - 3).remove(u',').toLongLong();
    QVERIFY2(ms >= gapNs / 1'000'000, qPrintable(delay));
    QVERIFY2(ms <= (seen - firstSent) / 1'000'000 + 1, qPrintable(delay));
    QCOMPARE(view.followers[0].name, "Команда 1");
}

// A phone's press counts from its arrival, whatever the window is doing: one that came while the
// window was held up (a slow paint, a slow disk) wins over a console press that came after it.
void TestExtras::phonePressCountsFromItsArrival()
{
    const quint16 port = freePort();
    PtyPair pty;
    Window w(settingsFor(pty, "[phones]\non=1\nport=" + QByteArray::number(port) + "\n"));
    const auto *phones = w.form.findChild<PhoneButtons *>();
    QVERIFY(phones->isOn());
    ButtonClient phone(port);
    QVERIFY(phone.waitOpen());
    QVERIFY(!phone.join(phones->service().code(), 2).isEmpty());
    w.button("Button3")->click();
    QCOMPARE(phone.next(), QJsonObject({{"state", "open"}}));

    phone.send(R"({"press":1})");
    phone.socket().flush();
    QThread::sleep(1); // the window held up
    QVERIFY(pty.send("\x01"));
    QTRY_VERIFY(w.dialog->isVisible());
    QCOMPARE(w.dialogLabel("Label2")->text(), DialogLine(2));
    QCOMPARE(phone.next(), QJsonObject({{"result", "first"}, {"press", 1}}));
}

// Before the game a press lights its team's tile for a second, and scores nothing.
void TestExtras::buttonCheckBeforeTheGame()
{
    Window w;
    action(w, "AudienceAction")->trigger();
    const AudienceView &view = audience()->view();
    QTimer *unlight = control<QTimer>(&w.form, "AudienceUnlight");

    QVERIFY(w.pty.send("\x03"));
    QTRY_VERIFY(view.tiles[2].checked);
    QVERIFY(!view.tiles[0].checked && !view.tiles[1].checked);
    QVERIFY(!w.dialog->isVisible());
    QCOMPARE(w.state.Scores.Score3, 0);
    QVERIFY(unlight->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!view.tiles[2].checked, 3000);
    // Nothing waits any more: no timer runs while the game is idle.
    QVERIFY(!unlight->isActive());
    for (int n = 1; n <= timerCount; ++n)
        QVERIFY(!w.timer(n)->isActive());

    // During a question a press is a press.
    w.button("Button3")->click();
    QVERIFY(w.pty.send("\x01"));
    QTRY_VERIFY(w.dialog->isVisible());
    QVERIFY(!view.tiles[0].checked);
}

// A scripted game's record, row by row: every byte with whether it counted, the host's
// clicks, the verdicts, taking back and doing again; "Обнулить счет" ends the file, and the
// next game has a file of its own.
void TestExtras::recordOfAGame()
{
    PtyPair pty;
    Window w(settingsFor(pty, "[teams]\nname3=Лисы; и \"Ко\"\n"));
    action(w, "RecordAction")->trigger();
    QVERIFY(w.settingsBytes().endsWith("[record]\non=1\n"));

    w.button("Button3")->click();
    QVERIFY(pty.send("\x02\x01"));
    QTRY_VERIFY(w.dialog->isVisible());
    w.dialogButton("Button1")->click(); // "Нет"
    QVERIFY(pty.send("\x03"));
    QTRY_VERIFY(w.dialog->isVisible());
    w.dialogButton("Button2")->click(); // "Да", which also stops the clock
    QVERIFY(pty.send("\x07"));
    QTRY_VERIFY(!pty.lineHasBytes());
    QTRY_COMPARE(w.state.PressedButton, 7);
    action(w, "UndoAction")->trigger();
    action(w, "RedoAction")->trigger();
    w.button("Button5")->click();
    {
        BoxAnswerer yes(QStringLiteral("Да"));
        w.button("Button9")->click();
    }

    const QStringList files = records(m_data);
    QCOMPARE(files.size(), 1);
    const auto cleanUp = qScopeGuard([&] { QDir(QFileInfo(files[0]).path()).removeRecursively(); });
    QCOMPARE(rowsOf(files[0]), (QStringList{
                                   "начало игры;;;;10;0;0;0",
                                   "старт;;;;10;0;0;0",
                                   "байт;Команда 2;2;да;10;0;0;0",
                                   "байт;Команда 1;1;нет;10;0;0;0",
                                   "неверно;Команда 2;;;10;0;-10;0",
                                   "байт;\"Лисы; и \"\"Ко\"\"\";3;да;20;0;-10;0",
                                   "верно;\"Лисы; и \"\"Ко\"\"\";;;20;0;-10;20",
                                   "стоп;;;;30;0;-10;20",
                                   "байт;;7;нет;30;0;-10;20",
                                   "отмена;\"Лисы; и \"\"Ко\"\"\";;;20;0;-10;0",
                                   "возврат;\"Лисы; и \"\"Ко\"\"\";;;20;0;-10;20",
                                   "стоп;;;;30;0;-10;20",
                                   "итоги игры: 1 место;\"Лисы; и \"\"Ко\"\"\";;;30;0;-10;20",
                                   "итоги игры: 2 место;Команда 1;;;30;0;-10;20",
                                   "итоги игры: 3 место;Команда 2;;;30;0;-10;20",
                               }));
    QVERIFY(readAll(files[0]).contains(
        "Время;Секунды;Событие;Команда;Байт;Засчитан;Стоимость;Команда 1;Команда 2;"
        "\"Лисы; и \"\"Ко\"\"\";Причина\r\n"));

    // The next game: a countdown of two seconds runs out.
    w.timeField()->setText(QStringLiteral("2"));
    w.button("Button2")->click();
    w.button("Button5")->click();
    w.button("Button3")->click();
    tick(w.timer(1));
    tick(w.timer(1));
    QStringList next = records(m_data);
    next.removeOne(files[0]);
    QCOMPARE(next.size(), 1);
    QCOMPARE(rowsOf(next[0]), (QStringList{"начало игры;;;;10;0;0;0", "стоп;;;;10;0;0;0",
                                           "старт;;;;10;0;0;0", "время вышло;;;;10;0;0;0"}));
}

// A data folder that takes no file: one box after the handler, the record off, and the game
// goes on.
// A console missing at start costs none of the host's other choices: the team names, the
// audience screen and the record come back all the same.
void TestExtras::audienceWindowLeavesStartFree_data()
{
    QTest::addColumn<bool>("centred");
    QTest::newRow("host's window centred") << true;
    QTest::newRow("host's window in a corner") << false;
}

// On one screen F5 puts the audience window where a click meant for "Старт" still lands on
// it: beside the host's window where there is room, else clear of its buttons.
void TestExtras::audienceWindowLeavesStartFree()
{
    QFETCH(bool, centred);

    Window w;
    QCOMPARE(QGuiApplication::screens().size(), 1);
    const QRect available = w.form.screen()->availableGeometry();
    w.form.move(centred ? available.center() - w.form.rect().center() : available.topLeft());
    w.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    QTest::keyClick(&w.form, Qt::Key_F5);
    AudienceScreen *screen = audience();
    QVERIFY(screen);
    QVERIFY(!screen->isFullScreen());
    QVERIFY(!screen->frameGeometry().intersects(globalRect(w.button("Button3"))));
    if (!centred)
        QVERIFY(!screen->frameGeometry().intersects(w.form.frameGeometry()));
    screen->close();
}

// F11 on the audience window, or "Во весь экран" in its right-click menu, makes it fill its
// screen; again, and it is the window it was.
void TestExtras::audienceFullScreenAndBack()
{
    Window w;
    action(w, "AudienceAction")->trigger();
    AudienceScreen *screen = audience();
    QVERIFY(screen);
    QVERIFY(QTest::qWaitForWindowActive(screen));
    const QRect windowed = screen->geometry();
    auto *full = control<QAction>(screen, "FullScreenAction");
    QCOMPARE(full->text(), "Во весь экран");
    QCOMPARE(screen->contextMenuPolicy(), Qt::ActionsContextMenu);
    QVERIFY(screen->actions().contains(full));

    QTest::keyClick(screen, Qt::Key_F11);
    QTRY_VERIFY(screen->isFullScreen());
    QTRY_COMPARE(screen->geometry(), screen->screen()->geometry());
    QVERIFY(full->isChecked());
    QTest::keyClick(screen, Qt::Key_F11);
    QTRY_VERIFY(!screen->isFullScreen());
    QTRY_COMPARE(screen->geometry(), windowed);
    QVERIFY(!full->isChecked());

    full->trigger();
    QTRY_VERIFY(screen->isFullScreen());
    full->trigger();
    QTRY_VERIFY(!screen->isFullScreen());
    screen->close();
}

void TestExtras::sectionsComeBackWithoutTheConsole()
{
    QTemporaryDir gone;
    BoxAnswerer ok;
    Window w("[setting]\ncom=" + gone.filePath(QStringLiteral("console")).toUtf8() +
             "\n[teams]\nname1=Совы\n[audience]\nopen=1\n[record]\non=1\n");
    QCOMPARE(ok.texts(), QStringList{"Попытка открыть несуществующий COM-порт."});
    QVERIFY(action(w, "RecordAction")->isChecked());
    QVERIFY(audience());
    QTRY_COMPARE(audience()->view().tiles[0].name, QStringLiteral("Совы"));
}

void TestExtras::recordThatCannotBeWrittenStops()
{
    const QString folder = m_data.filePath(QStringLiteral("Quorvex/games"));
    QVERIFY(QDir().mkpath(m_data.filePath(QStringLiteral("Quorvex"))));
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(writeAll(folder, "a file where the folder should be"));
    const auto cleanUp = qScopeGuard([&] { QFile::remove(folder); });

    Window w;
    BoxAnswerer ok;
    action(w, "RecordAction")->trigger();
    w.button("Button3")->click();
    QVERIFY(w.pty.send("\x01"));
    QTRY_VERIFY(w.dialog->isVisible());
    w.dialogButton("Button2")->click();
    QCOMPARE(w.label("Label7")->text(), "Команда 1:=10");
    QTRY_COMPARE(ok.texts(),
                 QStringList{"Игра больше не записывается: нельзя записать " + folder + "."});
    QVERIFY(!action(w, "RecordAction")->isChecked());

    w.button("Button3")->click();
    QVERIFY(w.pty.send("\x02"));
    QTRY_VERIFY(w.dialog->isVisible());
    w.dialogButton("Button2")->click();
    QCOMPARE(w.label("Label8")->text(), "Команда 2:=20");
    QCoreApplication::processEvents();
    QCOMPARE(ok.texts().size(), 1);
}

// Ctrl+Z and Ctrl+Y reach the score lines, the audience screen and the file of the game in
// progress; the clock and the question stay as they are.
void TestExtras::undoAndRedoThroughTheWindow()
{
    PtyPair pty;
    QTemporaryDir dir;
    const QString ini = dir.filePath("Quorvex.ini");
    QVERIFY(writeAll(ini, "[setting]\ncom=" + pty.slavePath().toUtf8() + "\ntype=1\n"));
    const QString gameFile = dir.filePath("game.ini");
    GameState state;
    TForm1 form(state, ini, gameFile);
    form.FormCreate();
    auto *dialog = form.findChild<TForm2 *>();
    control<QAction>(&form, "AudienceAction")->trigger();
    const AudienceView &view = audience()->view();

    control<QPushButton>(&form, "Button3")->click();
    QVERIFY(pty.send("\x02"));
    QTRY_VERIFY(dialog->isVisible());
    control<QPushButton>(dialog, "Button2")->click();
    control<QPushButton>(&form, "Button3")->click();
    QVERIFY(pty.send("\x01"));
    QTRY_VERIFY(dialog->isVisible());
    control<QPushButton>(dialog, "Button1")->click(); // -20; the clock runs on at 20 s
    QCOMPARE(control<QLabel>(&form, "Label7")->text(), "Команда 1:=-20");
    QTRY_COMPARE(view.tiles[0].score, -20);

    QAction *undo = control<QAction>(&form, "UndoAction");
    QAction *redo = control<QAction>(&form, "RedoAction");
    QVERIFY(undo->isEnabled() && !redo->isEnabled());
    undo->trigger();
    QCOMPARE(control<QLabel>(&form, "Label7")->text(), "Команда 1:=0");
    QCOMPARE(readAll(gameFile), "[game]\nfinished=0\nscore1=0\nscore2=10\nscore3=0\nstep=1\n");
    QTRY_COMPARE(view.tiles[0].score, 0);
    QCOMPARE(view.value, 20);
    QVERIFY(redo->isEnabled());
    // The question goes on: the clock runs, team 1 stays out of it.
    QVERIFY(control<QTimer>(&form, "Timer1")->isActive());
    QCOMPARE(state.TimeLeft, 20);
    QCOMPARE(state.TeamArmed[1], 0);

    undo->trigger();
    QCOMPARE(control<QLabel>(&form, "Label8")->text(), "Команда 2:=0");
    QVERIFY(!undo->isEnabled());
    redo->trigger();
    redo->trigger();
    QVERIFY(!redo->isEnabled());
    QCOMPARE(control<QLabel>(&form, "Label7")->text(), "Команда 1:=-20");
    QCOMPARE(control<QLabel>(&form, "Label8")->text(), "Команда 2:=10");
    QCOMPARE(readAll(gameFile), "[game]\nfinished=0\nscore1=-20\nscore2=10\nscore3=0\nstep=2\n");
    QTRY_COMPARE(view.value, 30);
}

QTEST_MAIN(TestExtras)
#include "tst_extras.moc"
