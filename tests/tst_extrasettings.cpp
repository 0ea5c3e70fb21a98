/*
 * Checks the extra-settings loaders and savers against real files. Each test writes bytes into
 * Quorvex.ini inside a fresh QTemporaryDir, calls a Load or Save function on that path, and
 * compares either the values read back or the file's exact bytes. The _data slots supply rows that
 * QFETCH and QTEST read by column name, so a new case is one more newRow line. An empty content
 * column means no file is written at all, which is how the no-file rows are made.
 */
#include "Utf16File.h"
#include "settings/ExtraSettings.h"
#include "storage/ProfileFile.h"
#include "testsupport/Files.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Flattens teams 1 to 3, indexed from 1, into one line of name and colour per team joined by " |
// ", so a whole Teams value compares as one string.
QString teamsText(const Teams &teams)
{
    QStringList parts;
    for (int team = 1; team <= 3; ++team)
        parts << teams[team].name + u' ' + teams[team].colour;
    return parts.join(QStringLiteral(" | "));
}

// The expected text whenever nothing usable is read for any team, as in the rows with no file or
// no [teams] section.
const QString defaults = "Команда 1 #E53935 | Команда 2 #43A047 | Команда 3 #1E88E5";

// A hand-edited file with the program's settings, a comment, another program's section and
// no line break at the end.
const QByteArray handEdited = "; quiz night\r\n"
                              "[setting]\r\n"
                              "com=/dev/ttyUSB0\r\n"
                              "time=30\r\n"
                              "[teams]\r\n"
                              "name1=Совы\r\n"
                              "[other]\r\n"
                              "x=1";

} // namespace

class TestExtraSettings : public QObject
{
    Q_OBJECT

private slots:
    void teams_data();
    void teams();
    void answerTime_data();
    void answerTime();
    void audienceAndRecordKeepEveryOtherLine();
    void unwritableFileRaises();
};

void TestExtraSettings::teams_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("teams");

    QTest::newRow("no file") << QByteArray() << defaults;
    QTest::newRow("no section") << QByteArray("[setting]\ncom=COM3\n") << defaults;
    QTest::newRow("all named") << QByteArray(
                                      "[teams]\nname1=Совы\nname2=Ежи\nname3=Лисы; и \"Ко\"\n"
                                      "color1=#112233\ncolor2=#aabbcc\ncolor3=#FFFFFF\n")
                               << "Совы #112233 | Ежи #aabbcc | Лисы; и \"Ко\" #FFFFFF";
    // Section names match regardless of case. An empty name keeps the default, and a name is
    // trimmed (" Гамма " gives Гамма). A colour must be # with six hex digits, so #12345, red and
    // 112233 all fall back.
    QTest::newRow("missing, empty and malformed")
        << QByteArray("[Teams]\r\nname2=\r\nname3 = Гамма \r\ncolor1=#12345\r\ncolor2=red\r\n"
                      "color3=112233\r\n")
        << "Команда 1 #E53935 | Команда 2 #43A047 | Гамма #1E88E5";
    // #GG0000 has non-hex digits and #1122334 has seven, so both fall back; the space before
    // #010203 is trimmed and the colour is taken.
    QTest::newRow("more malformed colours")
        << QByteArray("[teams]\ncolor1=#GG0000\ncolor2=#1122334\ncolor3= #010203\n")
        << "Команда 1 #E53935 | Команда 2 #43A047 | Команда 3 #010203";
    // The file's bytes come from Utf16File, and the names must read just as they do in the plain
    // rows.
    QTest::newRow("Notepad's Unicode")
        << Utf16File(QStringLiteral("[teams]\r\nname1=Альфа\r\nname3=Ω\r\n"))
        << "Альфа #E53935 | Команда 2 #43A047 | Ω #1E88E5";
}

void TestExtraSettings::teams()
{
    QFETCH(QByteArray, content);

    QTemporaryDir dir;
    const QString path = dir.filePath("Quorvex.ini");
    if (!content.isEmpty())
        QVERIFY(writeAll(path, content));
    // The following check expects the file's bytes unchanged, or the "<missing>" marker when none
    // was written, so loading must never create or rewrite the file.
    QTEST(teamsText(LoadTeams(path)), "teams");
    // Read only: the file stays as it was.
    QCOMPARE(readAll(path), content.isEmpty() ? QByteArray("<missing>") : content);
}

void TestExtraSettings::answerTime_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("seconds");

    QTest::newRow("no file") << QByteArray() << 0;
    QTest::newRow("no section") << QByteArray("[setting]\ntime=30\n") << 0;
    QTest::newRow("seven seconds") << QByteArray("[answer]\ntime=7\n") << 7;
    QTest::newRow("one second") << QByteArray("[Answer]\r\ntime = 1\r\n") << 1;
    QTest::newRow("the longest") << QByteArray("[answer]\ntime=600\n") << 600;
    // The integer rule skips the leading space and reads hex: 0x1E is 30.
    QTest::newRow("as the integer rule reads it") << QByteArray("[answer]\ntime= 0x1E\n") << 30;
    QTest::newRow("off") << QByteArray("[answer]\ntime=0\n") << 0;
    QTest::newRow("too long") << QByteArray("[answer]\ntime=601\n") << 0;
    QTest::newRow("negative") << QByteArray("[answer]\ntime=-5\n") << 0;
    // 4294967303 is 2^32 + 7; wrapping to 32 bits would give 7, so the expected 0 shows the
    // overflow is rejected rather than truncated.
    QTest::newRow("beyond 32 bits") << QByteArray("[answer]\ntime=4294967303\n") << 0;
    QTest::newRow("no number") << QByteArray("[answer]\ntime=7 s\n") << 0;
    QTest::newRow("empty") << QByteArray("[answer]\ntime=\n") << 0;
}

// The answer clock's seconds: a whole number from 1 to 600 by the settings' integer rule; any
// other value leaves it off.
void TestExtraSettings::answerTime()
{
    QFETCH(QByteArray, content);

    QTemporaryDir dir;
    const QString path = dir.filePath("Quorvex.ini");
    if (!content.isEmpty())
        QVERIFY(writeAll(path, content));
    // The int cast lets QTEST compare against the int seconds column.
    QTEST(int(LoadAnswerTime(path)), "seconds");
}

// The audience screen's place and the record's switch go into sections of their own; the
// program's settings, the teams, comments and other sections keep their bytes.
void TestExtraSettings::audienceAndRecordKeepEveryOtherLine()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorvex.ini");
    QVERIFY(writeAll(path, handEdited));
    QCOMPARE(LoadAudiencePlace(path).open, false);
    QCOMPARE(LoadRecording(path), false);

    SaveAudiencePlace(path, {true, QStringLiteral("HDMI-1")});
    SaveRecording(path, true);
    // handEdited ends without a line break, so the first save adds \r\n before appending. The new
    // sections follow in save order, with the file's CRLF endings.
    QCOMPARE(readAll(path), handEdited + "\r\n[audience]\r\nopen=1\r\nscreen=HDMI-1\r\n"
                                         "[record]\r\non=1\r\n");
    QCOMPARE(LoadAudiencePlace(path).open, true);
    QCOMPARE(LoadAudiencePlace(path).screen, QStringLiteral("HDMI-1"));
    QCOMPARE(LoadRecording(path), true);

    SaveAudiencePlace(path, {false, QStringLiteral("Проектор")});
    SaveRecording(path, false);
    // The second saves rewrite the same sections in place: the bytes match the first expectation
    // with only the values changed, and no sections are added.
    QCOMPARE(readAll(path), handEdited + "\r\n[audience]\r\nopen=0\r\nscreen=Проектор\r\n"
                                         "[record]\r\non=0\r\n");
    QCOMPARE(LoadAudiencePlace(path).screen, QStringLiteral("Проектор"));
    // Teams still read from the untouched [teams] section: name1 is Совы and the rest keep their
    // defaults.
    QCOMPARE(teamsText(LoadTeams(path)),
             QStringLiteral("Совы #E53935 | Команда 2 #43A047 | Команда 3 #1E88E5"));
}

void TestExtraSettings::unwritableFileRaises()
{
    QTemporaryDir dir;
    // A folder where the file should be: it reads as no settings and is never replaced.
    const QString path = dir.filePath("Quorvex.ini");
    // A directory at the settings path makes every save fail.
    QVERIFY(QDir().mkdir(path));
    // Each save reports failure by throwing EIniFileException rather than by returning a value.
    QVERIFY_THROWS_EXCEPTION(EIniFileException, SaveRecording(path, true));
    QVERIFY_THROWS_EXCEPTION(EIniFileException, SaveAudiencePlace(path, {true, {}}));
    QVERIFY_THROWS_EXCEPTION(EIniFileException, SaveTeams(path, Teams()));
    QCOMPARE(LoadRecording(path), false);
    // The failed saves must leave the directory in place.
    QVERIFY(QFileInfo(path).isDir());
}

// Runs the slots under an application object with no GUI.
QTEST_GUILESS_MAIN(TestExtraSettings)
#include "tst_extrasettings.moc"
