/*
 * Tests how game settings are loaded from and applied to an INI file, and how the settings file's
 * path is found. Before each test function and each data row, init removes the INI file from the
 * shared temporary folder and resets the game state and the fake form. LoadSettings and
 * ApplySettings are then called on that state and form, and the test compares the file's bytes,
 * the state's fields and the list of calls the fake form recorded. The path tests copy a
 * separately built helper program into folders named by raw bytes or made read-only, then run it
 * and check its exit code, its output and the files it leaves.
 */
#include "ChildProcess.h"
#include "FakeSettingsForm.h"
#include "Utf16File.h"
#include "settings/BootAndSave.h"
#include "storage/FileLocations.h"
#include "storage/IntegerText.h"
#include "storage/ProfileFile.h"
#include "testsupport/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <ftw.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

// Returned by readBytes when a file cannot be opened; as a "before" value in apply_data it tells
// apply to write no file first.
const QByteArray missing("<missing>");

// Hand-edited: a byte order mark, CRLF, comments, blank lines, other sections, bytes that
// are not UTF-8, a line without "=", mixed case, blanks and quotes, a duplicate section and
// no line break at the end.
const QByteArray foreignFixture = "\xEF\xBB\xBF; Quorvex settings, edited by hand\r\n"
                                  "\r\n"
                                  "[Window]\r\n"
                                  "Left=120\r\n"
                                  "Caption=\xCF\xF0\xE8\xE2\xE5\xF2\r\n"
                                  "\r\n"
                                  "[Setting]\r\n"
                                  "; the console's port\r\n"
                                  "  Com = \"COM7\" \r\n"
                                  "Sound=1\r\n"
                                  "\xFF\xFE no equals sign\r\n"
                                  "Time = 30 \r\n"
                                  "volume=\x80\x81\r\n"
                                  "\r\n"
                                  "[setting]\r\n"
                                  "type=1\r\n"
                                  "[Last]\r\n"
                                  "note=end";

// The result of applying sound 0, type 1, port COM4 and time 45 to foreignFixture. Only the first
// matching section changes: Com keeps its blanks and spelling but loses its quotes and trailing
// blank, type is added after that section's last line before the blank line, and the later
// duplicate section and all other bytes stay as they were.
const QByteArray foreignApplied = "\xEF\xBB\xBF; Quorvex settings, edited by hand\r\n"
                                  "\r\n"
                                  "[Window]\r\n"
                                  "Left=120\r\n"
                                  "Caption=\xCF\xF0\xE8\xE2\xE5\xF2\r\n"
                                  "\r\n"
                                  "[Setting]\r\n"
                                  "; the console's port\r\n"
                                  "  Com = COM4\r\n"
                                  "Sound=0\r\n"
                                  "\xFF\xFE no equals sign\r\n"
                                  "Time = 45\r\n"
                                  "volume=\x80\x81\r\n"
                                  "type=1\r\n"
                                  "\r\n"
                                  "[setting]\r\n"
                                  "type=1\r\n"
                                  "[Last]\r\n"
                                  "note=end";

// The file LoadSettings creates when none exists: lower-case keys with the default values, in this
// order.
const QByteArray defaultsFile = "[setting]\ncom=COM1\nsound=0\ntime=60\ntype=2\n";

// Files named by bytes, as a folder's name need not be valid text.
void writeBytes(const QByteArray &path, const QByteArray &content, mode_t mode = 0644)
{
    // Uses the byte path with POSIX calls directly. On failure, the check macros return from this
    // helper only and record the failure for the running test.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
    QCOMPARE(::close(fd), 0);
}

QByteArray readBytes(const QByteArray &path)
{
    // The file is read in 4096-byte chunks until read gives 0 or an error; after an error, what
    // was read so far is returned.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return missing;
    QByteArray content;
    char chunk[4096];
    for (ssize_t count; (count = ::read(fd, chunk, sizeof chunk)) > 0;)
        content.append(chunk, count);
    ::close(fd);
    return content;
}

// Removes a folder and all in it when it goes, as Qt can name no folder whose name is no text.
struct FolderRemover
{
    QByteArray folder;
    // FTW_DEPTH visits each entry before its folder, so files go before the folders that hold
    // them, and FTW_PHYS does not follow links. A nonzero return from remove stops the walk, and
    // nftw may hold up to 16 descriptors open.
    ~FolderRemover()
    {
        ::nftw(
            folder.constData(),
            [](const char *path, const struct stat *, int, FTW *) { return ::remove(path); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
};

// Runs the program and gives its exit code and what it printed.
std::pair<int, QByteArray> run(const QByteArray &program)
{
    // The child's stdout goes to the pipe's write end, and argv[0] is the program's path. If execl
    // fails, the child exits with 127 before running any test code.
    int out[2];
    if (::pipe(out) != 0)
        return {-1, {}};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::execl(program.constData(), program.constData(), nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent closes its write end first; otherwise the read below would never see end of file.
    // The pipe is read through its /proc path because readBytes takes a path. If fork failed, the
    // read finds end of file at once and -1 is returned.
    const QByteArray output = readBytes("/proc/self/fd/" + QByteArray::number(out[0]));
    ::close(out[0]);
    int status = 0;
    // -1 also covers a failed wait and a child ended by a signal.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return {-1, output};
    return {WEXITSTATUS(status), output};
}

} // namespace

class TestBootAndSave : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void loadCreatesDefaults();
    void loadReads_data();
    void loadReads();
    void loadWriteFailure_data();
    void loadWriteFailure();
    void apply_data();
    void apply();
    void applyTwiceGivesSameBytes();
    void applyCloseFailureWritesNothing();
    void applyOpenFailureKeepsSettings();
    void applyWriteFailure_data();
    void applyWriteFailure();
    void settingsFileBesideExecutable();
    void settingsFileInAnyFolder_data();
    void settingsFileInAnyFolder();
    void settingsFolderNotFound();
    void settingsOfAnInstalledCopy_data();
    void settingsOfAnInstalledCopy();

private:
    // Every test shares this path in m_dir, which lives for the whole run; init removes the file
    // before each test.
    QString iniPath() const { return m_dir.filePath(QStringLiteral("Quorvex.ini")); }
    // A path whose folder is a regular file, so no write can succeed.
    QString unwritablePath() const;

    // Made once per test object, so files left in it by one test, other than the INI file, stay
    // for later tests.
    QTemporaryDir m_dir;
    GameState m_state;
    FakeSettingsForm m_form;
};

void TestBootAndSave::init()
{
    // Without this removal, a file written by an earlier row would be read by the next one.
    QFile::remove(iniPath());
    m_state = GameState();
    m_form = FakeSettingsForm();
}

QString TestBootAndSave::unwritablePath() const
{
    // Opening any path under a regular file fails, whoever runs the test. qFatal ends the whole
    // run, since a helper that returns a QString cannot use QVERIFY.
    const QString folder = m_dir.filePath(QStringLiteral("plain"));
    if (!writeAll(folder, "a regular file"))
        qFatal("cannot write %s", qPrintable(folder));
    return folder + QStringLiteral("/Quorvex.ini");
}

void TestBootAndSave::loadCreatesDefaults()
{
    // Preset so the test can show that LoadSettings replaces the box's text.
    m_form.portText = "typed";
    LoadSettings(m_state, iniPath(), m_form);

    QCOMPARE(readAll(iniPath()), defaultsFile);
    QCOMPARE(m_state.ComPortName, QStringLiteral("COM1"));
    QCOMPARE(m_state.SoundOn, 0);
    QCOMPARE(m_state.TimeLimit, 60);
    QCOMPARE(m_state.GameType, 2);
    // The port box is cleared and then set to the port that was read.
    QCOMPARE(m_form.calls, QStringList({"clearPortBox", "setPortBoxText COM1"}));
    QCOMPARE(m_form.portText, QStringLiteral("COM1"));
}

void TestBootAndSave::loadReads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("com");
    QTest::addColumn<qint32>("sound");
    QTest::addColumn<qint32>("time");
    QTest::addColumn<qint32>("type");

    // Missing keys take the defaults COM1, 0, 60 and 2.
    QTest::newRow("only the section and time")
        << QByteArray("[setting]\ntime=30\n") << "COM1" << 0 << 30 << 2;
    // Text that is not a number, or an empty value, leaves the default 60.
    QTest::newRow("time not a number")
        << QByteArray("[setting]\ntime=abc\n") << "COM1" << 0 << 60 << 2;
    QTest::newRow("time empty") << QByteArray("[setting]\ntime=\n") << "COM1" << 0 << 60 << 2;
    // The 0x prefix is read as hexadecimal: 0x1E is 30.
    QTest::newRow("time in hexadecimal")
        << QByteArray("[setting]\ntime=0x1E\n") << "COM1" << 0 << 30 << 2;
    // No range check is made: negative times and out-of-range type and sound are kept.
    QTest::newRow("time negative") << QByteArray("[setting]\ntime=-5\n") << "COM1" << 0 << -5 << 2;
    QTest::newRow("type and sound out of range read as they are")
        << QByteArray("[setting]\ntype=7\nsound=5\n") << "COM1" << 5 << 60 << 7;
    QTest::newRow("com empty") << QByteArray("[setting]\ncom=\n") << "" << 0 << 60 << 2;
    QTest::newRow("empty file") << QByteArray() << "COM1" << 0 << 60 << 2;
    QTest::newRow("other section only")
        << QByteArray("[other]\ncom=COM9\ntime=5\n") << "COM1" << 0 << 60 << 2;
    // The byte order mark is skipped, section and key names match whatever their case, blanks
    // around keys and values are trimmed, and double or single quotes are removed. Lines starting
    // with ';' are ignored. Of the duplicates Type=1 and type=2 the first wins, giving 1.
    QTest::newRow("written on Windows")
        << QByteArray("\xEF\xBB\xBF; Quorvex\r\n[SETTING]\r\n Com = \"COM7\"\r\nSOUND = 1\r\n"
                      "Time='90'\r\n;type=2\r\nType=1\r\ntype=2\r\n")
        << "COM7" << 1 << 90 << 1;
    // Only the first [Setting] section is read, so the later type=1 is ignored and type stays 2. "
    // 30 " reads as 30, and the line without '=' and the bytes that are not UTF-8 do not stop the
    // load.
    QTest::newRow("hand-edited with foreign lines") << foreignFixture << "COM7" << 1 << 30 << 2;
    const QString notepad = QStringLiteral(
        "; Квиз\r\n[SETTING]\r\n Com = \"COM7\"\r\nSOUND = 1\r\nTime='90'\r\nType=1\r\n");
    // The same text encoded by Utf16File, little endian here and big endian when its second
    // argument is true, must give the same values.
    QTest::newRow("saved by Notepad as Unicode") << Utf16File(notepad) << "COM7" << 1 << 90 << 1;
    QTest::newRow("saved by Notepad as Unicode big endian")
        << Utf16File(notepad, true) << "COM7" << 1 << 90 << 1;
    // A lone carriage return separates lines.
    QTest::newRow("old Macintosh line ends")
        << QByteArray("[setting]\rcom=COM8\rtime=25\r") << "COM8" << 0 << 25 << 2;
}

void TestBootAndSave::loadReads()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, com);
    QFETCH(qint32, sound);
    QFETCH(qint32, time);
    QFETCH(qint32, type);

    // Loading an existing file must not rewrite it: its bytes are compared unchanged afterwards.
    QVERIFY(writeAll(iniPath(), content));
    LoadSettings(m_state, iniPath(), m_form);

    QCOMPARE(m_state.ComPortName, com);
    QCOMPARE(m_state.SoundOn, sound);
    QCOMPARE(m_state.TimeLimit, time);
    QCOMPARE(m_state.GameType, type);
    // The box is set to whatever port was read, even an empty one.
    QCOMPARE(m_form.calls, QStringList({"clearPortBox", "setPortBoxText " + com}));
    QCOMPARE(readAll(iniPath()), content);
}

// A settings file that can be neither read nor made: the defaults are in effect and in the
// port box all the same, and the failure is raised after.
void TestBootAndSave::loadWriteFailure_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder of the file a regular file") << "plain";
    QTest::newRow("file a folder") << "folder";
    QTest::newRow("file a link that loops") << "loop";
}

void TestBootAndSave::loadWriteFailure()
{
    QFETCH(QString, kind);
    // Each row uses its own folder so its odd entries do not clash with m_dir's file.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Quorvex.ini"));
    if (kind == u"plain") {
        QVERIFY(writeAll(dir.filePath("plain"), "a regular file"));
        path = dir.filePath("plain/Quorvex.ini");
    } else if (kind == u"folder") {
        QVERIFY(QDir(dir.path()).mkdir("Quorvex.ini"));
    } else {
        // Two links that point at each other, so opening the path fails.
        QVERIFY(QFile::link(dir.filePath("loop"), path));
        QVERIFY(QFile::link(path, dir.filePath("loop")));
    }
    // Even though the write fails, the box must still end up showing the default port.
    m_form.portText = "designed";
    // The state and the form are already set to the defaults when the exception comes.
    try {
        LoadSettings(m_state, path, m_form);
        QFAIL("no error raised");
    } catch (const EIniFileException &error) {
        QCOMPARE(error.message(), "Unable to write to " + path);
    }
    QCOMPARE(m_state.ComPortName, QStringLiteral("COM1"));
    QCOMPARE(m_state.SoundOn, 0);
    QCOMPARE(m_state.TimeLimit, 60);
    QCOMPARE(m_state.GameType, 2);
    QCOMPARE(m_form.calls, QStringList({"clearPortBox", "setPortBoxText COM1"}));
    QCOMPARE(m_form.portText, QStringLiteral("COM1"));
}

void TestBootAndSave::apply_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<qint32>("sound");
    QTest::addColumn<qint32>("type");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("error"); // empty: none

    // The time conversion accepts a leading space but refuses a trailing one, and its messages
    // double the quotes around the text.
    QTest::newRow("leading space accepted")
        << defaultsFile << 1 << 1 << "COM4"
        << " 45" << QByteArray("[setting]\ncom=COM4\nsound=1\ntime=45\ntype=1\n") << "";
    // A refused time leaves the port open and the file as it was.
    QTest::newRow("trailing space refused")
        << defaultsFile << 1 << 1 << "COM4"
        << "45 " << defaultsFile << "''45 '' is not a valid integer value";
    QTest::newRow("fraction refused")
        << defaultsFile << 1 << 1 << "COM4"
        << "4.5" << defaultsFile << "''4.5'' is not a valid integer value";
    QTest::newRow("empty time refused")
        << defaultsFile << 0 << 2 << "COM1"
        << "" << defaultsFile << "'''' is not a valid integer value";
    // An empty port box is saved as an empty value.
    QTest::newRow("empty port box saved as it is")
        << defaultsFile << 0 << 2 << ""
        << "60" << QByteArray("[setting]\ncom=\nsound=0\ntime=60\ntype=2\n") << "";
    QTest::newRow("values saved unchecked")
        << defaultsFile << 5 << 7 << "/dev/ttyUSB0"
        << "-5" << QByteArray("[setting]\ncom=/dev/ttyUSB0\nsound=5\ntime=-5\ntype=7\n") << "";
    // With no file, the keys are appended in the order ApplySettings writes them: sound, type,
    // com, time. "$2D" is read as hexadecimal: 0x2D is 45.
    QTest::newRow("missing file created in the order of the steps")
        << missing << 1 << 1 << "COM4"
        << "$2D" << QByteArray("[setting]\nsound=1\ntype=1\ncom=COM4\ntime=45\n") << "";
    QTest::newRow("foreign lines kept byte for byte") << foreignFixture << 0 << 1 << "COM4"
                                                      << "45" << foreignApplied << "";
    // A UTF-16 file is written back in UTF-16, with a non-Latin port name, its key spelled "Com"
    // as before and its quotes dropped.
    QTest::newRow("UTF-16 file keeps its encoding")
        << Utf16File(u"; Квиз\r\n[Setting]\r\nCom = \"COM7\"\r\nsound=1\r\ntime=30\r\ntype=2\r\n")
        << 0 << 1 << "Порт"
        << "45"
        << Utf16File(u"; Квиз\r\n[Setting]\r\nCom = Порт\r\nsound=0\r\ntime=45\r\ntype=1\r\n")
        << "";
    // Carriage-return line ends are kept when values are replaced.
    QTest::newRow("old Macintosh line ends kept")
        << QByteArray("[setting]\rcom=COM1\rsound=0\rtime=60\rtype=2\r") << 1 << 1 << "COM4"
        << "45" << QByteArray("[setting]\rcom=COM4\rsound=1\rtime=45\rtype=1\r") << "";
}

void TestBootAndSave::apply()
{
    QFETCH(QByteArray, before);
    QFETCH(qint32, sound);
    QFETCH(qint32, type);
    QFETCH(QString, port);
    QFETCH(QString, time);
    QFETCH(QByteArray, after);
    QFETCH(QString, error);

    // With the missing marker no file is written, so none exists after init.
    if (before != missing)
        QVERIFY(writeAll(iniPath(), before));
    m_state.ComPortName = "COM1";
    m_state.TimeLimit = 60;
    // Set to 17 to show that ApplySettings never touches TimeLeft.
    m_state.TimeLeft = 17;
    // Sound and type come from the state, while port and time come from the form's texts.
    m_state.SoundOn = sound;
    m_state.GameType = type;
    m_form.portText = port;
    m_form.timeText = time;

    QString raised;
    // Only conversion errors are caught; any other exception fails the row.
    try {
        ApplySettings(m_state, iniPath(), m_form);
    } catch (const EConvertError &convertError) {
        raised = convertError.message();
    }
    QCOMPARE(raised, error);
    QCOMPARE(readAll(iniPath()), after);
    QCOMPARE(m_state.TimeLeft, 17);
    QCOMPARE(m_state.SoundOn, sound);
    QCOMPARE(m_state.GameType, type);
    if (error.isEmpty()) {
        QCOMPARE(m_state.ComPortName, port);
        // The expected limit is the converted text: " 45" and "$2D" both give 45.
        QCOMPARE(m_state.TimeLimit, StrToInt(time));
        QCOMPARE(m_form.calls, QStringList({"closePort", "setPortName " + port, "openPort"}));
    } else {
        QCOMPARE(m_state.ComPortName, QStringLiteral("COM1"));
        QCOMPARE(m_state.TimeLimit, 60);
        // When the time is refused, no form call happens, so the conversion comes before the port
        // is closed.
        QCOMPARE(m_form.calls, QStringList());
    }
}

// The second run finds the keys the first one wrote, including the added type line, so it appends
// nothing and the bytes match a single run.
void TestBootAndSave::applyTwiceGivesSameBytes()
{
    QVERIFY(writeAll(iniPath(), foreignFixture));
    m_state.GameType = 1;
    m_form.portText = "COM4";
    m_form.timeText = "45";
    ApplySettings(m_state, iniPath(), m_form);
    ApplySettings(m_state, iniPath(), m_form);

    QCOMPARE(readAll(iniPath()), foreignApplied);
    const QStringList once{"closePort", "setPortName COM4", "openPort"};
    QCOMPARE(m_form.calls, once + once);
}

void TestBootAndSave::applyCloseFailureWritesNothing()
{
    m_form.closeFails = true;
    m_form.portText = "COM4";
    m_form.timeText = "45";
    m_state.SoundOn = 1;
    // Closing the port throws before anything is written or changed.
    QVERIFY_THROWS_EXCEPTION(AppError, ApplySettings(m_state, iniPath(), m_form));

    QCOMPARE(readAll(iniPath()), missing);
    QCOMPARE(m_form.calls, QStringList({"closePort"}));
    // These are the values of a freshly reset GameState, so the state is left untouched.
    QCOMPARE(m_state.ComPortName, QString());
    QCOMPARE(m_state.TimeLimit, 0);
}

void TestBootAndSave::applyOpenFailureKeepsSettings()
{
    // Opening comes last: the file and the state already hold the new values when it fails.
    QVERIFY(writeAll(iniPath(), defaultsFile));
    m_form.openFails = true;
    m_form.portText = "COM9";
    m_form.timeText = "30";
    QVERIFY_THROWS_EXCEPTION(AppError, ApplySettings(m_state, iniPath(), m_form));

    // type=0 and sound=0 come from the reset state's fields.
    QCOMPARE(readAll(iniPath()), QByteArray("[setting]\ncom=COM9\nsound=0\ntime=30\ntype=0\n"));
    QCOMPARE(m_state.ComPortName, QStringLiteral("COM9"));
    QCOMPARE(m_state.TimeLimit, 30);
    QCOMPARE(m_form.calls, QStringList({"closePort", "setPortName COM9", "openPort"}));
}

// The file is left behind, and said so, but the port is opened again with the new settings
// in effect for this run; when opening fails as well, the box says both.
void TestBootAndSave::applyWriteFailure_data()
{
    QTest::addColumn<bool>("openFails");
    QTest::newRow("port opens") << false;
    QTest::newRow("port fails too") << true;
}

void TestBootAndSave::applyWriteFailure()
{
    QFETCH(bool, openFails);

    // The file cannot be written, but the port is still closed, renamed and opened again.
    const QString path = unwritablePath();
    m_state.ComPortName = "COM1";
    m_state.TimeLimit = 60;
    m_form.portText = "COM4";
    m_form.timeText = "45";
    m_form.openFails = openFails;
    try {
        ApplySettings(m_state, path, m_form);
        QFAIL("no error raised");
    } catch (const AppError &error) {
        // When opening fails too, the open error follows the write error after a line break.
        QCOMPARE(error.message(),
                 "Unable to write to " + path + (openFails ? "\nopen failed" : ""));
    }
    QCOMPARE(m_form.calls, QStringList({"closePort", "setPortName COM4", "openPort"}));
    QCOMPARE(m_state.ComPortName, QStringLiteral("COM4"));
    QCOMPARE(m_state.TimeLimit, 45);
}

void TestBootAndSave::settingsFileBesideExecutable()
{
    const QString before = QDir::currentPath();
    // The current folder is changed to show that the result does not depend on it, and it is
    // restored before any check so a failure cannot leave it changed.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    const QFileInfo settings(SettingsFilePath());
    QVERIFY(QDir::setCurrent(before));

    QCOMPARE(settings.fileName(), QStringLiteral("Quorvex.ini"));
    QCOMPARE(settings.absolutePath(),
             QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
}

// A copy of a small program that uses SettingsFilePath() finds the settings file beside
// itself, whatever bytes its folder's name holds, and an error names that folder as the user
// reads it.
void TestBootAndSave::settingsFileInAnyFolder_data()
{
    QTest::addColumn<QByteArray>("name"); // the folder's
    QTest::addColumn<bool>("iniIsFolder");

    QTest::newRow("plain name") << QByteArray("program") << false;
    QTest::newRow("Cyrillic name") << QByteArray("Папка") << false;
    QTest::newRow("name that is not UTF-8") << QByteArray("a\xFFz \xC0") << false;
    QTest::newRow("error text for a name that is not UTF-8") << QByteArray("b\xFF") << true;
}

void TestBootAndSave::settingsFileInAnyFolder()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, iniIsFolder);

    // Built as bytes with encodeName, so names that are not valid text still work.
    const QByteArray folder = QFile::encodeName(m_dir.path()) + '/' + name;
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    // Declared right after mkdir, so the folder is removed even when a later check returns early.
    const FolderRemover remover{folder};
    // QUORVEX_PATH_HELPER gives the helper's path at build time; it is copied so it runs from
    // inside the odd folder.
    QFile helper(QUORVEX_PATH_HELPER);
    QVERIFY(helper.open(QIODevice::ReadOnly));
    writeBytes(folder + "/helper", helper.readAll(), 0755);
    const QByteArray ini = folder + "/Quorvex.ini";
    if (iniIsFolder)
        QCOMPARE(::mkdir(ini.constData(), 0755), 0);
    else
        writeBytes(ini, "[setting]\ncom=HERE\n");

    const auto [status, output] = run(folder + "/helper");
    if (iniIsFolder) {
        // A folder where the file should be makes the write fail. The helper prints the error with
        // the path decoded by decodeName as UTF-8 and exits with 1.
        QCOMPARE(output, "Unable to write to " + QFile::decodeName(ini).toUtf8() + '\n');
        QCOMPARE(status, 1);
    } else {
        QCOMPARE(output, QByteArray("HERE\n"));
        QCOMPARE(status, 0);
        // The helper printed the com value it read and added a seen line with it.
        QCOMPARE(readBytes(ini), QByteArray("[setting]\ncom=HERE\nseen=HERE\n"));
    }
}

// Without /proc the executable's folder is not known: that is an error, not some other file.
void TestBootAndSave::settingsFolderNotFound()
{
    // Runs in a child so the mount changes never reach the test process, and the lambda's return
    // is read back as the child's status. Making the mounts private keeps the tmpfs over /proc
    // inside the new namespace; any failed setup step returns 77, which skips the test.
    const int status = RunInChild([] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
            return 77;
        try {
            SettingsFilePath();
        } catch (const EIniFileException &error) {
            return error.message() == "Unable to find the program's folder" ? 0 : 2;
        }
        // 1 means no exception was raised, and 2 means the message was wrong.
        return 1;
    });
    if (status == 77)
        QSKIP("needs a mount namespace of its own (root)");
    QCOMPARE(status, 0);
}

// A copy in a folder its user cannot write (an installed one) keeps its settings in the user's
// configuration folder, unless a settings file already lies beside it.
void TestBootAndSave::settingsOfAnInstalledCopy_data()
{
    QTest::addColumn<bool>("fileBeside");
    QTest::newRow("nothing beside it") << false;
    QTest::newRow("a file beside it") << true;
}

void TestBootAndSave::settingsOfAnInstalledCopy()
{
    QFETCH(bool, fileBeside);

    // The copy runs as an ordinary user: root may write any folder.
    const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
    QTemporaryDir dir;
    // The temporary folder is opened to others so that a different user can reach the folders
    // inside it.
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QByteArray folder = QFile::encodeName(dir.filePath("bin"));
    const QByteArray config = QFile::encodeName(dir.filePath("config"));
    QCOMPARE(::mkdir(config.constData(), 0777), 0);
    // chmod after mkdir because the umask may clear bits that mkdir was asked for.
    QCOMPARE(::chmod(config.constData(), 0777), 0);
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    QFile helper(QUORVEX_PATH_HELPER);
    QVERIFY(helper.open(QIODevice::ReadOnly));
    writeBytes(folder + "/helper", helper.readAll(), 0755);
    // Read-only for the copy's user, whoever runs the test.
    if (fileBeside)
        writeBytes(folder + "/Quorvex.ini", "[setting]\ncom=BESIDE\n", 0444);
    QCOMPARE(::chmod(folder.constData(), 0555), 0);
    // Write permission is restored on scope exit so the temporary folder's contents can be
    // removed.
    const auto writable = qScopeGuard([&] { ::chmod(folder.constData(), 0755); });

    // XDG_CONFIG_HOME puts the user configuration folder inside the test folder. The group is set
    // before the user, since after setuid the process may no longer change its group; 3 means
    // dropping to the user failed and 127 means execl failed.
    const int status = RunInChild([&] {
        ::setenv("XDG_CONFIG_HOME", config.constData(), 1);
        if (::geteuid() != user && (::setgid(user) != 0 || ::setuid(user) != 0))
            return 3;
        ::execl((folder + "/helper").constData(), "helper", nullptr);
        return 127;
    });
    // With no file beside it, the copy writes the defaults into its own subfolder of the
    // configuration folder and adds its seen line.
    QCOMPARE(status, fileBeside ? 1 : 0); // beside it, the file cannot be saved: the error
    const QByteArray userFile = config + "/Quorvex/Quorvex.ini";
    if (fileBeside) {
        QCOMPARE(readBytes(userFile), missing);
    } else {
        QCOMPARE(readBytes(userFile), defaultsFile + "seen=COM1\n");
        QCOMPARE(readBytes(folder + "/Quorvex.ini"), missing);
    }
}

// Creates the QCoreApplication that applicationFilePath needs, without a GUI.
QTEST_GUILESS_MAIN(TestBootAndSave)
#include "tst_bootandsave.moc"
