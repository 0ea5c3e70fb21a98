#include "testsupport/AudienceWindow.h"
#include "testsupport/TestWindow.h"
#include "ui/AudienceScreen.h"

#include <QAction>
#include <QShortcut>
#include <QTest>

// A presenter's clicker through the real main window: the keys of [keys] act as "Старт/Пауза",
// "Да", "Нет" and F5 in every window of the program, and the keys the program has a use for
// already keep it.

namespace {

using Window = TestWindow<TForm1>;

QByteArray settingsFor(const PtyPair &pty, const QByteArray &keys)
{
    return "[setting]\ncom=" + pty.slavePath().toUtf8() + "\ntype=1\n" + keys;
}

// The keys the window took: "StartKey=PgDown" for each, and the audience screen's.
QString keysTaken(const Window &w)
{
    QStringList taken;
    for (const char *name : {"StartKey", "YesKey", "NoKey"}) {
        if (auto *shortcut = w.form.findChild<QShortcut *>(QLatin1String(name)))
            taken << QLatin1String(name) + u'=' + shortcut->key().toString();
    }
    QStringList audience;
    for (const QKeySequence &key : control<QAction>(&w.form, "AudienceAction")->shortcuts())
        audience << key.toString();
    return (taken << QStringLiteral("audience=") + audience.join(u',')).join(u' ');
}

} // namespace

class TestClicker : public QObject
{
    Q_OBJECT

private slots:
    void keysFromTheSettings_data();
    void keysFromTheSettings();
    void keysInEveryWindow();
    void focusedFieldKeepsItsTyping();
};

void TestClicker::keysFromTheSettings_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("taken");

    QTest::newRow("none by default") << QByteArray() << "audience=F5";
    QTest::newRow("a common clicker")
        << QByteArray("[keys]\nstart=PgDown\nyes=B\nno=PgUp\naudience=F5\n")
        << "StartKey=PgDown YesKey=B NoKey=PgUp audience=F5";
    QTest::newRow("another key for the audience screen")
        << QByteArray("[Keys]\r\naudience = Shift+F5\r\nyes=.\r\n")
        << "YesKey=. audience=F5,Shift+F5";
    QTest::newRow("the design's keys stay")
        << QByteArray("[keys]\nstart=Space\nyes=Return\nno=Tab\naudience=Enter\n") << "audience=F5";
    QTest::newRow("the program's keys stay")
        << QByteArray("[keys]\nstart=Ctrl+Z\nyes=F5\nno=Esc\naudience=F11\n") << "audience=F5";
    QTest::newRow("a key for two")
        << QByteArray("[keys]\nstart=PgDown\nyes=PgDown\nno=PgDown\naudience=PgDown\n")
        << "StartKey=PgDown audience=F5";
    QTest::newRow("no keys")
        << QByteArray("[keys]\nstart=Вперед\nyes=Ctrl+X, Ctrl+C\nno=\naudience=Ctrl+\n")
        << "audience=F5";
}

void TestClicker::keysFromTheSettings()
{
    QFETCH(QByteArray, keys);

    PtyPair pty;
    const QByteArray settings = settingsFor(pty, keys);
    Window w(settings);
    QTEST(keysTaken(w), "taken");
    QCOMPARE(w.settingsBytes(), settings);
}

// Each key from the main window, the verdict dialog and the audience screen; "Да" and "Нет"
// only while the verdict dialog is up, as a click would.
void TestClicker::keysInEveryWindow()
{
    PtyPair pty;
    Window w(settingsFor(pty, "[keys]\nstart=PgDown\nyes=B\nno=PgUp\naudience=F10\n"));
    w.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));

    // No dialog: "Да" and "Нет" do nothing.
    QTest::keyClick(&w.form, Qt::Key_B);
    QTest::keyClick(&w.form, Qt::Key_PageUp);
    QCOMPARE(w.state.Scores, GameScores());
    QVERIFY(!w.state.Running);

    QTest::keyClick(&w.form, Qt::Key_PageDown);
    QVERIFY(w.state.Running);
    QCOMPARE(w.button("Button3")->text(), "Пауза");
    QVERIFY(pty.send("\x02"));
    QTRY_VERIFY(w.dialog->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(w.dialog));
    QTest::keyClick(w.dialog, Qt::Key_PageUp); // "Нет": -10 in Tolmara mode
    QVERIFY(!w.dialog->isVisible());
    QCOMPARE(w.label("Label8")->text(), "Команда 2:=-10");

    QVERIFY(pty.send("\x01"));
    QTRY_VERIFY(w.dialog->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(w.dialog));
    // The host's window has the focus back: the key still answers.
    w.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    QTest::keyClick(&w.form, Qt::Key_B); // "Да": +20
    QVERIFY(!w.dialog->isVisible());
    QCOMPARE(w.label("Label7")->text(), "Команда 1:=20");
    QVERIFY(!w.state.Running);

    QTest::keyClick(&w.form, Qt::Key_F10);
    QTRY_VERIFY(audience());
    AudienceScreen *screen = audience();
    QVERIFY(QTest::qWaitForWindowActive(screen));
    QTest::keyClick(screen, Qt::Key_PageDown);
    QVERIFY(w.state.Running);
    QTest::keyClick(screen, Qt::Key_PageDown);
    QVERIFY(!w.state.Running);
    QCOMPARE(w.button("Button3")->text(), "Старт");
    QTest::keyClick(screen, Qt::Key_F10);
    QTRY_VERIFY(!audience());
}

// A key that a focused text field types stays the field's: "5" for "Старт" types 5 into the
// time field, and starts the clock from a button with the focus.
void TestClicker::focusedFieldKeepsItsTyping()
{
    PtyPair pty;
    Window w(settingsFor(pty, "[keys]\nstart=5\n"));
    w.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    w.timeField()->setFocus();
    w.timeField()->clear();
    QTest::keyClick(w.timeField(), Qt::Key_5);
    QCOMPARE(w.timeField()->text(), "5");
    QVERIFY(!w.state.Running);

    w.button("Button7")->setFocus();
    QTest::keyClick(w.button("Button7"), Qt::Key_5);
    QVERIFY(w.state.Running);
    // Space still clicks the button with the focus.
    QTest::keyClick(w.button("Button7"), Qt::Key_Space);
    QTRY_COMPARE(w.button("Button7")->text(), "Скрыть сведения");
}

QTEST_MAIN(TestClicker)
#include "tst_clicker.moc"
