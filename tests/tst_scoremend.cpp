#include "testsupport/AudienceWindow.h"
#include "testsupport/TestWindow.h"
#include "ui/AudienceScreen.h"
#include "ui/ScoreMendDialog.h"

#include <QAction>
#include <QButtonGroup>
#include <QDirIterator>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

// The host's mend of a score, through the real main window: its action opens the dialog, the
// dialog's fields are filled as the host would, and the mend reaches the score lines, the
// audience screen, the record, the file of the game in progress and the taking back.

namespace {

ScoreMendDialog *mendDialog(const TForm1 &form)
{
    auto *dialog = form.findChild<ScoreMendDialog *>();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// Opens the dialog by its action and applies a mend as the host fills it in.
void mend(TForm1 &form, int team, bool set, int value, const QString &reason)
{
    control<QAction>(&form, "ScoreMendAction")->trigger();
    ScoreMendDialog *dialog = mendDialog(form);
    QVERIFY(dialog);
    control<QComboBox>(dialog, "MendTeam")->setCurrentIndex(team - 1);
    control<QRadioButton>(dialog, set ? "MendSet" : "MendAdd")->click();
    control<QSpinBox>(dialog, "MendValue")->setValue(value);
    control<QLineEdit>(dialog, "MendReason")->setText(reason);
    control<QPushButton>(dialog, "MendApply")->click();
    QVERIFY(!dialog->isVisible());
}

QString onlyRecord(const QTemporaryDir &data)
{
    QStringList found;
    QDirIterator files(data.path(), {"*.csv"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        found << files.next();
    return found.size() == 1 ? found[0] : QString();
}

} // namespace

class TestScoreMend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void menuItemAndKey();
    void mendsHeldWithinTheLimit_data();
    void mendsHeldWithinTheLimit();
    void mendIsAScoredEvent();
    void cancelChangesNothing();

private:
    QTemporaryDir m_data;
};

void TestScoreMend::initTestCase()
{
    QVERIFY(m_data.isValid());
    qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
    QCoreApplication::setApplicationName(QStringLiteral("Quorvex"));
}

// Ctrl+G opens the dialog from the main window, even with the focus in the time field (first
// in the tab order), and from the verdict dialog.
void TestScoreMend::menuItemAndKey()
{
    TestWindow<TForm1> w;
    QAction *action = control<QAction>(&w.form, "ScoreMendAction");
    QCOMPARE(action->text(), "Поправить счет…");
    QCOMPARE(action->shortcut().toString(), "Ctrl+G");
    QVERIFY(w.form.actions().contains(action));

    w.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    w.timeField()->setFocus();
    QTest::keyClick(w.timeField(), Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(mendDialog(w.form));
    QCOMPARE(mendDialog(w.form)->windowTitle(), "Поправить счет");
    QCOMPARE(w.timeField()->text(), "60");
    mendDialog(w.form)->reject();

    w.button("Button3")->click();
    QVERIFY(w.pty.send("\x01"));
    QTRY_VERIFY(w.dialog->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(w.dialog));
    QTest::keyClick(w.dialog, Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(mendDialog(w.form));
    // The verdict waits for the host meanwhile.
    QVERIFY(w.dialog->isVisible());
    mendDialog(w.form)->reject();
}

// Set to or add, held at ±1 000 000 whatever is asked; a mend that leaves the score as it is
// is no event and leaves nothing to take back.
void TestScoreMend::mendsHeldWithinTheLimit_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("set");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("event");

    QTest::newRow("add") << 30 << false << 15 << 45 << true;
    QTest::newRow("take away below zero") << 30 << false << -50 << -20 << true;
    QTest::newRow("set") << 30 << true << -7 << -7 << true;
    QTest::newRow("add held at the top") << 999'990 << false << 1'000'000 << 1'000'000 << true;
    QTest::newRow("add held at the bottom")
        << -999'990 << false << -1'000'000 << -1'000'000 << true;
    QTest::newRow("set the limit") << 0 << true << -1'000'000 << -1'000'000 << true;
    QTest::newRow("add nothing") << 30 << false << 0 << 30 << false;
    QTest::newRow("set to the same") << 30 << true << 30 << 30 << false;
    QTest::newRow("add at the limit") << 1'000'000 << false << 5 << 1'000'000 << false;
}

void TestScoreMend::mendsHeldWithinTheLimit()
{
    QFETCH(int, before);
    QFETCH(bool, set);
    QFETCH(int, value);
    QFETCH(int, after);
    QFETCH(bool, event);

    TestWindow<TForm1> w;
    w.state.Scores.Score2 = before;
    mend(w.form, 2, set, value, QStringLiteral("судьи"));
    // The score lines are blank until something is scored.
    QCOMPARE(w.label("Label8")->text(),
             event ? QStringLiteral("Команда 2:=%1").arg(after) : QString());
    QCOMPARE(w.state.Scores.Score2, after);
    QCOMPARE(w.state.Scores.QuestionStep, 0);
    QCOMPARE(control<QAction>(&w.form, "UndoAction")->isEnabled(), event);
}

// A mend is a scored event like a verdict: the score line and the audience screen at once, a
// row of its own in the record with the reason, the file of the game in progress, and Ctrl+Z
// takes it back (Ctrl+Y does it again).
void TestScoreMend::mendIsAScoredEvent()
{
    PtyPair pty;
    QTemporaryDir dir;
    const QString ini = dir.filePath("Quorvex.ini");
    QVERIFY(writeAll(ini, "[setting]\ncom=" + pty.slavePath().toUtf8() + "\ntype=1\n" +
                              "[teams]\nname1=Совы\n[record]\non=1\n"));
    const QString gameFile = dir.filePath("game.ini");
    GameState state;
    TForm1 form(state, ini, gameFile);
    form.FormCreate();
    auto *verdict = form.findChild<TForm2 *>();
    control<QAction>(&form, "AudienceAction")->trigger();
    QVERIFY(audience());
    const AudienceView &view = audience()->view();

    control<QPushButton>(&form, "Button3")->click();
    QVERIFY(pty.send("\x01"));
    QTRY_VERIFY(verdict->isVisible());
    control<QPushButton>(verdict, "Button2")->click(); // "Да": +10, the value now 20

    mend(form, 1, false, 5, QStringLiteral("ошибка ведущего; вопрос 3"));
    QCOMPARE(control<QLabel>(&form, "Label7")->text(), "Команда 1:=15");
    QTRY_COMPARE(view.tiles[0].score, 15);
    QCOMPARE(view.value, 20);
    QCOMPARE(readAll(gameFile), "[game]\nfinished=0\nscore1=15\nscore2=0\nscore3=0\nstep=1\n");

    QAction *undo = control<QAction>(&form, "UndoAction");
    undo->trigger();
    QCOMPARE(control<QLabel>(&form, "Label7")->text(), "Команда 1:=10");
    QTRY_COMPARE(view.tiles[0].score, 10);
    QCOMPARE(readAll(gameFile), "[game]\nfinished=0\nscore1=10\nscore2=0\nscore3=0\nstep=1\n");
    control<QAction>(&form, "RedoAction")->trigger();
    QCOMPARE(control<QLabel>(&form, "Label7")->text(), "Команда 1:=15");
    // Taken back as a whole: the mend, then the verdict before it.
    undo->trigger();
    undo->trigger();
    QCOMPARE(control<QLabel>(&form, "Label7")->text(), "Команда 1:=0");
    QVERIFY(!undo->isEnabled());

    const QString record = onlyRecord(m_data);
    QVERIFY(!record.isEmpty());
    const QString rows = QString::fromUtf8(readAll(record));
    QVERIFY2(rows.contains(";поправка;Совы;;;20;15;0;0;\"ошибка ведущего; вопрос 3\"\r\n"),
             qPrintable(rows));
    QVERIFY2(rows.contains(";отмена;Совы;;;20;10;0;0;\"ошибка ведущего; вопрос 3\"\r\n"),
             qPrintable(rows));
    QVERIFY2(rows.contains(";возврат;Совы;;;20;15;0;0;\"ошибка ведущего; вопрос 3\"\r\n"),
             qPrintable(rows));
    QVERIFY2(rows.contains(";отмена;Совы;;;10;0;0;0\r\n"), qPrintable(rows));
    form.close();
    QDir(QFileInfo(record).path()).removeRecursively();
}

// "Отмена" and the close box leave the scores, and the next opening starts afresh.
void TestScoreMend::cancelChangesNothing()
{
    TestWindow<TForm1> w;
    control<QAction>(&w.form, "ScoreMendAction")->trigger();
    ScoreMendDialog *dialog = mendDialog(w.form);
    QVERIFY(dialog);
    control<QSpinBox>(dialog, "MendValue")->setValue(40);
    control<QLineEdit>(dialog, "MendReason")->setText(QStringLiteral("не то"));
    control<QPushButton>(dialog, "MendCancel")->click();
    QVERIFY(!mendDialog(w.form));
    QCOMPARE(w.label("Label7")->text(), QString());
    QCOMPARE(w.state.Scores.Score1, 0);
    QVERIFY(!control<QAction>(&w.form, "UndoAction")->isEnabled());

    control<QAction>(&w.form, "ScoreMendAction")->trigger();
    QCOMPARE(control<QSpinBox>(dialog, "MendValue")->value(), 0);
    QCOMPARE(control<QLineEdit>(dialog, "MendReason")->text(), QString());
}

QTEST_MAIN(TestScoreMend)
#include "tst_scoremend.moc"
