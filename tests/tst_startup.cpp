#include "game/Analiz.h"
#include "link/PortList.h"
#include "link/PortLock.h"
#include "record/GameFile.h"
#include "settings/BootAndSave.h"
#include "shell/Options.h"
#include "shell/Startup.h"
#include "testsupport/BoxAnswerer.h"
#include "testsupport/Controls.h"
#include "testsupport/Files.h"
#include "testsupport/PtyPair.h"
#include "ui/AudiencePlace.h"
#include "ui/ErrorBox.h"
#include "ui/Main.h"
#include "ui/QweshF.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

static QString writeSettings(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("Quorvex.ini"));
    if (!writeAll(path, content))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void applicationTitle_data();
    void applicationTitle();
    void errorBoxText_data();
    void errorBoxText();
    void errorBoxLooksAsDesigned();
    void missingPort();
    void missingPortIsWatched_data();
    void missingPortIsWatched();
    void refusedPortName();
    void firstStartWithCom1_data();
    void firstStartWithCom1();
    void closeFailsWhilePortCannotClose();
    void closingWithDialogUpEndsProgram();
    void scoresSurviveAKill_data();
    void scoresSurviveAKill();
    void commandLine_data();
    void commandLine();
    void commandLineTurnsOnForThisRun();
};

void TestStartup::applicationTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("Windows name") << "/Games/QUORVEX.EXE"
                                  << "Quorvex";
    QTest::newRow("Linux name") << "/opt/quorvex/Quorvex"
                                << "Quorvex";
    QTest::newRow("several dots") << "/x/a.b.c"
                                  << "a"; // the first character stays as it is
    QTest::newRow("lower case") << "/x/quorvex"
                                << "quorvex";
    QTest::newRow("renamed") << "/x/QuizHost.exe"
                             << "Quizhost";
    QTest::newRow("dot first") << "/x/.hidden"
                               << "";
}

void TestStartup::applicationTitle()
{
    QFETCH(QString, path);
    QTEST(ApplicationTitle(path), "title");
}

void TestStartup::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");

    QTest::newRow("full stop") << "Готово."
                               << "Готово.";
    QTest::newRow("exclamation") << "Ой!"
                                 << "Ой!";
    QTest::newRow("bracket") << "(порт)"
                             << "(порт)";
    QTest::newRow("space") << "порт "
                           << "порт ";
    QTest::newRow("question") << "Ответ верен?"
                              << "Ответ верен?.";
    QTest::newRow("letter") << "Нет порта"
                            << "Нет порта.";
    QTest::newRow("digit") << "COM3"
                           << "COM3.";
    QTest::newRow("slash") << "a/"
                           << "a/.";
    QTest::newRow("empty") << ""
                           << "";
}

void TestStartup::errorBoxText()
{
    QFETCH(QString, message);
    QTEST(ErrorBoxText(message), "text");
}

void TestStartup::errorBoxLooksAsDesigned()
{
    BoxAnswerer watcher;
    ShowException(AppError(QStringLiteral("Порт занят другой программой")));
    QCOMPARE(watcher.boxes.size(), 1);
    const BoxAnswerer::Seen &box = watcher.boxes.first();
    QCOMPARE(box.caption, ApplicationTitle(QCoreApplication::applicationFilePath()));
    QCOMPARE(box.caption, "tst_startup");
    QCOMPARE(box.text, "Порт занят другой программой.");
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList{"OK"});
}

void TestStartup::missingPort()
{
    QTemporaryDir dir;
    const QString path = writeSettings(dir, "[setting]\ncom=/dev/quorvex-no-such-port\n");

    BoxAnswerer watcher;
    GameState state;
    const std::unique_ptr<TForm1> form = StartUp(state, path);
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes.first().text, "Попытка открыть несуществующий COM-порт.");
    QVERIFY(form->isVisible());
    QVERIFY(!control<ComPort>(form.get(), "BComPort1")->Connected());
    QCOMPARE(form->windowTitle(), "Пульт не подключен (/dev/quorvex-no-such-port)");
    QStringList ports;
    ListSerialPorts(ports);
    QCOMPARE(control<QComboBox>(form.get(), "ComboBox1")->count(), ports.size());
    QCOMPARE(control<QComboBox>(form.get(), "ComboBox1")->currentText(),
             "/dev/quorvex-no-such-port");
    QCOMPARE(control<QLabel>(form.get(), "Label6")->text(), "60 c");
    QVERIFY(!form->findChild<TForm2 *>()->isVisible());

    // Under the style, every control keeps the window's font, on the panels as well.
    for (QWidget *control : form->findChildren<QWidget *>()) {
        if (qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control)) {
            QCOMPARE(control->font().family(), "Tahoma");
            QCOMPARE(control->font().pixelSize(), 11);
        }
    }
}

// A console missing when the program starts or when the settings are applied: the error box
// comes once, the title tells until the console is plugged in, which connects it.
void TestStartup::missingPortIsWatched_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::newRow("at start") << true;
    QTest::newRow("after applying the settings") << false;
}

void TestStartup::missingPortIsWatched()
{
    QFETCH(bool, atStart);
    PtyPair first;
    PtyPair console;
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("console"));
    const QString path = writeSettings(
        dir, "[setting]\ncom=" + (atStart ? link : first.slavePath()).toUtf8() + "\n");
    BoxAnswerer watcher;
    GameState state;
    const std::unique_ptr<TForm1> form = StartUp(state, path);
    if (!atStart) {
        QVERIFY(control<ComPort>(form.get(), "BComPort1")->Connected());
        QCOMPARE(form->windowTitle(), " ");
        control<QComboBox>(form.get(), "ComboBox1")->setEditText(link);
        control<QPushButton>(form.get(), "Button2")->click();
    }
    QTRY_COMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes.first().text, "Попытка открыть несуществующий COM-порт.");
    QVERIFY(!control<ComPort>(form.get(), "BComPort1")->Connected());
    QCOMPARE(form->windowTitle(), "Пульт не подключен (" + link + ")");

    QVERIFY(QFile::link(console.slavePath(), link));
    QTRY_VERIFY(control<ComPort>(form.get(), "BComPort1")->Connected());
    QCOMPARE(form->windowTitle(), " ");
    QCOMPARE(watcher.boxes.size(), 1);
}

// A name with a control character opens nothing, at any start: no lock file is left that
// would stop the next one.
void TestStartup::refusedPortName()
{
    PtyPair pty;
    QTemporaryDir dir;
    const QString path =
        writeSettings(dir, "[setting]\ncom=" + pty.slavePath().toUtf8() + QByteArray("\0x\n", 3));
    for (int start = 1; start <= 2; ++start) {
        BoxAnswerer watcher;
        GameState state;
        const std::unique_ptr<TForm1> form = StartUp(state, path);
        QCOMPARE(state.ComPortName, pty.slavePath() + QChar(0) + "x");
        QCOMPARE(watcher.boxes.size(), 1);
        QCOMPARE(watcher.boxes.first().text, "Попытка открыть несуществующий COM-порт.");
        QVERIFY(!control<ComPort>(form.get(), "BComPort1")->Connected());
        QVERIFY(control<ComPort>(form.get(), "BComPort1")->Missing());
        QVERIFY(!QFile::exists(portLockFilePath(pty.slavePath())));
    }
}

// Settings the start cannot read: none yet, which it saves, or a file it can neither read nor
// make, which it reports. Either way the window comes up with the defaults and the console on
// the default port, and the game plays; "Применить настройки" reports a file it cannot write
// and keeps the console.
void TestStartup::firstStartWithCom1_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no settings file") << "missing";
    QTest::newRow("settings file a folder") << "folder";
    QTest::newRow("settings file a link that loops") << "loop";
    QTest::newRow("settings folder a regular file") << "plain";
}

// COM1 is the machine's first serial port. Here it is a pseudo-terminal bound over its
// device in a mount namespace of this test's own, so the real device is never opened; the
// namespace has its own lock folder too, so no other program's lock on COM1 is seen.
void TestStartup::firstStartWithCom1()
{
    QFETCH(QString, kind);
    PtyPair pty;
    struct stat ptyStat, com1Stat;
    if (::stat(qPrintable(pty.slavePath()), &ptyStat) != 0 || ::stat("/dev/ttyS0", &com1Stat) != 0)
        QSKIP("needs a pseudo-terminal and a /dev/ttyS0 to stand it in for");
    // The namespace is made once: the program's threads keep a process from leaving its
    // namespace again. Each case binds its own terminal, and takes it away at its end.
    static bool ownNamespace = false;
    if (!ownNamespace) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            QSKIP("needs a mount namespace of its own (root)");
        ownNamespace = true;
        QVERIFY(::mount("tmpfs", "/run/lock", "tmpfs", 0, nullptr) == 0);
    }
    QVERIFY(::mount(qPrintable(pty.slavePath()), "/dev/ttyS0", nullptr, MS_BIND, nullptr) == 0);
    const auto unbind = qScopeGuard([] { ::umount2("/dev/ttyS0", MNT_DETACH); });
    QVERIFY(::stat("/dev/ttyS0", &com1Stat) == 0 && com1Stat.st_rdev == ptyStat.st_rdev);

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Quorvex.ini"));
    if (kind == u"folder") {
        QVERIFY(QDir(dir.path()).mkdir("Quorvex.ini"));
    } else if (kind == u"loop") {
        QVERIFY(QFile::link(dir.filePath("loop"), path));
        QVERIFY(QFile::link(path, dir.filePath("loop")));
    } else if (kind == u"plain") {
        path = writeSettings(dir, "a regular file") + QStringLiteral("/Quorvex.ini");
    }
    const QStringList errors =
        kind == u"missing" ? QStringList() : QStringList{"Unable to write to " + path + "."};

    BoxAnswerer watcher;
    GameState state;
    const std::unique_ptr<TForm1> form = StartUp(state, path);
    QCOMPARE(watcher.texts(), errors);
    QVERIFY(form->isVisible());
    QVERIFY(control<ComPort>(form.get(), "BComPort1")->Connected());
    QStringList ports;
    ListSerialPorts(ports);
    QCOMPARE(control<QComboBox>(form.get(), "ComboBox1")->count(), ports.size());
    QCOMPARE(control<QComboBox>(form.get(), "ComboBox1")->currentText(), "COM1");
    QCOMPARE(control<QLineEdit>(form.get(), "Edit1")->text(), "60");
    QCOMPARE(control<QLabel>(form.get(), "Label6")->text(), "60 c");
    QVERIFY(control<QRadioButton>(form.get(), "RadioButton6")->isChecked());
    QVERIFY(control<QRadioButton>(form.get(), "RadioButton2")->isChecked());
    QCOMPARE(state.ComPortName, "COM1");
    QCOMPARE(state.TimeLimit, 60);
    QCOMPARE(state.TimeLeft, 60);
    QCOMPARE(state.GameType, 2);
    QCOMPARE(state.SoundOn, 0);
    if (kind == u"missing")
        QCOMPARE(readAll(path), "[setting]\ncom=COM1\nsound=0\ntime=60\ntype=2\n");

    control<QPushButton>(form.get(), "Button2")->click();
    QCOMPARE(watcher.texts(), errors + errors);
    QVERIFY(control<ComPort>(form.get(), "BComPort1")->Connected());
    control<QPushButton>(form.get(), "Button3")->click();
    pty.send(QByteArray(1, 2));
    QTRY_VERIFY(form->findChild<TForm2 *>()->isVisible());
    QCOMPARE(state.DialogTeam, 2);
}

// Closing asks the port to close first; when that fails the window stays open.
void TestStartup::closeFailsWhilePortCannotClose()
{
    PtyPair pty;
    QTemporaryDir dir;
    const QString path = writeSettings(dir, "[setting]\ncom=" + pty.slavePath().toUtf8() + "\n");
    BoxAnswerer watcher;
    GameState state;
    const std::unique_ptr<TForm1> form = StartUp(state, path);
    QVERIFY(control<ComPort>(form.get(), "BComPort1")->Connected());

    // A hung-up terminal refuses to drop its modem lines; the link has not yet seen the
    // hang-up, as no event has been handled since.
    pty.closeMaster();
    QVERIFY(!form->close());
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes.first().text, "Ошибка функции EscapeCommFunction.");
    QVERIFY(form->isVisible());
}

void TestStartup::closingWithDialogUpEndsProgram()
{
    PtyPair pty;
    QTemporaryDir dir;
    const QString path = writeSettings(dir, "[setting]\ncom=" + pty.slavePath().toUtf8() + "\n");
    GameState state;
    const std::unique_ptr<TForm1> form = StartUp(state, path);
    control<QPushButton>(form.get(), "Button3")->click();
    pty.send(QByteArray(1, 1));
    auto *dialog = form->findChild<TForm2 *>();
    QTRY_VERIFY(dialog->isVisible());

    QTimer::singleShot(0, form.get(), [&] { form->close(); });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!control<ComPort>(form.get(), "BComPort1")->Connected());
    QVERIFY(!QFile::exists(portLockFilePath(pty.slavePath())));
    QCOMPARE(state.Scores.QuestionStep, 0);
}

void TestStartup::scoresSurviveAKill_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("answer"); // empty: no question
    QTest::addColumn<QList<int>>("scores");

    QTest::newRow("killed, restored") << "kill"
                                      << "Да" << QList<int>{-20, 10, 30, 3};
    QTest::newRow("killed, not restored") << "kill"
                                          << "Нет" << QList<int>{0, 0, 0, 0};
    QTest::newRow("closed normally") << "close"
                                     << "" << QList<int>{0, 0, 0, 0};
}

// A game killed in the middle is offered back at the next start, once the window is up;
// after a normal close the next start begins afresh, as always.
void TestStartup::scoresSurviveAKill()
{
    QFETCH(QString, end);
    QFETCH(QString, answer);
    QFETCH(QList<int>, scores);

    QTemporaryDir data;
    const QString gamePath = data.filePath(QStringLiteral("Quorvex/game.ini"));
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(QStringLiteral(QUORVEX_GAME_KILL_HELPER), {gamePath, end});
    QVERIFY(helper.waitForStarted());
    while (!helper.canReadLine() && helper.waitForReadyRead(30000)) {
    }
    QCOMPARE(helper.readLine().trimmed(), QByteArray("scored -20 10 30 3"));
    if (end == u"kill")
        helper.kill();
    QVERIFY(helper.waitForFinished());
    QCOMPARE(helper.exitStatus(), end == u"kill" ? QProcess::CrashExit : QProcess::NormalExit);

    PtyPair pty;
    QTemporaryDir dir;
    const QString path = writeSettings(dir, "[setting]\ncom=" + pty.slavePath().toUtf8() + "\n");
    BoxAnswerer watcher(answer);
    GameState state;
    const std::unique_ptr<TForm1> form = StartUp(state, path, gamePath);
    QVERIFY(form->isVisible());
    if (answer.isEmpty()) {
        QCoreApplication::processEvents();
        QCOMPARE(watcher.boxes.size(), 0);
    } else {
        QTRY_COMPARE(watcher.boxes.size(), 1);
        QCOMPARE(watcher.boxes.first().text, "Восстановить счет прошлой игры?\n\n"
                                             "Команда 1:=-20\nКоманда 2:=10\nКоманда 3:=30");
        QCOMPARE(watcher.boxes.first().buttons, QStringList({"Да", "Нет"}));
        QCOMPARE(control<QLabel>(form.get(), "Label7")->text(), ScoreLine(1, scores[0]));
    }
    QCOMPARE(QList<int>({state.Scores.Score1, state.Scores.Score2, state.Scores.Score3,
                         state.Scores.QuestionStep}),
             scores);
    // The file now holds this run's game: a kill now would offer what is on screen.
    const std::optional<GameScores> kept = GameFile(gamePath).unfinished();
    QCOMPARE(kept.has_value(), answer == u"Да");
}

void TestStartup::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("audience");
    QTest::addColumn<bool>("record");

    QTest::newRow("none") << QStringList{"Quorvex"} << false << false;
    QTest::newRow("audience") << QStringList{"Quorvex", "--audience"} << true << false;
    QTest::newRow("record") << QStringList{"Quorvex", "--record"} << false << true;
    QTest::newRow("both") << QStringList{"Quorvex", "--record", "--audience"} << true << true;
    QTest::newRow("with others") << QStringList{"Quorvex", "--what", "x", "--audience"} << true
                                 << false;
    QTest::newRow("after --") << QStringList{"Quorvex", "--", "--audience"} << false << false;
}

void TestStartup::commandLine()
{
    QFETCH(QStringList, arguments);

    const StartOptions options = ParseOptions(arguments);
    QTEST(options.audience, "audience");
    QTEST(options.record, "record");
}

// --audience and --record turn both on as the program starts. The audience screen, open, is
// remembered as any opening is; the record is for this run only.
void TestStartup::commandLineTurnsOnForThisRun()
{
    PtyPair pty;
    QTemporaryDir dir;
    const QByteArray settings = "[setting]\ncom=" + pty.slavePath().toUtf8() + "\n";
    const QString path = writeSettings(dir, settings);
    const QByteArray data = dir.filePath("data").toLocal8Bit();
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data);
    const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", oldData); });

    GameState state;
    const std::unique_ptr<TForm1> form = StartUp(state, path, {}, {true, true});
    QVERIFY(control<QAction>(form.get(), "AudienceAction")->isChecked());
    QVERIFY(control<QAction>(form.get(), "RecordAction")->isChecked());
    bool audienceShown = false;
    for (QWidget *window : QApplication::topLevelWidgets())
        audienceShown |= window->objectName() == "AudienceScreen" && window->isVisible();
    QVERIFY(audienceShown);
    // On this one screen it opens placed by the host's window where it is shown, clear of
    // "Старт".
    auto *start = control<QPushButton>(form.get(), "Button3");
    const QRect startOnScreen(start->mapToGlobal(QPoint(0, 0)), start->size());
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() != "AudienceScreen")
            continue;
        // Give or take the frame the host's window had not yet when it was placed.
        const QRect beside = AudienceWindowBeside(form->screen()->availableGeometry(),
                                                  form->frameGeometry(), window->minimumSize());
        QCOMPARE(window->size(), beside.size());
        QVERIFY((window->pos() - beside.topLeft()).manhattanLength() <= 8);
        QVERIFY(!window->frameGeometry().intersects(startOnScreen));
    }
    QCOMPARE(readAll(path),
             settings + "[audience]\nopen=1\nscreen=" + form->screen()->name().toUtf8() + "\n");
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
