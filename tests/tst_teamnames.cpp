#include "Utf16File.h"
#include "testsupport/AudienceWindow.h"
#include "testsupport/BoxAnswerer.h"
#include "testsupport/TestWindow.h"
#include "ui/AudienceScreen.h"
#include "ui/TeamsDialog.h"

#include <QAction>
#include <QColorDialog>
#include <QDirIterator>
#include <QTest>
#include <algorithm>

// The host names the teams through the real main window: the dialog opened by its action,
// the names and colours on the audience screen and in the record at once, the settings'
// [teams] written with every other byte of the file kept, and the verdict dialog's title.

namespace {

using Window = TestWindow<TForm1>;

QByteArray settingsFor(const PtyPair &pty, const QByteArray &more)
{
    return "[setting]\ncom=" + pty.slavePath().toUtf8() + "\n" + more;
}

TeamsDialog *teamsDialog(const TForm1 &form)
{
    auto *dialog = form.findChild<TeamsDialog *>();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

QLineEdit *nameField(TeamsDialog *dialog, int team)
{
    return control<QLineEdit>(dialog, QStringLiteral("TeamName%1").arg(team));
}

// Opens the dialog by its action, types the names given (a null one leaves its field as it
// is) and saves.
void name(TForm1 &form, const QStringList &names)
{
    control<QAction>(&form, "TeamsAction")->trigger();
    TeamsDialog *dialog = teamsDialog(form);
    QVERIFY(dialog);
    for (int team = 1; team <= names.size(); ++team) {
        if (!names[team - 1].isNull())
            nameField(dialog, team)->setText(names[team - 1]);
    }
    control<QPushButton>(dialog, "TeamsSave")->click();
    QVERIFY(!dialog->isVisible());
}

QStringList records(const QTemporaryDir &data)
{
    QStringList found;
    QDirIterator files(data.path(), {"*.csv"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        found << files.next();
    // In the order the games began: "… 20-15-03.csv" before "… 20-15-03 (2).csv".
    std::sort(found.begin(), found.end(),
              [](const QString &a, const QString &b) { return a.chopped(4) < b.chopped(4); });
    return found;
}

// A record's heading and rows without the two time columns.
QStringList linesOf(const QString &path)
{
    QStringList lines = QString::fromUtf8(readAll(path).mid(3)).split(QStringLiteral("\r\n"));
    lines.removeLast();
    for (qsizetype i = 1; i < lines.size(); ++i)
        lines[i] = lines[i].section(u';', 2);
    return lines;
}

} // namespace

class TestTeamNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dialogNamesTheTeamsAtOnce();
    void verdictTitleOnlyOnceNamed_data();
    void verdictTitleOnlyOnceNamed();
    void otherBytesOfTheFileKept_data();
    void otherBytesOfTheFileKept();
    void recordKeepsTheNamesItBeganWith();
    void namesHoldWhenTheFileCannotBeWritten();

private:
    QTemporaryDir m_data;
};

void TestTeamNames::initTestCase()
{
    QVERIFY(m_data.isValid());
    qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
    QCoreApplication::setApplicationName(QStringLiteral("Quorvex"));
}

// Ctrl+T opens the dialog with the teams as they are; the names and a colour picked go to the
// audience screen at once and into [teams]; the host's score lines keep their texts.
void TestTeamNames::dialogNamesTheTeamsAtOnce()
{
    PtyPair pty;
    Window w(settingsFor(pty, "[teams]\nname1=Совы\n"));
    QAction *action = control<QAction>(&w.form, "TeamsAction");
    QCOMPARE(action->text(), "Названия команд…");
    QCOMPARE(action->shortcut().toString(), "Ctrl+T");
    control<QAction>(&w.form, "AudienceAction")->trigger();
    const AudienceView &view = audience()->view();

    w.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    w.timeField()->setFocus();
    QTest::keyClick(w.timeField(), Qt::Key_T, Qt::ControlModifier);
    QTRY_VERIFY(teamsDialog(w.form));
    TeamsDialog *dialog = teamsDialog(w.form);
    QCOMPARE(dialog->windowTitle(), "Названия команд");
    QCOMPARE(nameField(dialog, 1)->text(), "Совы");
    QCOMPARE(nameField(dialog, 2)->text(), QString());
    QCOMPARE(nameField(dialog, 2)->placeholderText(), "Команда 2");
    QCOMPARE(control<QPushButton>(dialog, "TeamColour3")->text(), "#1E88E5");

    // The colour from the colour dialog, answered as the host would.
    QTimer::singleShot(0, [] {
        auto *colours = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        QVERIFY(colours);
        colours->setCurrentColor(QColor(0x01, 0x02, 0xab));
        colours->accept();
    });
    control<QPushButton>(dialog, "TeamColour3")->click();
    QCOMPARE(control<QPushButton>(dialog, "TeamColour3")->text(), "#0102AB");
    nameField(dialog, 2)->setText(QStringLiteral("  Ёжики в тумане "));
    control<QPushButton>(dialog, "TeamsSave")->click();

    QTRY_COMPARE(view.tiles[1].name, "Ёжики в тумане");
    QCOMPARE(view.tiles[0].name, "Совы");
    QCOMPARE(view.tiles[2].name, "Команда 3");
    QCOMPARE(view.tiles[2].colour, "#0102AB");
    QCOMPARE(w.settingsBytes(), settingsFor(pty, "[teams]\nname1=Совы\nname2=Ёжики в тумане\n"
                                                 "name3=\ncolor1=#E53935\ncolor2=#43A047\n"
                                                 "color3=#0102AB\n[audience]\nopen=1\nscreen=") +
                                    audience()->screen()->name().toUtf8() + '\n');
    w.button("Button6")->click();
    QCOMPARE(w.label("Label8")->text(), "Команда 2:=0");

    // Opened again, it shows what was saved; "Отмена" changes nothing.
    action->trigger();
    QCOMPARE(nameField(dialog, 2)->text(), "Ёжики в тумане");
    nameField(dialog, 2)->setText(QStringLiteral("Ежи"));
    control<QPushButton>(dialog, "TeamsCancel")->click();
    QCoreApplication::processEvents();
    QCOMPARE(view.tiles[1].name, "Ёжики в тумане");
}

// The verdict dialog's title is blank as designed until the host has named a team, in the
// file or in the dialog; then it names the team that pressed.
void TestTeamNames::verdictTitleOnlyOnceNamed_data()
{
    QTest::addColumn<QByteArray>("teams");
    QTest::addColumn<QStringList>("named"); // in the dialog; none when empty
    QTest::addColumn<int>("team");
    QTest::addColumn<QString>("title");

    const QStringList none;
    QTest::newRow("no section") << QByteArray() << none << 1 << " ";
    QTest::newRow("colours only") << QByteArray("[teams]\ncolor1=#010203\n") << none << 1 << " ";
    QTest::newRow("empty names") << QByteArray("[teams]\nname1=\nname2=\n") << none << 2 << " ";
    QTest::newRow("named team") << QByteArray("[teams]\nname1=Совы\n") << none << 1 << "Совы";
    QTest::newRow("named team with the answer clock")
        << QByteArray("[teams]\nname1=Совы\n[answer]\ntime=30\n") << none << 1 << "Совы · 30 c";
    QTest::newRow("another team") << QByteArray("[teams]\nname1=Совы\n") << none << 3
                                  << "Команда 3";
    QTest::newRow("named in the dialog")
        << QByteArray() << QStringList{QString(), "Ежи"} << 2 << "Ежи";
    QTest::newRow("names taken back in the dialog")
        << QByteArray("[teams]\nname1=Совы\n") << QStringList{""} << 1 << " ";
}

void TestTeamNames::verdictTitleOnlyOnceNamed()
{
    QFETCH(QByteArray, teams);
    QFETCH(QStringList, named);
    QFETCH(int, team);
    QFETCH(QString, title);

    PtyPair pty;
    Window w(settingsFor(pty, teams));
    if (!named.isEmpty())
        name(w.form, named);
    w.button("Button3")->click();
    QVERIFY(pty.send(QByteArray(1, char(team))));
    QTRY_VERIFY(w.dialog->isVisible());
    QCOMPARE(w.dialog->windowTitle(), title);
    // The dialog's own texts stay.
    QCOMPARE(w.dialogLabel("Label2")->text(), QStringLiteral("Нажата кнопка %1").arg(team));
}

// [teams] goes in through the settings file's writer: every other byte stays, whatever the
// file's encoding and line breaks, and a section already there is edited in place.
void TestTeamNames::otherBytesOfTheFileKept_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    const QByteArray teams = "[teams]\r\nname1=Совы\r\nname2=\r\nname3=\r\ncolor1=#E53935\r\n"
                             "color2=#43A047\r\ncolor3=#1E88E5\r\n";
    const QByteArray handEdited = "; вечер квиза\r\n[setting]\r\ncom=@PTY@\r\ntime=45\r\n\r\n"
                                  "[audience]\r\nopen=0\r\n";
    QTest::newRow("UTF-8, CRLF") << handEdited << handEdited + teams;
    QTest::newRow("section there")
        << QByteArray("[setting]\ncom=@PTY@\n[Teams]\nname2 = Ежи\n; цвета\ncolor3=#010203\n\n"
                      "[record]\non=0\n")
        << QByteArray("[setting]\ncom=@PTY@\n[Teams]\nname2 = Ежи\n; цвета\ncolor3=#010203\n"
                      "name1=Совы\nname3=\ncolor1=#E53935\ncolor2=#43A047\n\n[record]\non=0\n");
    const QString utf16 = QString::fromUtf8(handEdited);
    QTest::newRow("UTF-16") << Utf16File(utf16) << Utf16File(utf16 + QString::fromUtf8(teams));
    QTest::newRow("UTF-16 big endian")
        << Utf16File(utf16, true) << Utf16File(utf16 + QString::fromUtf8(teams), true);
    // "; вечер квиза" in Windows-1251.
    const QByteArray codePage = "; \xe2\xe5\xf7\xe5\xf0 \xea\xe2\xe8\xe7\xe0\r\n[setting]\r\n"
                                "com=@PTY@\r\n";
    QTest::newRow("a code page") << codePage << codePage + teams;
}

void TestTeamNames::otherBytesOfTheFileKept()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    // The console's port is a pseudo-terminal, written in the file's own encoding.
    PtyPair pty;
    const auto withPort = [&pty](QByteArray bytes) {
        const QString mark = QStringLiteral("@PTY@");
        bytes.replace(mark.toLatin1(), pty.slavePath().toUtf8());
        for (const bool bigEndian : {false, true})
            bytes.replace(Utf16File(mark, bigEndian).mid(2),
                          Utf16File(pty.slavePath(), bigEndian).mid(2));
        return bytes;
    };
    Window w(withPort(before));
    QCOMPARE(w.port()->Port(), pty.slavePath());
    name(w.form, {QStringLiteral("Совы")});
    QCOMPARE(w.settingsBytes(), withPort(after));
}

// The record's file names the teams as at its beginning: named before anything happened, the
// game begins anew under the names; named later, a row says so, and the next game has them.
void TestTeamNames::recordKeepsTheNamesItBeganWith()
{
    PtyPair pty;
    Window w(settingsFor(pty, "[record]\non=1\n"));
    name(w.form, {QStringLiteral("Совы")});
    w.button("Button3")->click();
    QVERIFY(pty.send("\x01"));
    QTRY_VERIFY(w.dialog->isVisible());
    w.dialogButton("Button2")->click(); // "Да", which also stops the clock
    name(w.form, {QString(), QStringLiteral("Ежи; и Ко")});
    name(w.form, {}); // nothing new: no row
    {
        BoxAnswerer yes(QStringLiteral("Да"));
        w.button("Button9")->click();
    }
    w.button("Button3")->click();
    w.form.close();

    const QStringList files = records(m_data);
    QCOMPARE(files.size(), 2);
    const QString heading =
        QStringLiteral("Время;Секунды;Событие;Команда;Байт;Засчитан;Стоимость;%1;Причина");
    QCOMPARE(linesOf(files[0]),
             (QStringList{heading.arg("Совы;Команда 2;Команда 3"), "начало игры;;;;10;0;0;0",
                          "старт;;;;10;0;0;0", "байт;Совы;1;да;10;0;0;0", "верно;Совы;;;10;10;0;0",
                          "стоп;;;;20;10;0;0",
                          "названия команд;;;;20;10;0;0;\"Совы; Ежи; и Ко; Команда 3\"",
                          "итоги игры: 1 место;Совы;;;20;10;0;0",
                          "итоги игры: 2 место;Команда 2;;;20;10;0;0",
                          "итоги игры: 2 место;Команда 3;;;20;10;0;0"}));
    QCOMPARE(linesOf(files[1]),
             (QStringList{heading.arg("Совы;\"Ежи; и Ко\";Команда 3"), "начало игры;;;;10;0;0;0",
                          "старт;;;;10;0;0;0", "итоги игры: 1 место;Совы;;;10;0;0;0",
                          "итоги игры: 1 место;\"Ежи; и Ко\";;;10;0;0;0",
                          "итоги игры: 1 место;Команда 3;;;10;0;0;0"}));
    for (const QString &file : files)
        QFile::remove(file);
}

// A settings file that cannot be written: a box says so, and the names hold for this run.
void TestTeamNames::namesHoldWhenTheFileCannotBeWritten()
{
    Window w;
    control<QAction>(&w.form, "AudienceAction")->trigger();
    QVERIFY(QFile::remove(w.path()));
    QVERIFY(QDir().mkdir(w.path()));
    BoxAnswerer ok;
    name(w.form, {QStringLiteral("Совы")});
    QTRY_COMPARE(ok.texts().size(), 1);
    QVERIFY2(ok.texts()[0].startsWith(QStringLiteral("Unable to write to ")),
             qPrintable(ok.texts()[0]));
    QTRY_COMPARE(audience()->view().tiles[0].name, "Совы");
    QVERIFY(QFileInfo(w.path()).isDir());
}

QTEST_MAIN(TestTeamNames)
#include "tst_teamnames.moc"
