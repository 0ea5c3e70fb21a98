/*
 * Tests ProfileFile's reading and writing of INI-style settings against real files in temporary
 * folders. Each data slot builds rows of raw file bytes, section, key and expected result. The
 * matching slot writes the bytes with writeAll, calls ReadString, ReadInteger, WriteString or
 * WriteInteger, and checks the outcome byte for byte through readAll, or entry by entry through
 * entriesOf. Cases that could hang, fill a disk, drop privileges or mount a file system run inside
 * RunInChild and report back a status code. Several of those cases skip unless the test runs as
 * root.
 */
#include "ChildProcess.h"
#include "Utf16File.h"
#include "storage/ProfileFile.h"
#include "testsupport/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// A settings file as an editor on Windows may leave it: CRLF, mixed case, blanks, quotes,
// comments, lines without "=", duplicates and a section before and after.
const QByteArray windowsFixture = "; Quorvex\r\n"
                                  "top=before any section\r\n"
                                  "[Other]\r\n"
                                  "com=COM9\r\n"
                                  "\r\n"
                                  "  [ SETTING ]  \r\n"
                                  "  Com = \"COM3\" \r\n"
                                  "sound\t=\t'1'\r\n"
                                  "TIME = 45\r\n"
                                  "time=99\r\n"
                                  "  ;type=1\r\n"
                                  "type\r\n"
                                  "empty=\r\n"
                                  "padded=\" a b \"\r\n"
                                  "mismatched=\"abc'\r\n"
                                  "inner=a=\"b\"\r\n"
                                  "[setting]\r\n"
                                  "type=1\r\n"
                                  "extra=here\r\n"
                                  "[After]\r\n"
                                  "type=3\r\n";

// Every entry under folder with what it is: a link's text, a file's content, a device's
// number.
QMap<QString, QByteArray> entriesOf(const QString &folder)
{
    // Keys are full paths, so the map records both which names exist and what each one is. QMap
    // keeps them sorted, so two listings compare equal whatever order the iterator visits in.
    QMap<QString, QByteArray> entries;
    // System and Hidden bring in pipes, device nodes, dangling links and dot-files, and
    // Subdirectories descends into folders such as "sub". A stray temporary file or a changed link
    // anywhere under folder therefore shows up.
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status;
        // lstat, not stat, describes a link itself rather than what it leads to. An entry that
        // vanished after being listed is recorded as "<gone>" instead of failing the listing.
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            entries[path] = "<gone>";
        else if (S_ISLNK(status.st_mode))
            entries[path] = "link to " + QFile::encodeName(QFile::symLinkTarget(path));
        else if (S_ISREG(status.st_mode))
            entries[path] = "file " + readAll(path);
        else if (S_ISCHR(status.st_mode))
            entries[path] = "device " + QByteArray::number(quint64(status.st_rdev));
        else
            entries[path] = "mode " + QByteArray::number(status.st_mode, 8);
    }
    return entries;
}

} // namespace

// Each slot ending in _data fills a table of rows, and QTest runs the slot of the same name once
// per row, reading the columns with QFETCH or QTEST. fullFileSystem has no table and runs once.
class TestProfileFile : public QObject
{
    Q_OBJECT

private slots:
    void readString_data();
    void readString();
    void readInteger_data();
    void readInteger();
    void readMissingFile();
    void write_data();
    void write();
    void writeReadsBack_data();
    void writeReadsBack();
    void writeFailure_data();
    void writeFailure();
    void unusualFile_data();
    void unusualFile();
    void writeKeepsPermissions_data();
    void writeKeepsPermissions();
    void leftoversCleared_data();
    void leftoversCleared();
    void fullDisk_data();
    void fullDisk();
    void fullFileSystem();

private:
    // One temporary folder serves the whole test object. The tests that use iniPath share one
    // test.ini, so each of them writes or removes it first rather than relying on what an earlier
    // row left.
    QTemporaryDir m_dir;
    QString iniPath() const { return m_dir.filePath(QStringLiteral("test.ini")); }
};

void TestProfileFile::readString_data()
{
    // The expected column uses "<default>", the default that readString passes, so a match on it
    // shows that the key was not found.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Every row reads windowsFixture. For the first row, the line "  Com = \"COM3\" " under "  [
    // SETTING ]  " answers section "setting" and key "com". So names match ignoring case and outer
    // blanks, and the value loses its blanks and one matching pair of quotes.
    const struct
    {
        const char *name;
        const char *section;
        const char *key;
        const char *expected;
    } rows[] = {
        {"mixed case, blanks and quotes", "setting", "com", "COM3"},
        {"single quotes and tabs", "setting", "sound", "1"},
        {"first of duplicate keys", "setting", "time", "45"},
        {"comment and line without = are no keys", "setting", "type", "<default>"},
        {"present but empty", "setting", "empty", ""},
        {"blanks inside quotes kept", "setting", "padded", " a b "},
        {"mismatched quotes kept", "setting", "mismatched", "\"abc'"},
        {"value holding = and quotes", "setting", "inner", "a=\"b\""},
        {"only the first of duplicate sections", "setting", "extra", "<default>"},
        {"text before the first section is no key", "setting", "top", "<default>"},
        {"other section", "OTHER", "COM", "COM9"},
        {"section after", "after", "type", "3"},
        {"missing section", "missing", "com", "<default>"},
    };
    // Every row becomes nine: three line breaks times UTF-8, UTF-16 and UTF-16 big-endian. This
    // checks that each form of the same text parses the same way.
    for (const auto &row : rows) {
        for (const char *lineBreak : {"\r\n", "\n", "\r"}) {
            QByteArray content = windowsFixture;
            // With "\r\n" the fixture stays as it is; with "\n" or "\r", every CRLF becomes that
            // single character.
            content.replace("\r\n", lineBreak);
            // Names the break for the row title. "\n" starts with LF. "\r\n" has a second
            // character and is CRLF. "\r" has its terminating NUL in second place and is CR.
            const char *breakName = lineBreak[0] == '\n' ? "LF" : lineBreak[1] ? "CRLF" : "CR";
            QTest::addRow("%s, %s", row.name, breakName)
                << content << row.section << row.key << row.expected;
            QTest::addRow("%s, %s, UTF-16", row.name, breakName)
                << Utf16File(content) << row.section << row.key << row.expected;
            QTest::addRow("%s, %s, UTF-16 big-endian", row.name, breakName)
                << Utf16File(content, true) << row.section << row.key << row.expected;
        }
    }
    // The rows from here on are added once each, outside the nine-way loop. In this one, the UTF-8
    // byte order mark must not become part of the section name.
    QTest::newRow("UTF-8 byte order mark")
        << QByteArray("\xEF\xBB\xBF[setting]\r\ncom=COM2\r\n") << "setting"
        << "com"
        << "COM2";
    QTest::newRow("UTF-8 text") << QByteArray("[setting]\ncom=Порт\n") << "setting"
                                << "com" << QStringLiteral("Порт");
    QTest::newRow("last line without line break")
        << QByteArray("[setting]\r\ncom=COM5") << "setting"
        << "com"
        << "COM5";
    QTest::newRow("empty file") << QByteArray() << "setting"
                                << "com"
                                << "<default>";
    // A lone CR between CRLF lines ends the com line, so time=3 is a key of its own rather than
    // part of com's value.
    QTest::newRow("a lone CR ends a line")
        << QByteArray("[setting]\r\ncom=COM5\rtime=3\r\n") << "setting"
        << "time"
        << "3";
    // Section and key match regardless of case beyond ASCII: "НАСТРОЙКА" finds "[Настройка]" and
    // "порт" finds "Порт". The surrogate pair in the value comes back whole.
    QTest::newRow("UTF-16 text") << Utf16File(u"[Настройка]\r\nПорт=Порт 😀\r\n") << "НАСТРОЙКА"
                                 << "порт" << QStringLiteral("Порт 😀");
    // A low surrogate followed by a high one, neither paired, comes back as the same UTF-16 units
    // rather than being dropped or replaced.
    QTest::newRow("UTF-16 unpaired surrogates")
        << Utf16File(QStringLiteral("[setting]\r\ncom=a") + QChar(0xDC00) + QChar(0xD800))
        << "setting"
        << "com" << QStringLiteral("a") + QChar(0xDC00) + QChar(0xD800);
    // The extra 'x' leaves half a UTF-16 unit at the end. It is dropped, so the value still reads
    // COM2 even though no line break precedes it.
    QTest::newRow("UTF-16 of odd size") << Utf16File("[setting]\r\ncom=COM2") + 'x' << "setting"
                                        << "com"
                                        << "COM2";
    // Removing the first two bytes removes the byte order mark. The text is then not taken as
    // UTF-16, its NUL bytes keep "[setting]" from matching, and the default comes back.
    QTest::newRow("UTF-16 without byte order mark")
        << Utf16File("[setting]\r\ncom=COM2\r\n").sliced(2) << "setting"
        << "com"
        << "<default>";
}

void TestProfileFile::readString()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    // writeAll puts the row's exact bytes into test.ini, replacing whatever the previous row left
    // there.
    QVERIFY(writeAll(iniPath(), content));
    QCOMPARE(ProfileFile(iniPath()).ReadString(section, key, "<default>"), expected);
    // A read must leave the file exactly as it was, whatever its encoding and line breaks.
    QCOMPARE(readAll(iniPath()), content);
}

void TestProfileFile::readInteger_data()
{
    // Each value becomes the text of time=... . Rows expecting 60 are those whose text is not
    // taken as a number, so ReadInteger returns its default.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qint32>("expected");

    QTest::newRow("decimal") << QByteArray("30") << 30;
    QTest::newRow("negative") << QByteArray("-5") << -5;
    // Hexadecimal is read after a 0x, 0X or $ prefix, with digits of either case: 0x1E is 1*16 +
    // 14 = 30.
    QTest::newRow("0x prefix") << QByteArray("0x1E") << 30;
    QTest::newRow("0X prefix") << QByteArray("0X1e") << 30;
    QTest::newRow("dollar prefix") << QByteArray("$1E") << 30;
    // Quotes and outer blanks are stripped, as for ReadString, before the number is read.
    QTest::newRow("quoted") << QByteArray("\"7\"") << 7;
    QTest::newRow("blanks around") << QByteArray("  8  ") << 8;
    QTest::newRow("letters") << QByteArray("abc") << 60;
    QTest::newRow("empty") << QByteArray("") << 60;
    // A prefix with no digits, a fraction, and 2147483648 (one above the greatest qint32) all fall
    // back to the default. None of them gives a partial or wrapped number.
    QTest::newRow("bare 0x") << QByteArray("0x") << 60;
    QTest::newRow("fraction") << QByteArray("4.5") << 60;
    QTest::newRow("out of range") << QByteArray("2147483648") << 60;
    // Blanks inside quotes are kept, as the "padded" row shows for ReadString. So "8 " is not a
    // whole number, unlike "  8  " above.
    QTest::newRow("blank inside quotes") << QByteArray("\"8 \"") << 60;
}

void TestProfileFile::readInteger()
{
    QFETCH(QByteArray, value);
    QFETCH(qint32, expected);

    const QByteArray content = "[setting]\r\ntime=" + value + "\r\n";
    QVERIFY(writeAll(iniPath(), content));
    QCOMPARE(ProfileFile(iniPath()).ReadInteger("setting", "time", 60), expected);
    // A key that is absent from a present section also yields the default.
    QCOMPARE(ProfileFile(iniPath()).ReadInteger("setting", "missing", 60), 60);
    // Reading integers must not rewrite the file either.
    QCOMPARE(readAll(iniPath()), content);
}

void TestProfileFile::readMissingFile()
{
    // With no file at all, both kinds of read give their defaults without raising.
    const ProfileFile missing(m_dir.filePath("absent.ini"));
    QCOMPARE(missing.ReadString("setting", "com", "COM1"), QStringLiteral("COM1"));
    QCOMPARE(missing.ReadInteger("setting", "time", 60), 60);
    // A folder's path cannot be read as a file, so the read falls back to its default rather than
    // raising.
    const ProfileFile folder(m_dir.path());
    QCOMPARE(folder.ReadString("setting", "com", "COM1"), QStringLiteral("COM1"));
}

void TestProfileFile::write_data()
{
    QTest::addColumn<QByteArray>("before"); // "<missing>": no file
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // A file that does not exist gets the section and the key, written with LF breaks.
    QTest::newRow("new file") << QByteArray("<missing>") << "com"
                              << "COM1" << QByteArray("[setting]\ncom=COM1\n");
    // An empty file has no break to copy, so the result uses LF, the same as a new file.
    QTest::newRow("empty file takes the platform's line break")
        << QByteArray() << "com"
        << "COM1" << QByteArray("[setting]\ncom=COM1\n");
    // Only the value part is rewritten. The key's spelling "COM", its leading blanks and the " = "
    // stay, while the blanks after the old value go with it.
    QTest::newRow("replace keeps spelling and blanks before the value")
        << QByteArray("[Setting]\r\n  COM = COM1  \r\nx=1\r\n") << "com"
        << "COM4" << QByteArray("[Setting]\r\n  COM = COM4\r\nx=1\r\n");
    // The old value's quotes are removed along with it; COM4 needs none.
    QTest::newRow("replace quoted value") << QByteArray("[setting]\ncom='COM1'\n") << "com"
                                          << "COM4" << QByteArray("[setting]\ncom=COM4\n");
    QTest::newRow("replace empty value") << QByteArray("[setting]\r\ncom=\r\n") << "com"
                                         << "COM4" << QByteArray("[setting]\r\ncom=COM4\r\n");
    // com's line ends in LF inside a CRLF file, and the rewritten line keeps its LF.
    QTest::newRow("replace keeps the line's own break")
        << QByteArray("[setting]\r\ncom=COM1\ntime=1\r\n") << "com"
        << "COM4" << QByteArray("[setting]\r\ncom=COM4\ntime=1\r\n");
    // Of two keys that differ only in case, only the first is rewritten, the same one ReadString
    // returns.
    QTest::newRow("first of duplicate keys") << QByteArray("[setting]\ntime=1\nTime=2\n") << "time"
                                             << "60" << QByteArray("[setting]\ntime=60\nTime=2\n");
    // A new key goes right after the section's last key line. The comment and blank line that
    // follow it stay after it, ahead of [other].
    QTest::newRow("added after the section's last key")
        << QByteArray("[setting]\r\ncom=COM1\r\n; note\r\n\r\n[other]\r\nx=1\r\n") << "time"
        << "60"
        << QByteArray("[setting]\r\ncom=COM1\r\ntime=60\r\n; note\r\n\r\n[other]\r\nx=1\r\n");
    // With no key line in the section, the new key goes straight after the header. ";time=5" is a
    // comment and is not replaced.
    QTest::newRow("added to a section without keys")
        << QByteArray("[setting]\n;time=5\n[other]\n") << "time"
        << "60" << QByteArray("[setting]\ntime=60\n;time=5\n[other]\n");
    // The key is added to the first [setting] only, even though the second one holds time;
    // ReadString never looks in the second.
    QTest::newRow("added to the first of duplicate sections")
        << QByteArray("[setting]\na=1\n[SETTING]\ntime=2\n") << "time"
        << "60" << QByteArray("[setting]\na=1\ntime=60\n[SETTING]\ntime=2\n");
    // time=5 comes before any section and belongs to none, so [setting] still gets a time of its
    // own.
    QTest::newRow("key before the first section is not the section's")
        << QByteArray("time=5\n[setting]\n") << "time"
        << "60" << QByteArray("time=5\n[setting]\ntime=60\n");
    // The last line has no break, so the write first ends it with the file's CRLF and ends the new
    // line the same way.
    QTest::newRow("added after a last line without break")
        << QByteArray("[setting]\r\nx=1") << "time"
        << "60" << QByteArray("[setting]\r\nx=1\r\ntime=60\r\n");
    // With no [setting] at all, a section is appended at the end, using the CRLF of the file's
    // first line.
    QTest::newRow("section added at the end in the file's line break")
        << QByteArray("; c\r\n[other]\r\nx=1") << "time"
        << "60" << QByteArray("; c\r\n[other]\r\nx=1\r\n[setting]\r\ntime=60\r\n");
    // The file's breaks are CRLF, so the lone CR at the end is completed to CRLF before the
    // section is added.
    QTest::newRow("section added after a last line ending in a lone CR")
        << QByteArray("; c\r\nx=1\r") << "time"
        << "60" << QByteArray("; c\r\nx=1\r\n[setting]\r\ntime=60\r\n");
    // Here the first break is LF. The two trailing CRs are kept as they are, each ending a line,
    // and the new section follows with LF breaks.
    QTest::newRow("an empty last line ending in CR stays in an LF file")
        << QByteArray("; x=\n1c\r\r") << "time"
        << "60" << QByteArray("; x=\n1c\r\r[setting]\ntime=60\n");
    // With no break anywhere in the file, LF is used, as for a new or empty file.
    QTest::newRow("single line without break takes the platform's")
        << QByteArray("; c") << "time"
        << "60" << QByteArray("; c\n[setting]\ntime=60\n");
    // Only the bytes of com's value change. The byte order mark, the invalid bytes in the other
    // key and value, and the line holding \xC0 all stay exactly as they were.
    QTest::newRow("bytes that are not UTF-8 and a byte order mark stay")
        << QByteArray("\xEF\xBB\xBF[setting]\r\n\xFF\xFE=\x80\r\ncom=\xC3\r\n\xC0\r\n") << "com"
        << "COM4" << QByteArray("\xEF\xBB\xBF[setting]\r\n\xFF\xFE=\x80\r\ncom=COM4\r\n\xC0\r\n");
    // A value with outer blanks is written in quotes, because ReadString would otherwise strip the
    // blanks; writeReadsBack relies on this.
    QTest::newRow("value with outer blanks is quoted")
        << QByteArray("[setting]\ncom=x\n") << "com"
        << " COM3 " << QByteArray("[setting]\ncom=\" COM3 \"\n");
    // Everything from the first line break on is left out, so a value cannot add a line of its
    // own, such as a section header.
    QTest::newRow("value stops at a line break")
        << QByteArray("[setting]\ncom=x\n") << "com"
        << "COM3\r\n[evil]" << QByteArray("[setting]\ncom=COM3\n");
    // A QString value is written as UTF-8 into an 8-bit file.
    QTest::newRow("UTF-8 value") << QByteArray("[setting]\ncom=x\n") << "com"
                                 << QStringLiteral("Порт") << QByteArray("[setting]\ncom=Порт\n");
    // With CR breaks throughout, both replacing and adding keep CR.
    QTest::newRow("CR: replace") << QByteArray("[setting]\rcom=COM1\rx=1\r") << "com"
                                 << "COM4" << QByteArray("[setting]\rcom=COM4\rx=1\r");
    QTest::newRow("CR: added after the section's last key")
        << QByteArray("[setting]\rx=1\r[other]\r") << "time"
        << "60" << QByteArray("[setting]\rx=1\rtime=60\r[other]\r");
    QTest::newRow("CR: section added after a last line without break")
        << QByteArray("; c\rx=1") << "time"
        << "60" << QByteArray("; c\rx=1\r[setting]\rtime=60\r");
    // The "\r\n" after [setting] counts as one CRLF, not a CR plus an empty LF line. So com goes
    // right after the header, ending in CRLF like it, and the blank LF line stays before [other].
    QTest::newRow("CR: key added before a line beginning with LF")
        << QByteArray("; c\r[setting]\r\n\n[other]\n") << "com"
        << "COM4" << QByteArray("; c\r[setting]\r\ncom=COM4\r\n\n[other]\n");
    // The lone CR ends com's line, so "next" is a separate line and stays untouched.
    QTest::newRow("a lone CR mid-file ends the value's line")
        << QByteArray("[setting]\r\ncom=COM1\rnext\r\n") << "com"
        << "COM4" << QByteArray("[setting]\r\ncom=COM4\rnext\r\n");
    // UTF-16 writes keep the byte order mark and encode the new text in the file's own byte order.
    QTest::newRow("UTF-16: replace keeps the byte order mark and the breaks")
        << Utf16File("[Setting]\r\n  COM = COM1  \r\nx=1\r\n") << "com"
        << "COM4" << Utf16File("[Setting]\r\n  COM = COM4\r\nx=1\r\n");
    QTest::newRow("UTF-16 big-endian: key added")
        << Utf16File("[setting]\nx=1\n", true) << "com" << QStringLiteral("Порт")
        << Utf16File(u"[setting]\nx=1\ncom=Порт\n", true);
    QTest::newRow("UTF-16 with CR: section added")
        << Utf16File("; c\rx=1\r") << "time"
        << "60" << Utf16File("; c\rx=1\r[setting]\rtime=60\r");
    // Only com's value changes. The unpaired surrogates in the other lines and the odd trailing
    // byte all remain exactly where they were.
    QTest::newRow("UTF-16: characters the write does not own stay")
        << Utf16File(QStringLiteral("[setting]\r\n") + QChar(0xDC00) +
                     QStringLiteral("=😀\r\ncom=a") + QChar(0xD800) + QStringLiteral("\r\n") +
                     QChar(0xD800) + QStringLiteral("😀\r\n")) +
               'x'
        << "com"
        << "COM4"
        << Utf16File(QStringLiteral("[setting]\r\n") + QChar(0xDC00) +
                     QStringLiteral("=😀\r\ncom=COM4\r\n") + QChar(0xD800) +
                     QStringLiteral("😀\r\n")) +
               'x';
}

void TestProfileFile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    // Removing the file first lets "<missing>" rows start with no file, and gives every row a
    // fresh one.
    QFile::remove(iniPath());
    if (before != "<missing>")
        QVERIFY(writeAll(iniPath(), before));
    // The section is always "setting"; only the key and the value vary by row.
    ProfileFile(iniPath()).WriteString("setting", key, value);
    // The whole file is compared, so line breaks, spelling, blanks and encoding must all match.
    QCOMPARE(readAll(iniPath()), after);
}

void TestProfileFile::writeReadsBack_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("value");

    // Each kind of file has com to replace and a [next] section whose key must survive. The "CR"
    // form turns every CRLF into CR.
    const QByteArray crlf = "[setting]\r\ncom=old\r\n[next]\r\nkey=kept\r\n";
    const QList<std::pair<const char *, QByteArray>> files = {
        {"UTF-8", crlf},
        {"CR", QByteArray(crlf).replace("\r\n", "\r")},
        {"UTF-16", Utf16File(crlf)},
        {"UTF-16 big-endian", Utf16File(crlf, true)},
    };
    for (const auto &[name, before] : files) {
        // These values each risk being altered on the way through: empty, outer blanks, a tab,
        // quotes of each kind and mismatched, a lone quote, "=", a leading ";" or "[", and blanks
        // only. Each must read back exactly as written.
        for (const char *value : {"", "COM1", " padded ", "\tx", "'q'", "\"q\"", "'q\"", "\"",
                                  "a=b", "; not a comment", "[not a section]", "  "})
            QTest::addRow("%s, %s", name, value) << before << QString::fromUtf8(value);
        QTest::addRow("%s, Cyrillic", name) << before << QStringLiteral("Последовательный порт");
        // U+FEFF at the start of a value must not be taken for a byte order mark and lost.
        QTest::addRow("%s, leading U+FEFF", name) << before << QStringLiteral("\uFEFFCOM3");
    }
    // Only the UTF-16 form can hold unpaired surrogates, so this row is added just once.
    QTest::newRow("UTF-16, unpaired surrogates")
        << Utf16File(crlf) << QChar(0xDC00) + QStringLiteral("COM") + QChar(0xD800);
}

void TestProfileFile::writeReadsBack()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, value);

    QVERIFY(writeAll(iniPath(), before));
    // One ProfileFile serves every write and read, so each read sees the file as the write before
    // it left it.
    ProfileFile ini(iniPath());
    // com exists and is replaced; new does not exist and is added to [setting].
    ini.WriteString("setting", "com", value);
    ini.WriteString("setting", "new", value);
    QCOMPARE(ini.ReadString("setting", "com", "<default>"), value);
    QCOMPARE(ini.ReadString("setting", "new", "<default>"), value);
    QCOMPARE(ini.ReadString("next", "key", "<default>"), QStringLiteral("kept"));

    // The least qint32 is written as -2147483647 - 1 because 2147483648 is no int literal. It must
    // come back unchanged through ReadInteger, even though ReadInteger rejects 2147483648.
    ini.WriteInteger("setting", "time", -2147483647 - 1);
    QCOMPARE(ini.ReadInteger("setting", "time", 60), -2147483647 - 1);
    // The first two bytes are unchanged: the UTF-16 byte order mark, or "[s" for 8-bit files. So
    // the writes did not switch the file's encoding.
    QVERIFY(readAll(iniPath()).startsWith(before.first(2)));
}

void TestProfileFile::writeFailure_data()
{
    QTest::addColumn<QString>("path");

    // A regular file named plain makes "plain/test.ini" a path whose folder is not a folder.
    // writeFailure later checks that plain is untouched.
    QVERIFY(writeAll(m_dir.filePath("plain"), "not a folder"));
    QTest::newRow("folder is a regular file") << m_dir.filePath("plain/test.ini");
    QTest::newRow("folder missing") << m_dir.filePath("absent/test.ini");
    // m_dir's own path names a folder, which cannot be replaced by a file.
    QTest::newRow("path is a folder") << m_dir.path();
}

void TestProfileFile::writeFailure()
{
    QFETCH(QString, path);

    // A write that cannot reach its file must raise EIniFileException; returning normally fails
    // the case.
    try {
        ProfileFile(path).WriteInteger("setting", "time", 60);
        QFAIL("no error raised");
    } catch (const EIniFileException &error) {
        // The message must name exactly the path that was given.
        QCOMPARE(error.message(), "Unable to write to " + path);
    }
    // Even the row that writes under plain must not have changed it.
    QCOMPARE(readAll(m_dir.filePath("plain")), QByteArray("not a folder"));
}

// Only regular files are read and replaced; a symbolic link stands for the file it leads to.
// Each case runs in a child process, so that a read that hangs fails the case.
void TestProfileFile::unusualFile_data()
{
    // kind chooses what the child process finds at the settings path.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("read");       // what "com" reads as
    QTest::addColumn<QString>("target");     // the file a write goes to; empty: none
    QTest::addColumn<QByteArray>("written"); // its content after "com=COM4" is written

    const QByteArray fixture = "[setting]\ncom=COM9\n";
    // limit is exactly MaxFileSize bytes: the fixture followed by ';' padding, with no final
    // break.
    const QByteArray limit = fixture + QByteArray(ProfileFile::MaxFileSize - fixture.size(), ';');
    const QByteArray applied = "[setting]\ncom=COM4\n";
    QTest::newRow("pipe") << "pipe"
                          << "<default>" << QString() << QByteArray();
    QTest::newRow("link to a pipe") << "link to pipe"
                                    << "<default>" << QString() << QByteArray();
    QTest::newRow("link to a device") << "link to null device"
                                      << "<default>" << QString() << QByteArray();
    QTest::newRow("link to an endless device") << "link to zero device"
                                               << "<default>" << QString() << QByteArray();
    // One byte over the limit, the file is neither read nor written, and the write raises.
    QTest::newRow("over the size limit") << "over limit"
                                         << "<default>" << QString() << QByteArray();
    // At the limit the file is read. COM4 is as long as COM9, so the written file stays exactly
    // MaxFileSize bytes.
    QTest::newRow("at the size limit")
        << "at limit"
        << "COM9"
        << "Quorvex.ini" << QByteArray(limit).replace("COM9", "COM4");
    // A write through a link goes to the file the link leads to. target names that file, and the
    // link itself stays a link.
    QTest::newRow("link to a regular file") << "link"
                                            << "COM9"
                                            << "target.ini" << applied;
    QTest::newRow("link to a link in another folder") << "link chain"
                                                      << "COM9"
                                                      << "sub/target.ini" << applied;
    // A link to nothing reads as defaults, and the write creates the missing target through it.
    QTest::newRow("link to nothing") << "dangling link"
                                     << "<default>"
                                     << "target.ini" << applied;
}

void TestProfileFile::unusualFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, read);
    QFETCH(QString, target);
    QFETCH(QByteArray, written);

    // Each row gets its own folder, so the entry comparison covers only what this row made.
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorvex.ini");
    const QByteArray fixture = "[setting]\ncom=COM9\n";
    // link(to, from) makes a symbolic link at from whose text is to. The text resolves from the
    // link's own folder, so in "link chain" sub/link.ini leads to sub/target.ini.
    const auto link = [&](const QString &to, const QString &from) {
        QVERIFY(QFile::link(to, dir.filePath(from)));
    };
    // False where no device node can be made (not root).
    const auto device = [&](const char *name, unsigned minor) {
        const QByteArray node = QFile::encodeName(dir.filePath(name));
        // mknod makes a character device with major number 1 and the given minor; it needs
        // privilege, and its failure makes the caller skip.
        if (::mknod(node.constData(), S_IFCHR | 0666, makedev(1, minor)) != 0)
            return false;
        link(name, "Quorvex.ini");
        return true;
    };
    // The settings path itself is a FIFO. Opening one for reading blocks until a writer appears,
    // which running inside the child process turns into a failure rather than a stuck run.
    if (kind == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
    } else if (kind == "link to pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0666), 0);
        link("pipe", "Quorvex.ini");
    } else if (kind == "link to null device") {
        if (!device("null", 3))
            QSKIP("needs to make a device node (root)");
    } else if (kind == "link to zero device") {
        if (!device("zero", 5))
            QSKIP("needs to make a device node (root)");
    } else if (kind == "over limit" || kind == "at limit") {
        // "over limit" makes MaxFileSize + 1 bytes and "at limit" exactly MaxFileSize, padded with
        // ';' after the fixture.
        const qsizetype size = ProfileFile::MaxFileSize + (kind == "over limit" ? 1 : 0);
        QVERIFY(writeAll(path, fixture + QByteArray(size - fixture.size(), ';')));
    } else if (kind == "link") {
        QVERIFY(writeAll(dir.filePath("target.ini"), fixture));
        link("target.ini", "Quorvex.ini");
    } else if (kind == "link chain") {
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        QVERIFY(writeAll(dir.filePath("sub/target.ini"), fixture));
        link("target.ini", "sub/link.ini");
        link("sub/link.ini", "Quorvex.ini");
    } else if (kind == "dangling link") {
        link("target.ini", "Quorvex.ini");
    }
    // The snapshot is taken before the child runs. Only the target entry is expected to change,
    // and to hold the written content.
    QMap<QString, QByteArray> expected = entriesOf(dir.path());
    if (!target.isEmpty())
        expected[dir.filePath(target)] = "file " + written;

    // The child returns 1 for a wrong read, 2 for a wrong error, 3 for a write that should have
    // raised but did not, and 0 on success. The QVERIFY2 lines turn each code into a message.
    const int status = RunInChild([&] {
        ProfileFile ini(path);
        if (ini.ReadString("setting", "com", "<default>") != read)
            return 1;
        try {
            ini.WriteString("setting", "com", "COM4");
        } catch (const EIniFileException &error) {
            // A raised error passes only when no target file is expected and the message names
            // path.
            return !target.isEmpty() || error.message() != "Unable to write to " + path ? 2 : 0;
        }
        // A write that returns normally passes only when a target file was expected.
        return target.isEmpty() ? 3 : 0;
    });
    QVERIFY2(status != 1, "read wrong");
    QVERIFY2(status != 2, "write raised the wrong error");
    QVERIFY2(status != 3, "write did not raise");
    QCOMPARE(status, 0);
    // The folder must match the snapshot exactly: pipes, devices and links unchanged, and no
    // temporary file left beside them.
    QCOMPARE(entriesOf(dir.path()), expected);
}

void TestProfileFile::writeKeepsPermissions_data()
{
    QTest::addColumn<int>("mode"); // -1: no file yet

    QTest::newRow("new file") << -1;
    // Besides plain modes, these include setuid (04755), setgid (02775) and sticky (01664) bits.
    // "%o" names each row in octal.
    for (const int mode : {0600, 0640, 0604, 0666, 04755, 02775, 01664})
        QTest::addRow("%o", mode) << mode;
}

void TestProfileFile::writeKeepsPermissions()
{
    QFETCH(int, mode);

    const QByteArray path = QFile::encodeName(iniPath());
    QFile::remove(iniPath());
    // With mode -1 no file is made, so the write creates one.
    if (mode >= 0) {
        QVERIFY(writeAll(iniPath(), "[setting]\ncom=COM1\n"));
        QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
    }
    ProfileFile(iniPath()).WriteString("setting", "com", "COM4");

    // umask can only be read by setting it, so the old mask is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat status;
    QCOMPARE(::stat(path.constData(), &status), 0);
    // All twelve low bits, special bits included, must survive a rewrite. A new file gets 0666
    // less the umask, for example 0644 under umask 022.
    QCOMPARE(int(status.st_mode & 07777), mode >= 0 ? mode : int(0666 & ~mask));
}

// A save killed after naming its new file leaves it behind; the next save clears it, and only
// it: nothing of another name or kind, nothing another user owns, no new file of a save that
// is still going on (locked while it is made).
void TestProfileFile::leftoversCleared_data()
{
    // name is the entry made next to the settings file, kind says what it is, and cleared says
    // whether the save removes it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("cleared");

    // Only this exact name counts as a leftover. The rows below change the base name, drop a
    // character or use upper-case letters, and none of those entries is cleared.
    const QString leftover = QStringLiteral("Quorvex.ini.new-0123abcd");
    QTest::newRow("left by a killed save") << leftover << "file" << true;
    QTest::newRow("of a save going on") << leftover << "locked" << false;
    QTest::newRow("another user's") << leftover << "foreign" << false;
    QTest::newRow("a link so named") << leftover << "link" << false;
    QTest::newRow("a folder so named") << leftover << "folder" << false;
    QTest::newRow("a pipe so named") << leftover << "pipe" << false;
    QTest::newRow("another file's") << "Other.ini.new-0123abcd"
                                    << "file" << false;
    QTest::newRow("the user's backup") << "Quorvex.ini.bak"
                                       << "file" << false;
    QTest::newRow("seven digits") << "Quorvex.ini.new-0123abc"
                                  << "file" << false;
    QTest::newRow("capital digits") << "Quorvex.ini.new-0123ABCD"
                                    << "file" << false;
}

void TestProfileFile::leftoversCleared()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, cleared);

    QTemporaryDir dir;
    const QString path = dir.filePath("Quorvex.ini");
    const QString entry = dir.filePath(name);
    const QByteArray entryName = QFile::encodeName(entry);
    QVERIFY(writeAll(path, "[setting]\ncom=COM1\n"));
    QVERIFY(writeAll(dir.filePath("other"), "another file"));
    // held keeps a descriptor open for the "locked" row. The scope guard closes it on any return,
    // including one caused by a failed check.
    int held = -1;
    const auto release = qScopeGuard([&] {
        if (held >= 0)
            ::close(held);
    });
    if (kind == u"link") {
        QVERIFY(QFile::link("other", entry));
    } else if (kind == u"folder") {
        QVERIFY(QDir(dir.path()).mkdir(name));
    } else if (kind == u"pipe") {
        QCOMPARE(::mkfifo(entryName.constData(), 0600), 0);
    } else {
        // The file, locked and foreign kinds all start as a regular file with settings content.
        QVERIFY(writeAll(entry, "[setting]\ncom=COM3\n"));
    }
    if (kind == u"locked") {
        // This is an open file description lock over the whole file, since l_start and l_len are
        // zero. It conflicts even with a lock tried from this same process, so the save run here
        // sees the file as locked while held stays open.
        held = ::open(entryName.constData(), O_WRONLY | O_CLOEXEC);
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        QCOMPARE(::fcntl(held, F_OFD_SETLK, &lock), 0);
    } else if (kind == u"foreign" &&
               ::chown(entryName.constData(), ::geteuid() == 65534 ? 65533 : 65534, -1) != 0) {
        // Reached only when chown fails. The owner given is 65534, or 65533 when the test itself
        // runs as 65534, so it always differs from the test's own user.
        QSKIP("needs root to give a file to another user");
    }
    // A cleared entry must be gone, and the settings file must hold the new value. Every other
    // entry, including other and the link to it, must stay as it was.
    QMap<QString, QByteArray> expected = entriesOf(dir.path());
    if (cleared)
        expected.remove(entry);
    expected[path] = "file [setting]\ncom=COM4\n";

    ProfileFile(path).WriteString("setting", "com", "COM4");
    QCOMPARE(entriesOf(dir.path()), expected);
}

// A disk that fills up during a save: the file keeps its old bytes and no temporary file is
// left. A child process writes under a file size limit of 4 KiB, in a folder that takes new
// files or, for the in-place rewrite, as an ordinary user in a folder that takes none.
void TestProfileFile::fullDisk_data()
{
    QTest::addColumn<bool>("inPlace");

    // Without inPlace the save may make its new file beside the old one. With it, the folder takes
    // no new file, so only rewriting the same file can work.
    QTest::newRow("new file put in place") << false;
    QTest::newRow("rewritten in place") << true;
}

void TestProfileFile::fullDisk()
{
    QFETCH(bool, inPlace);

    QTemporaryDir dir;
    const QString path = dir.filePath("Quorvex.ini");
    // before is 2 + 3000 + 23 = 3025 bytes, under the 4096-byte limit. Replacing COM1 with 3000
    // 'y' makes 3025 - 4 + 3000 = 6021 bytes, past the limit.
    const QByteArray before = "; " + QByteArray(3000, 'x') + "\r\n[setting]\r\ncom=COM1\r\n";
    QVERIFY(writeAll(path, before));
    const QByteArray folder = QFile::encodeName(dir.path());
    if (inPlace) {
        // The file is world-writable inside a folder of mode 0555. An unprivileged child can
        // rewrite the file but cannot create a new one next to it.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);
        QCOMPARE(::chmod(folder.constData(), 0555), 0);
    }
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    // The inode shows afterwards which way the save went: a new file put in place has a new inode,
    // while an in-place rewrite keeps the old one.
    const ino_t inode = status.st_ino;

    const QString longValue(3000, u'y');
    const auto save = [&](bool limited) {
        return RunInChild([&] {
            // Root would not be stopped by the folder's mode, so the child drops to uid 65534.
            // Status 4 marks a setup failure, never a result of the save.
            if (inPlace && ::geteuid() == 0 && ::setuid(65534) != 0)
                return 4;
            const rlimit limit{4096, 4096};
            // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of
            // killing the child, so the save gets to report it.
            if (limited && (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR ||
                            ::setrlimit(RLIMIT_FSIZE, &limit) != 0))
                return 4;
            try {
                ProfileFile(path).WriteString("setting", "com", longValue);
            } catch (const EIniFileException &error) {
                // 1 is the expected failure with the exact message; 2 is any other message.
                return error.message() == "Unable to write to " + path ? 1 : 2;
            }
            return 0;
        });
    };
    QCOMPARE(save(true), 1);
    QCOMPARE(readAll(path), before);
    // Only the settings file is left, with no temporary file from the failed save.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"Quorvex.ini"});

    // Without the limit the same save goes through, the same way.
    QCOMPARE(save(false), 0);
    // longValue is all 'y', so toLatin1 yields the same bytes that UTF-8 would.
    QCOMPARE(readAll(path), QByteArray(before).replace("COM1", longValue.toLatin1()));
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QCOMPARE(status.st_ino == inode, inPlace);
    // Gives the folder back its write permission so QTemporaryDir can remove it; this is harmless
    // when the mode was never changed.
    QCOMPARE(::chmod(folder.constData(), 0700), 0);
}

// A save rewritten in place on a file system with no space left. Unlike under a size limit, a
// file there may still be lengthened, as a hole that takes no space, so only the checked
// writes keep its content. Root mounts the file system in a namespace of the child's own and
// fills it; an ordinary user then saves, in a folder that takes no new file.
void TestProfileFile::fullFileSystem()
{
    // unshare and mount need root.
    if (::geteuid() != 0)
        QSKIP("needs root to mount a file system");
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QString path = dir.filePath("Quorvex.ini");
    const QByteArray before = "; " + QByteArray(3000, 'x') + "\r\n[setting]\r\ncom=COM1\r\n";
    const int result = RunInChild([&] {
        // The child gets a mount namespace of its own, with every mount made private so the tmpfs
        // stays invisible outside it. It then mounts a 64 KiB tmpfs over the folder; status 10
        // means this setup failed.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k") != 0)
            return 10;
        // The settings file is created inside the tmpfs and made world-writable for the user the
        // child is about to become.
        if (!writeAll(path, before) || ::chmod(QFile::encodeName(path).constData(), 0666) != 0)
            return 11;
        const int filler = ::open(folder + "/filler", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const QByteArray block(4096, 'f');
        // Writes 4 KiB blocks until a write fails or writes nothing, filling the tmpfs.
        while (filler >= 0 && ::write(filler, block.constData(), size_t(block.size())) > 0) {
        }
        // errno must be ENOSPC from that last write, showing the file system is full. The folder
        // then becomes read-only and the child drops to uid 65534, so the save can only rewrite
        // the file in place.
        if (filler < 0 || errno != ENOSPC || ::chmod(folder.constData(), 0555) != 0 ||
            ::setuid(65534) != 0)
            return 12;
        try {
            ProfileFile(path).WriteString("setting", "com", QString(3000, u'y'));
            // Returning normally means the save reported success on a full file system, which
            // gives status 13.
            return 13;
        } catch (const EIniFileException &) {
        }
        // After the error the file must still hold exactly before; status 14 means its content
        // changed.
        return readAll(path) == before ? 0 : 14;
    });
    // Only status 0 passes; 10 to 14 each name the step that went wrong.
    QCOMPARE(result, 0);
}

// Provides main without creating an application object.
QTEST_APPLESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
