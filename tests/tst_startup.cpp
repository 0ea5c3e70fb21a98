#include "Analiz.h"
#include "BootAndSave.h"
#include "ErrorBox.h"
#include "GameFile.h"
#include "Main.h"
#include "PortList.h"
#include "PortLock.h"
#include "PtyPair.h"
#include "QweshF.h"
#include "Startup.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

// Answers every message box that comes up with its first button, and remembers what it said.
class MessageBoxes : public QObject
{
public:
    struct Seen
    {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
        QStringList buttons;
    };

    MessageBoxes()
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            Seen seen{box->windowTitle(), box->text(), box->icon(), {}};
            for (QAbstractButton *button : box->buttons())
                seen.buttons << button->text();
            boxes << seen;
            QAbstractButton *button = box->buttons().constFirst();
            for (QAbstractButton *other : box->buttons()) {
                if (other->text() == answer)
                    button = other;
            }
            button->click();
        });
        m_poll.start(5);
    }

    QList<Seen> boxes;
    QString answer; // the button to click; the first one when no button has this text

private:
    QTimer m_poll;
};

static QString writeSettings(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("Quorvex.ini"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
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
    void unwritableSettingsFolder();
    void missingPort();
    void missingPortIsWatched_data();
    void missingPortIsWatched();
    void refusedPortName();
    void firstStartWithCom1();
    void closeFailsWhilePortCannotClose();
    void closingWithDialogUpEndsProgram();
    void scoresSurviveAKill_data();
    void scoresSurviveAKill();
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
    MessageBoxes watcher;
    ShowException(AppError(QStringLiteral("Порт занят другой программой")));
    QCOMPARE(watcher.boxes.size(), 1);
    const MessageBoxes::Seen &box = watcher.boxes.first();
    QCOMPARE(box.caption, ApplicationTitle(QCoreApplication::applicationFilePath()));
    QCOMPARE(box.caption, "tst_startup");
    QCOMPARE(box.text, "Порт занят другой программой.");
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QStringList{"OK"});
}

// The settings file cannot be created: the first error ends the window's creation, which
// then comes up as designed, with the port closed.
void TestStartup::unwritableSettingsFolder()
{
    QTemporaryDir dir;
    const QString notAFolder = writeSettings(dir, "a regular file");
    const QString path = notAFolder + QStringLiteral("/Quorvex.ini");

    MessageBoxes watcher;
    GameState state;
    const std::unique_ptr<TForm1> form = StartUp(state, path);
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes.first().text, "Unable to write to " + path + ".");
    QVERIFY(form->isVisible());
    QVERIFY(!form->BComPort1.Connected());
    QCOMPARE(form->ComboBox1->currentText(), QString());
    QCOMPARE(form->ComboBox1->count(), 0);
    QCOMPARE(form->Edit1->text(), QString());
    QCOMPARE(form->Label6->text(), QString());
    for (QRadioButton *radio : form->findChildren<QRadioButton *>())
        QVERIFY(!radio->isChecked());
    QCOMPARE(state.TimeLimit, 0);
    QCOMPARE(state.ComPortName, QString());
    QVERIFY(form->findChild<TForm2 *>());
}

void TestStartup::missingPort()
{
    QTemporaryDir dir;
    const QString path = writeSettings(dir, "[setting]\ncom=/dev/quorvex-no-such-port\n");

    MessageBoxes watcher;
    GameState state;
    const std::unique_ptr<TForm1> form = StartUp(state, path);
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes.first().text, "Попытка открыть несуществующий COM-порт.");
    QVERIFY(form->isVisible());
    QVERIFY(!form->BComPort1.Connected());
    QCOMPARE(form->windowTitle(), "Пульт не подключен (/dev/quorvex-no-such-port)");
    QStringList ports;
    ListSerialPorts(ports);
    QCOMPARE(form->ComboBox1->count(), ports.size());
    QCOMPARE(form->ComboBox1->currentText(), "/dev/quorvex-no-such-port");
    QCOMPARE(form->Label6->text(), "60 c");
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
    MessageBoxes watcher;
    GameState state;
    const std::unique_ptr<TForm1> form = StartUp(state, path);
    if (!atStart) {
        QVERIFY(form->BComPort1.Connected());
        QCOMPARE(form->windowTitle(), " ");
        form->ComboBox1->setEditText(link);
        form->Button2->click();
    }
    QTRY_COMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes.first().text, "Попытка открыть несуществующий COM-порт.");
    QVERIFY(!form->BComPort1.Connected());
    QCOMPARE(form->windowTitle(), "Пульт не подключен (" + link + ")");

    QVERIFY(QFile::link(console.slavePath(), link));
    QTRY_VERIFY(form->BComPort1.Connected());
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
        MessageBoxes watcher;
        GameState state;
        const std::unique_ptr<TForm1> form = StartUp(state, path);
        QCOMPARE(state.ComPortName, pty.slavePath() + QChar(0) + "x");
        QCOMPARE(watcher.boxes.size(), 1);
        QCOMPARE(watcher.boxes.first().text, "Попытка открыть несуществующий COM-порт.");
        QVERIFY(!form->BComPort1.Connected());
        QVERIFY(form->BComPort1.Missing());
        QVERIFY(!QFile::exists(portLockFilePath(pty.slavePath())));
    }
}

// COM1 is the machine's first serial port. Here it is a pseudo-terminal bound over its
// device in a mount namespace of this test's own, so the real device is never opened; the
// namespace has its own lock folder too, so no other program's lock on COM1 is seen.
void TestStartup::firstStartWithCom1()
{
    PtyPair pty;
    struct stat ptyStat, com1Stat;
    if (::stat(qPrintable(pty.slavePath()), &ptyStat) != 0 || ::stat("/dev/ttyS0", &com1Stat) != 0)
        QSKIP("needs a pseudo-terminal and a /dev/ttyS0 to stand it in for");
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(qPrintable(pty.slavePath()), "/dev/ttyS0", nullptr, MS_BIND, nullptr) != 0)
        QSKIP("needs a mount namespace of its own (root)");
    QVERIFY(::stat("/dev/ttyS0", &com1Stat) == 0 && com1Stat.st_rdev == ptyStat.st_rdev);
    QVERIFY(::mount("tmpfs", "/run/lock", "tmpfs", 0, nullptr) == 0);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorvex.ini"));
    MessageBoxes watcher;
    GameState state;
    const std::unique_ptr<TForm1> form = StartUp(state, path);
    QCOMPARE(watcher.boxes.size(), 0);
    QVERIFY(form->BComPort1.Connected());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), "[setting]\ncom=COM1\nsound=0\ntime=60\ntype=2\n");
}

// Closing asks the port to close first; when that fails the window stays open.
void TestStartup::closeFailsWhilePortCannotClose()
{
    PtyPair pty;
    QTemporaryDir dir;
    const QString path = writeSettings(dir, "[setting]\ncom=" + pty.slavePath().toUtf8() + "\n");
    MessageBoxes watcher;
    GameState state;
    const std::unique_ptr<TForm1> form = StartUp(state, path);
    QVERIFY(form->BComPort1.Connected());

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
    form->Button3->click();
    pty.send(QByteArray(1, 1));
    auto *dialog = form->findChild<TForm2 *>();
    QTRY_VERIFY(dialog->isVisible());

    QTimer::singleShot(0, form.get(), [&] { form->close(); });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!form->BComPort1.Connected());
    QVERIFY(!QFile::exists(portLockFilePath(pty.slavePath())));
    QCOMPARE(state.QuestionStep, 0);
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
    MessageBoxes watcher;
    watcher.answer = answer;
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
        QCOMPARE(form->findChild<QLabel *>("Label7")->text(), ScoreLine(1, scores[0]));
    }
    QCOMPARE(QList<int>({state.Score1, state.Score2, state.Score3, state.QuestionStep}), scores);
    // The file now holds this run's game: a kill now would offer what is on screen.
    const std::optional<GameFile::Scores> kept = GameFile(gamePath).unfinished();
    QCOMPARE(kept.has_value(), answer == u"Да");
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
