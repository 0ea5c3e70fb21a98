/*
 * Checks GameRecord, which keeps game event rows in memory and writes them to a CSV file in a
 * folder on each flush. Each row carries a nanosecond timestamp; the record shows it as wall-clock
 * time counted from began and as seconds counted from startNs. The tests fix the file's exact
 * bytes, the quoting of names a spreadsheet would run as formulas, and that rows wait for flush
 * and a flush appends only rows not yet written. They also fix the naming of files for games begun
 * in the same second, and that a failed flush leaves rows waiting.
 */
#include "record/GameRecord.h"
#include "testsupport/Files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#ifndef Q_OS_WIN
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// began names the file and gives the time column; startNs is the timestamp that maps to it, so a
// row at startNs shows began's time and 0,000 seconds.
const QDateTime began(QDate(2026, 12, 15), QTime(20, 15, 3));
constexpr qint64 startNs = 5'000'000'000'000;
// Converts milliseconds to the nanosecond unit of the timestamps.
constexpr qint64 ms = 1'000'000;

// Only teams 1 and 3 are named, so team 2 keeps its default heading. Team 3's name holds a ';' and
// quotes, so it must be quoted with each quote doubled.
Teams teams()
{
    Teams t;
    t[1].name = QStringLiteral("Совы");
    t[3].name = QStringLiteral("Лисы; и \"Ко\"");
    return t;
}

// As the expected bytes show, team 0 and byte or counted of -1 leave their cells empty, while
// counted 1 and 0 show as да and нет.
GameRecord::Row row(qint64 afterMs, const QString &event, int team, int byte, int counted,
                    qint32 value, std::array<qint32, 3> scores, const QString &reason = {})
{
    return {startNs + afterMs * ms, event, team, byte, counted, value, scores, reason};
}

} // namespace

class TestGameRecord : public QObject
{
    Q_OBJECT

private slots:
    void spreadsheetFile();
    void formulasStayText_data();
    void formulasStayText();
    void rowsWaitForTheFlush();
    void gamesOfOneSecondKeepBoth();
    void unwritableFolderOrFullDisk_data();
    void unwritableFolderOrFullDisk();
};

// The bytes a spreadsheet in a Russian locale opens as they are: a byte order mark, ";"
// between fields, CRLF, quotes only where needed, decimal commas, the teams' names.
void TestGameRecord::spreadsheetFile()
{
    QTemporaryDir dir;
    // The games folder does not exist yet; the first flush makes it (see rowsWaitForTheFlush).
    GameRecord record(dir.filePath("games"), teams(), began, startNs);
    record.add(row(0, "начало игры", 0, -1, -1, 10, {0, 0, 0}));
    // 1500 ms after a start at 20:15:03 is 20:15:04.5, shown as 20:15:04 and 1,500: the clock
    // column drops the fraction.
    record.add(row(1500, "старт", 0, -1, -1, 10, {0, 0, 0}));
    // Two bytes at the same millisecond are written in the order they were added.
    record.add(row(9038, "байт", 2, 2, 1, 10, {0, 0, 0}));
    record.add(row(9038, "байт", 0, 7, 0, 10, {0, 0, 0}));
    record.add(row(10250, "байт", 3, 3, 0, 10, {0, 0, 0}));
    record.add(row(12000, "неверно", 2, -1, -1, 10, {0, -10, 0}));
    record.add(row(75999, "время вышло", 0, -1, -1, 20, {0, -10, 0}));
    record.add(row(80000, "отмена", 2, -1, -1, 10, {0, 0, 0}));
    // Only this row has a reason, so only its line has the last field. The reason starts with '='
    // and holds ';', so it gets an apostrophe and quotes.
    record.add(row(81000, "поправка", 1, -1, -1, 10, {25, 0, 0}, "=судьи; пересчет"));
    // -2 ms lies before the start: 20:15:02.998 shows as 20:15:02 and -0,002. The row is written
    // last, so rows are kept in the order added, not sorted by time.
    record.add(row(-2, "байт", 1, 1, 0, 10, {1230, -40, 0}));
    QVERIFY(record.flush());

    QCOMPARE(record.path(), dir.filePath("games/2026-12-15 20-15-03.csv"));
    QCOMPARE(readAll(record.path()),
             "\xEF\xBB\xBF"
             "Время;Секунды;Событие;Команда;Байт;Засчитан;Стоимость;Совы;Команда 2;\"Лисы; и "
             "\"\"Ко\"\"\";Причина\r\n"
             "20:15:03;0,000;начало игры;;;;10;0;0;0\r\n"
             "20:15:04;1,500;старт;;;;10;0;0;0\r\n"
             "20:15:12;9,038;байт;Команда 2;2;да;10;0;0;0\r\n"
             "20:15:12;9,038;байт;;7;нет;10;0;0;0\r\n"
             "20:15:13;10,250;байт;\"Лисы; и \"\"Ко\"\"\";3;нет;10;0;0;0\r\n"
             "20:15:15;12,000;неверно;Команда 2;;;10;0;-10;0\r\n"
             "20:16:18;75,999;время вышло;;;;20;0;-10;0\r\n"
             "20:16:23;80,000;отмена;Команда 2;;;10;0;0;0\r\n"
             "20:16:24;81,000;поправка;Совы;;;10;25;0;0;\"'=судьи; пересчет\"\r\n"
             "20:15:02;-0,002;байт;Совы;1;нет;10;1230;-40;0\r\n");
}

// A team's name that a spreadsheet would run as a formula is written as text, in the heading
// and in the rows; the scores beside it, negative ones too, stay numbers.
void TestGameRecord::formulasStayText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("cell");

    // A leading =, @, +, -, tab or CR gets an apostrophe. Quotes are added only when the cell also
    // holds ';', '"' or CR: "=1+2" stays bare, while "@SUM(1;2)" is quoted for its ';'.
    QTest::newRow("sum") << "=1+2" << QByteArray("'=1+2");
    QTest::newRow("function after @") << "@SUM(1;2)" << QByteArray("\"'@SUM(1;2)\"");
    QTest::newRow("link") << "=HYPERLINK(\"http://example.com\";\"x\")"
                          << QByteArray("\"'=HYPERLINK(\"\"http://example.com\"\";\"\"x\"\")\"");
    QTest::newRow("command") << "=cmd|' /C calc'!A0" << QByteArray("'=cmd|' /C calc'!A0");
    QTest::newRow("plus") << "+7" << QByteArray("'+7");
    QTest::newRow("minus") << "-5+1" << QByteArray("'-5+1");
    QTest::newRow("tab first") << "\t=1+2" << QByteArray("'\t=1+2");
    QTest::newRow("carriage return first") << "\r=1+2" << QByteArray("\"'\r=1+2\"");
    // Only the first character counts: a sign later in the name, or after a space, leaves the name
    // as it is.
    QTest::newRow("sign inside") << "Совы=1+2" << QByteArray("Совы=1+2");
    QTest::newRow("space first") << " =1" << QByteArray(" =1");
}

void TestGameRecord::formulasStayText()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, cell);

    QTemporaryDir dir;
    Teams named;
    named[2].name = name;
    GameRecord record(dir.filePath("games"), named, began, startNs);
    // Team 2 carries the tested name; its score of -10 is written as a bare number though it
    // starts with '-'.
    record.add(row(12000, "неверно", 2, -1, -1, 10, {0, -10, 0}));
    QVERIFY(record.flush());
    QCOMPARE(readAll(record.path()),
             "\xEF\xBB\xBF"
             "Время;Секунды;Событие;Команда;Байт;Засчитан;Стоимость;Команда 1;" +
                 cell + ";Команда 3;Причина\r\n20:15:15;12,000;неверно;" + cell +
                 ";;;10;0;-10;0\r\n");
}

void TestGameRecord::rowsWaitForTheFlush()
{
    QTemporaryDir dir;
    GameRecord record(dir.filePath("games"), Teams(), began, startNs);
    record.add(row(0, "старт", 0, -1, -1, 10, {0, 0, 0}));
    // waiting() counts rows not yet written; before a flush there is no path and no folder.
    QVERIFY(record.waiting() > 0);
    QVERIFY(record.path().isEmpty());
    QVERIFY(!QDir(dir.filePath("games")).exists());

    QVERIFY(record.flush());
    QCOMPARE(record.waiting(), 0);
    const QByteArray first = readAll(record.path());
    QVERIFY(first.endsWith("старт;;;;10;0;0;0\r\n"));

    record.add(row(1000, "пауза", 0, -1, -1, 10, {0, 0, 0}));
    // A row added after a flush is not in the file until the next flush.
    QCOMPARE(readAll(record.path()), first);
    QVERIFY(record.flush());
    // A second flush with nothing waiting succeeds and adds nothing, so the file is the first
    // content plus one line.
    QVERIFY(record.flush());
    QCOMPARE(readAll(record.path()), first + "20:15:04;1,000;пауза;;;;10;0;0;0\r\n");
}

void TestGameRecord::gamesOfOneSecondKeepBoth()
{
    QTemporaryDir dir;
    QStringList paths;
    for (int game = 0; game < 3; ++game) {
        // All three records share the same start; later ones get " (2)" and " (3)", so earlier
        // files are not overwritten.
        GameRecord record(dir.path(), Teams(), began, startNs);
        record.add(row(game, "начало игры", 0, -1, -1, 10, {0, 0, 0}));
        QVERIFY(record.flush());
        paths << QFileInfo(record.path()).fileName();
    }
    QCOMPARE(paths, (QStringList{"2026-12-15 20-15-03.csv", "2026-12-15 20-15-03 (2).csv",
                                 "2026-12-15 20-15-03 (3).csv"}));
    // The third file holds its own game's row at 2 ms, not an earlier game's.
    QVERIFY(readAll(dir.filePath(paths[2])).endsWith("20:15:03;0,002;начало игры;;;;10;0;0;0\r\n"));
}

void TestGameRecord::unwritableFolderOrFullDisk_data()
{
    QTest::addColumn<bool>("folderIsAFile");
    QTest::addColumn<qint64>("fileSizeLimit");

    // -1 sets no size limit, so only the plain file at the folder's path makes the flush fail. 0
    // fails at the first byte, and 200 fails once the heading is written and the twenty rows
    // begin.
    QTest::newRow("folder is a file") << true << qint64(-1);
    QTest::newRow("full disk at the heading") << false << qint64(0);
    QTest::newRow("full disk after the heading") << false << qint64(200);
}

// A record that cannot be written says so at its flush; the rows it could not write wait on.
void TestGameRecord::unwritableFolderOrFullDisk()
{
    QFETCH(bool, folderIsAFile);
    QFETCH(qint64, fileSizeLimit);
#ifdef Q_OS_WIN
    if (fileSizeLimit >= 0)
        QSKIP("Windows has no limit on the size of a process's files to stand in for a full disk");
#endif

    QTemporaryDir dir;
    const QString folder = dir.filePath("games");
    if (folderIsAFile)
        QVERIFY(writeAll(folder, "not a folder"));
    GameRecord record(folder, Teams(), began, startNs);
    for (int i = 0; i < 20; ++i)
        record.add(row(i, "байт", 1, 1, 0, 10, {0, 0, 0}));

#ifdef Q_OS_WIN
    const bool flushed = record.flush();
#else
    rlimit limit{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // The signal is ignored in every row so that the restore below is the same for all; an
    // exceeded limit then gives a write error instead of ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (fileSizeLimit >= 0) {
        const rlimit full{rlim_t(fileSizeLimit), limit.rlim_max};
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &full), 0);
    }
    const bool flushed = record.flush();
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);
#endif

    QVERIFY(!flushed);
    QVERIFY(record.waiting() > 0);
    if (folderIsAFile)
        QCOMPARE(readAll(folder), "not a folder");
}

QTEST_GUILESS_MAIN(TestGameRecord)
#include "tst_gamerecord.moc"
