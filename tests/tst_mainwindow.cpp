#include "Main.h"
#include "ProbedWindow.h"
#include "QweshF.h"
#include "TestWindow.h"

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

// Answers the next modal message box with the button of the given text.
static void answerNextMessageBox(const QString &buttonText, QString *text = nullptr)
{
    QTimer::singleShot(0, [buttonText, text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        if (text)
            *text = box->text();
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == buttonText)
                button->click();
        }
    });
}

// A window whose port fails once to give a byte, taking it all the same.
class FailingReadForm : public TForm1
{
public:
    using TForm1::TForm1;

    int readByte() override
    {
        if (!failNextRead)
            return TForm1::readByte();
        failNextRead = false;
        TForm1::readByte();
        throw EComPort(QStringLiteral("Ошибка чтения из порта"));
    }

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
    void fullSlides_data();
    void fullSlides();
    void reversalMidSlide();
    void stopTwiceStepsFurtherOut();
    void startWhileClockSlidesOut();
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

    auto *widget = form.findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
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
    for (QObject *child : form.children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget)
            continue;
        (qobject_cast<QLabel *>(widget) ? pictures : windowed) << widget->objectName();
    }
    QCOMPARE(windowed, (QStringList{"Button6", "Panel1", "Button1", "Panel4", "Button3", "Button5",
                                    "Button7", "Panel6", "Panel5"}));
    // Pictures lie below every windowed control: they come first.
    QCOMPARE(form.children().indexOf(form.Image2), 1);

    QStringList tabs;
    QWidget *widget = form.Edit1;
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
    TForm2 dialog(&form, state, form);
    auto check = [](QWidget *widget, const QString &family, int pixelSize, bool bold) {
        QCOMPARE(widget->font().family(), family);
        QCOMPARE(widget->font().pixelSize(), pixelSize);
        QCOMPARE(widget->font().bold(), bold);
    };
    check(&form, "Tahoma", 11, false);
    check(form.Button9, "Tahoma", 11, false);
    check(form.Label6, "Times New Roman", 48, false);
    for (QWidget *label : {form.Label7, form.Label8, form.Label9, form.Label10})
        check(label, "Times New Roman", 19, true);
    check(dialog.Label1, "Tahoma", 21, true);
    check(dialog.Label2, "Times New Roman", 21, true);
    check(dialog.Button1, "Tahoma", 11, false);
    QCOMPARE(dialog.windowTitle().trimmed(), QString());

    QCOMPARE(form.Timer1->interval(), 1000);
    QCOMPARE(form.Timer1->timerType(), Qt::PreciseTimer);
    QList<QTimer *> timers = form.findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(timers.size(), 9);
    for (QTimer *timer : timers) {
        QVERIFY(!timer->isActive());
        if (timer != form.Timer1)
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

    QTest::newRow("defaults") << QByteArray("[setting]\ncom=/nonexistent/tty\n") << "RadioButton6"
                              << "RadioButton2" << 2 << 0 << "60 c";
    QTest::newRow("Tolmara with sound")
        << QByteArray("[setting]\ncom=/nonexistent/tty\ntype=1\nsound=1\ntime=45\n")
        << "RadioButton5"
        << "RadioButton1" << 1 << 1 << "45 c";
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
    answerNextMessageBox(QStringLiteral("OK"));
    Window w(settings);
    QVERIFY(w.form.findChild<QRadioButton *>(checkedMode)->isChecked());
    QVERIFY(w.form.findChild<QRadioButton *>(checkedSound)->isChecked());
    QTEST(int(w.state.GameType), "gameType");
    QTEST(int(w.state.SoundOn), "soundOn");
    QTEST(w.form.Label6->text(), "clock");
    QCOMPARE(w.form.Label6->size(), w.form.Label6->sizeHint());
    QCOMPARE(w.form.Edit1->text() + " c", w.form.Label6->text());
    QCOMPARE(w.form.ComboBox1->currentText(), "/nonexistent/tty");
    QCOMPARE(w.form.ComboBox1->currentIndex(), -1);
    QCOMPARE(w.state.TimeLeft, w.state.TimeLimit);
    QVERIFY(!w.form.BComPort1.Connected());
    QCOMPARE(w.settingsBytes(), settings);
}

void TestMainWindow::radioButtons()
{
    Window w;
    QVERIFY(w.form.BComPort1.Connected());
    const QByteArray before = w.settingsBytes();
    QTest::mouseClick(w.form.RadioButton2, Qt::LeftButton); // already checked
    QCOMPARE(w.state.SoundOn, 0);
    w.state.SoundOn = 7;
    QTest::mouseClick(w.form.RadioButton2, Qt::LeftButton);
    QCOMPARE(w.state.SoundOn, 7);
    w.form.RadioButton1->click();
    QCOMPARE(w.state.SoundOn, 1);
    w.form.RadioButton5->click();
    QCOMPARE(w.state.GameType, 1);
    QVERIFY(!w.form.RadioButton6->isChecked());
    QCOMPARE(w.settingsBytes(), before);
}

void TestMainWindow::fullSlides_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QPoint>("shown");
    QTest::addColumn<QString>("hideCaption");

    QTest::newRow("settings") << "Button1"
                              << "Panel1" << QPoint(-3, 0) << "Скрыть настройки";
    QTest::newRow("score") << "Button6"
                           << "Panel5" << QPoint(0, 65) << "Скрыть счет команд";
    QTest::newRow("about") << "Button7"
                           << "Panel6" << QPoint(296, 0) << "Скрыть сведения";
}

void TestMainWindow::fullSlides()
{
    QFETCH(QString, button);
    QFETCH(QString, panel);
    QFETCH(QPoint, shown);

    Window w;
    auto *toggle = w.form.findChild<QPushButton *>(button);
    auto *frame = w.form.findChild<QFrame *>(panel);
    const QPoint hidden = frame->pos();
    const QString showCaption = toggle->text();

    toggle->click();
    QTEST(toggle->text(), "hideCaption");
    QTRY_COMPARE_WITH_TIMEOUT(frame->pos(), shown, 5000);
    QTest::qWait(50);
    QCOMPARE(frame->pos(), shown); // the slide stopped there

    toggle->click();
    QCOMPARE(toggle->text(), showCaption);
    QTRY_COMPARE_WITH_TIMEOUT(frame->pos(), hidden, 5000);
    QCOMPARE(w.state.SettingsSlide + w.state.ScoreSlide + w.state.AboutSlide, 0);
}

void TestMainWindow::reversalMidSlide()
{
    Window w;
    w.form.Button7->click();
    QTRY_VERIFY(w.state.AboutSlide >= 20);
    w.form.Button7->click();
    const int reversedAt = w.state.AboutSlide;
    QCOMPARE(w.form.Panel6->x(), 552 - reversedAt);
    QVERIFY(reversedAt > 0 && reversedAt < 256);
    QTRY_COMPARE_WITH_TIMEOUT(w.form.Panel6->x(), 552, 5000);
    QCOMPARE(w.state.AboutSlide, 0);
}

void TestMainWindow::stopTwiceStepsFurtherOut()
{
    Window w;
    w.form.Button5->click();
    QTRY_VERIFY(!w.form.Timer5->isActive());
    w.form.Button5->click();
    QTRY_VERIFY(!w.form.Timer5->isActive());
    QCOMPARE(w.state.ClockSlide, -4);
    QCOMPARE(w.form.Panel4->pos(), QPoint(0, -77));

    w.form.Button3->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.form.Timer4->isActive(), 5000);
    QCOMPARE(w.state.ClockSlide, 66);
    QCOMPARE(w.form.Panel4->pos(), QPoint(0, -7));
}

// "Старт" while the clock is still sliding out turns it round where it is.
void TestMainWindow::startWhileClockSlidesOut()
{
    Window w;
    w.form.Button3->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.form.Timer4->isActive(), 5000);
    w.form.Button3->click();
    QTRY_VERIFY(w.state.ClockSlide <= 50);
    w.form.Button3->click();
    QVERIFY(!w.form.Timer5->isActive());
    QVERIFY(w.form.Timer4->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!w.form.Timer4->isActive(), 5000);
    QCOMPARE(w.form.Panel4->pos(), QPoint(0, -7));
}

void TestMainWindow::wholeQuestion()
{
    Window w;
    QVERIFY(w.form.BComPort1.Connected());
    QTest::mouseClick(w.form.Button3, Qt::LeftButton);
    QCOMPARE(w.form.Button3->text(), "Пауза");
    QVERIFY(w.form.Timer1->isActive());

    QVERIFY(w.pty.send(QByteArray(1, 2)));
    QTRY_VERIFY(w.dialog->isVisible());
    QCOMPARE(w.dialog->Label2->text(), "Нажата кнопка 2");
    QVERIFY(!w.form.Timer1->isActive());
    QCOMPARE(w.form.Label6->text(), "60 c");

    QTest::mouseClick(w.dialog->Button2, Qt::LeftButton);
    QVERIFY(!w.dialog->isVisible());
    QCOMPARE(w.form.Button3->text(), "Старт");
    QTest::mouseClick(w.form.Button6, Qt::LeftButton);
    QCOMPARE(w.form.Label8->text(), "Команда 2:=10");
    QCOMPARE(w.form.Label8->size(), w.form.Label8->sizeHint());
}

void TestMainWindow::dialogLayoutAndFocus()
{
    Window w;
    TForm2 &d = *w.dialog;
    QCOMPARE(d.size(), QSize(341, 91));
    QVERIFY(d.isWindow());
    QCOMPARE(d.parentWidget(), &w.form);
    QCOMPARE(d.Label1->text(), "Ответ верен?");
    QCOMPARE(d.Label1->pos(), QPoint(97, 43));
    QCOMPARE(d.Label2->pos(), QPoint(89, 8));
    QCOMPARE(d.Button1->geometry(), QRect(16, 48, 75, 25));
    QCOMPARE(d.Button1->text(), "Нет");
    QCOMPARE(d.Button2->geometry(), QRect(248, 48, 75, 25));
    QCOMPARE(d.Button2->text(), "Да");
    QVERIFY(!d.Button1->isDefault() && !d.Button2->isDefault());

    w.form.show();
    w.form.Button3->click();
    w.pty.send(QByteArray(1, 1));
    QTRY_VERIFY(d.isVisible());
    QCOMPARE(d.Label2->size(), d.Label2->sizeHint());
    QCOMPARE(d.focusWidget(), d.Button1);
    // Space on the focused button answers "Нет": team 1 is out, the others play on.
    QTest::keyClick(d.Button1, Qt::Key_Space);
    QVERIFY(!d.isVisible());
    QCOMPARE(w.state.TeamArmed[1], 0);
    QCOMPARE(w.state.TimeLeft, 20);

    w.pty.send(QByteArray(1, 3));
    QTRY_VERIFY(d.isVisible());
    d.move(d.pos() + QPoint(40, 30));
    const QPoint moved = d.pos();
    d.Button2->setFocus();
    QTest::keyClick(d.Button2, Qt::Key_Space); // "Да"
    QVERIFY(!d.isVisible());
    QCOMPARE(w.state.Score3, 20);

    w.pty.send(QByteArray(1, 2));
    QTRY_VERIFY(d.isVisible());
    QCOMPARE(d.pos(), moved);
    QCOMPARE(d.focusWidget(), d.Button2);
}

void TestMainWindow::closingDialogGivesNoVerdict()
{
    Window w;
    w.form.Button3->click();
    w.pty.send(QByteArray(1, 3));
    QTRY_VERIFY(w.dialog->isVisible());
    w.dialog->close();
    QVERIFY(!w.dialog->isVisible());
    QVERIFY(w.form.isEnabled());
    QCOMPARE(w.state.QuestionStep, 0);
    QVERIFY(!w.form.Timer1->isActive());
    QCOMPARE(w.state.AcceptPresses, 0);
    // Frozen until the host pauses and starts again.
    w.form.Button3->click();
    w.form.Button3->click();
    QVERIFY(w.form.Timer1->isActive());
}

void TestMainWindow::resetScores_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("score2");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("line");

    QTest::newRow("Да") << "Да" << 0 << 0 << "Команда 2:=0";
    QTest::newRow("Нет") << "Нет" << 10 << 1 << "Команда 2:=10";
}

void TestMainWindow::resetScores()
{
    QFETCH(QString, answer);

    Window w;
    w.form.Button3->click();
    w.pty.send(QByteArray(1, 2));
    QTRY_VERIFY(w.dialog->isVisible());
    w.dialog->Button2->click();
    w.form.Button6->click();
    QCOMPARE(w.form.Label8->text(), "Команда 2:=10");

    QString question;
    answerNextMessageBox(answer, &question);
    w.form.Button9->click();
    QCOMPARE(question, "Обнулить счет команд?");
    QTEST(int(w.state.Score2), "score2");
    QTEST(int(w.state.QuestionStep), "step");
    QTEST(w.form.Label8->text(), "line");
}

// Enter in the reset question keeps the scores.
void TestMainWindow::resetQuestionDefaultsToNo()
{
    Window w;
    w.state.Score1 = 30;
    QString focused;
    QTimer::singleShot(0, [&focused] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (auto *button = qobject_cast<QPushButton *>(box->focusWidget()))
            focused = button->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    w.form.Button9->click();
    QCOMPARE(w.state.Score1, 30);
    QCOMPARE(focused, "Нет");
}

// Neither a typo in the time field nor a settings file that cannot be written leaves the
// console disconnected: after the error the next press still opens the dialog.
void TestMainWindow::failedApplyKeepsConsole_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("fileWritable");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("timeLimit");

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
    w.form.Button3->click();
    w.form.Edit1->setText(time);
    QString shown;
    answerNextMessageBox(QStringLiteral("OK"), &shown);
    w.form.Button2->click();
    QCOMPARE(shown, error.arg(QDir::toNativeSeparators(w.path())));
    if (fileWritable)
        QCOMPARE(w.settingsBytes(), before);
    QTEST(int(w.state.TimeLimit), "timeLimit");
    QCOMPARE(w.state.Running, 1);
    QVERIFY(w.form.BComPort1.Connected());

    QVERIFY(w.pty.send(QByteArray(1, 3)));
    QTRY_VERIFY(w.dialog->isVisible());
    QCOMPARE(w.dialog->Label2->text(), "Нажата кнопка 3");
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
    w.form.RadioButton5->click(); // Tolmara: a wrong answer costs points
    w.form.Button3->click();
    QVERIFY(w.pty.send(QByteArray(1, 2)));
    QTRY_VERIFY(w.dialog->isVisible());
    auto *verdict = w.dialog->findChild<QPushButton *>(button);
    // The second click arrives before the dialog is gone from the screen.
    QTest::mouseClick(verdict, Qt::LeftButton);
    QTest::mouseClick(verdict, Qt::LeftButton);
    QTEST(int(w.state.Score2), "score2");
    QCOMPARE(w.state.QuestionStep, 1);
}

// A press handler shows no box: an error reading the console drops that byte, and the error
// ends in the handler, never in whoever emitted the port's notification.
void TestMainWindow::pressErrorShowsNoBox()
{
    TestWindow<FailingReadForm> w;
    BoxAnswerer boxes(QStringLiteral("OK"));
    w.form.Button3->click();

    w.form.failNextRead = true;
    bool escaped = false;
    try {
        emit w.form.BComPort1.RxChar(1);
    } catch (const AppError &) {
        escaped = true;
    }
    QVERIFY(!escaped);
    QVERIFY(!w.form.failNextRead);

    w.form.failNextRead = true;
    QVERIFY(w.pty.send(QByteArray(1, 1)));
    QTRY_VERIFY(!w.form.failNextRead);
    QVERIFY(!w.dialog->isVisible());
    QVERIFY(w.form.Timer1->isActive());
    QVERIFY(w.pty.send(QByteArray(1, 2)));
    QTRY_VERIFY(w.dialog->isVisible());
    QCOMPARE(w.dialog->Label2->text(), "Нажата кнопка 2");
    QVERIFY(w.form.BComPort1.Connected());
    QCOMPARE(boxes.texts, QStringList());
}

// The console goes while the host weighs an answer: the title says so, the game goes on, and
// the console is back without a click once a device is at its name again.
void TestMainWindow::consoleVanishesAndComesBack()
{
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("console"));
    auto console = std::make_unique<PtyPair>();
    QVERIFY(QFile::link(console->slavePath(), link));
    Window w("[setting]\ncom=" + link.toUtf8() + "\n");
    BoxAnswerer boxes(QStringLiteral("OK"));
    QVERIFY(w.form.BComPort1.Connected());
    QCOMPARE(w.form.windowTitle(), " ");
    w.form.Button3->click();
    QVERIFY(console->send(QByteArray(1, 1)));
    QTRY_VERIFY(w.dialog->isVisible());

    QVERIFY(QFile::remove(link));
    console->closeMaster();
    QTRY_COMPARE(w.form.windowTitle(), "Пульт не подключен (" + link + ")");
    QVERIFY(w.dialog->isVisible());
    w.dialog->Button1->click(); // "Нет": the others play on
    QCOMPARE(w.state.TeamArmed[1], 0);
    QTRY_COMPARE(w.state.TimeLeft, 19);
    QVERIFY(w.form.Timer1->isActive());

    console = std::make_unique<PtyPair>();
    QVERIFY(QFile::link(console->slavePath(), link));
    QTRY_VERIFY(w.form.BComPort1.Connected());
    QCOMPARE(w.form.windowTitle(), " ");
    QVERIFY(console->send(QByteArray(1, 2)));
    QTRY_VERIFY(w.dialog->isVisible());
    QCOMPARE(w.dialog->Label2->text(), "Нажата кнопка 2");
    QCOMPARE(boxes.texts, QStringList());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
