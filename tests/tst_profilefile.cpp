#include "ProfileFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

void writeAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

} // namespace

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

private:
    QTemporaryDir m_dir;
    QString iniPath() const { return m_dir.filePath(QStringLiteral("test.ini")); }
};

void TestProfileFile::readString_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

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
    for (const auto &row : rows) {
        for (const bool crlf : {true, false}) {
            QByteArray content = windowsFixture;
            if (!crlf)
                content.replace("\r\n", "\n");
            QTest::addRow("%s, %s", row.name, crlf ? "CRLF" : "LF")
                << content << row.section << row.key << row.expected;
        }
    }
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
}

void TestProfileFile::readString()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    writeAll(iniPath(), content);
    QCOMPARE(ProfileFile(iniPath()).ReadString(section, key, "<default>"), expected);
    QCOMPARE(readAll(iniPath()), content);
}

void TestProfileFile::readInteger_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qint32>("expected");

    QTest::newRow("decimal") << QByteArray("30") << 30;
    QTest::newRow("negative") << QByteArray("-5") << -5;
    QTest::newRow("0x prefix") << QByteArray("0x1E") << 30;
    QTest::newRow("0X prefix") << QByteArray("0X1e") << 30;
    QTest::newRow("dollar prefix") << QByteArray("$1E") << 30;
    QTest::newRow("quoted") << QByteArray("\"7\"") << 7;
    QTest::newRow("blanks around") << QByteArray("  8  ") << 8;
    QTest::newRow("letters") << QByteArray("abc") << 60;
    QTest::newRow("empty") << QByteArray("") << 60;
    QTest::newRow("bare 0x") << QByteArray("0x") << 60;
    QTest::newRow("fraction") << QByteArray("4.5") << 60;
    QTest::newRow("out of range") << QByteArray("2147483648") << 60;
    QTest::newRow("blank inside quotes") << QByteArray("\"8 \"") << 60;
}

void TestProfileFile::readInteger()
{
    QFETCH(QByteArray, value);
    QFETCH(qint32, expected);

    const QByteArray content = "[setting]\r\ntime=" + value + "\r\n";
    writeAll(iniPath(), content);
    QCOMPARE(ProfileFile(iniPath()).ReadInteger("setting", "time", 60), expected);
    QCOMPARE(ProfileFile(iniPath()).ReadInteger("setting", "missing", 60), 60);
    QCOMPARE(readAll(iniPath()), content);
}

void TestProfileFile::readMissingFile()
{
    const ProfileFile missing(m_dir.filePath("absent.ini"));
    QCOMPARE(missing.ReadString("setting", "com", "COM1"), QStringLiteral("COM1"));
    QCOMPARE(missing.ReadInteger("setting", "time", 60), 60);
    const ProfileFile folder(m_dir.path());
    QCOMPARE(folder.ReadString("setting", "com", "COM1"), QStringLiteral("COM1"));
}

void TestProfileFile::write_data()
{
    QTest::addColumn<QByteArray>("before"); // "<missing>": no file
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("new file") << QByteArray("<missing>") << "com"
                              << "COM1" << QByteArray("[setting]\ncom=COM1\n");
    QTest::newRow("empty file takes the platform's line break")
        << QByteArray() << "com"
        << "COM1" << QByteArray("[setting]\ncom=COM1\n");
    QTest::newRow("replace keeps spelling and blanks before the value")
        << QByteArray("[Setting]\r\n  COM = COM1  \r\nx=1\r\n") << "com"
        << "COM4" << QByteArray("[Setting]\r\n  COM = COM4\r\nx=1\r\n");
    QTest::newRow("replace quoted value") << QByteArray("[setting]\ncom='COM1'\n") << "com"
                                          << "COM4" << QByteArray("[setting]\ncom=COM4\n");
    QTest::newRow("replace empty value") << QByteArray("[setting]\r\ncom=\r\n") << "com"
                                         << "COM4" << QByteArray("[setting]\r\ncom=COM4\r\n");
    QTest::newRow("replace keeps the line's own break")
        << QByteArray("[setting]\r\ncom=COM1\ntime=1\r\n") << "com"
        << "COM4" << QByteArray("[setting]\r\ncom=COM4\ntime=1\r\n");
    QTest::newRow("first of duplicate keys") << QByteArray("[setting]\ntime=1\nTime=2\n") << "time"
                                             << "60" << QByteArray("[setting]\ntime=60\nTime=2\n");
    QTest::newRow("added after the section's last key")
        << QByteArray("[setting]\r\ncom=COM1\r\n; note\r\n\r\n[other]\r\nx=1\r\n") << "time"
        << "60"
        << QByteArray("[setting]\r\ncom=COM1\r\ntime=60\r\n; note\r\n\r\n[other]\r\nx=1\r\n");
    QTest::newRow("added to a section without keys")
        << QByteArray("[setting]\n;time=5\n[other]\n") << "time"
        << "60" << QByteArray("[setting]\ntime=60\n;time=5\n[other]\n");
    QTest::newRow("added to the first of duplicate sections")
        << QByteArray("[setting]\na=1\n[SETTING]\ntime=2\n") << "time"
        << "60" << QByteArray("[setting]\na=1\ntime=60\n[SETTING]\ntime=2\n");
    QTest::newRow("key before the first section is not the section's")
        << QByteArray("time=5\n[setting]\n") << "time"
        << "60" << QByteArray("time=5\n[setting]\ntime=60\n");
    QTest::newRow("added after a last line without break")
        << QByteArray("[setting]\r\nx=1") << "time"
        << "60" << QByteArray("[setting]\r\nx=1\r\ntime=60\r\n");
    QTest::newRow("section added at the end in the file's line break")
        << QByteArray("; c\r\n[other]\r\nx=1") << "time"
        << "60" << QByteArray("; c\r\n[other]\r\nx=1\r\n[setting]\r\ntime=60\r\n");
    QTest::newRow("section added after a last line ending in a lone CR")
        << QByteArray("; c\r\nx=1\r") << "time"
        << "60" << QByteArray("; c\r\nx=1\r\n[setting]\r\ntime=60\r\n");
    QTest::newRow("single line without break takes the platform's")
        << QByteArray("; c") << "time"
        << "60" << QByteArray("; c\n[setting]\ntime=60\n");
    QTest::newRow("bytes that are not UTF-8 and a byte order mark stay")
        << QByteArray("\xEF\xBB\xBF[setting]\r\n\xFF\xFE=\x80\r\ncom=\xC3\r\n\xC0\r\n") << "com"
        << "COM4" << QByteArray("\xEF\xBB\xBF[setting]\r\n\xFF\xFE=\x80\r\ncom=COM4\r\n\xC0\r\n");
    QTest::newRow("value with outer blanks is quoted")
        << QByteArray("[setting]\ncom=x\n") << "com"
        << " COM3 " << QByteArray("[setting]\ncom=\" COM3 \"\n");
    QTest::newRow("value stops at a line break")
        << QByteArray("[setting]\ncom=x\n") << "com"
        << "COM3\r\n[evil]" << QByteArray("[setting]\ncom=COM3\n");
    QTest::newRow("UTF-8 value") << QByteArray("[setting]\ncom=x\n") << "com"
                                 << QStringLiteral("Порт") << QByteArray("[setting]\ncom=Порт\n");
}

void TestProfileFile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    QFile::remove(iniPath());
    if (before != "<missing>")
        writeAll(iniPath(), before);
    ProfileFile(iniPath()).WriteString("setting", key, value);
    QCOMPARE(readAll(iniPath()), after);
}

void TestProfileFile::writeReadsBack_data()
{
    QTest::addColumn<QString>("value");

    for (const char *value : {"", "COM1", " padded ", "\tx", "'q'", "\"q\"", "'q\"", "\"", "a=b",
                              "; not a comment", "[not a section]", "  "})
        QTest::newRow(value) << QString::fromUtf8(value);
    QTest::newRow("Cyrillic") << QStringLiteral("Последовательный порт");
    QTest::newRow("leading U+FEFF") << QStringLiteral("\uFEFFCOM3");
}

void TestProfileFile::writeReadsBack()
{
    QFETCH(QString, value);

    writeAll(iniPath(), "[setting]\r\ncom=old\r\n[next]\r\nkey=kept\r\n");
    ProfileFile ini(iniPath());
    ini.WriteString("setting", "com", value);
    ini.WriteString("setting", "new", value);
    QCOMPARE(ini.ReadString("setting", "com", "<default>"), value);
    QCOMPARE(ini.ReadString("setting", "new", "<default>"), value);
    QCOMPARE(ini.ReadString("next", "key", "<default>"), QStringLiteral("kept"));

    ini.WriteInteger("setting", "time", -2147483647 - 1);
    QCOMPARE(ini.ReadInteger("setting", "time", 60), -2147483647 - 1);
}

void TestProfileFile::writeFailure_data()
{
    QTest::addColumn<QString>("path");

    writeAll(m_dir.filePath("plain"), "not a folder");
    QTest::newRow("folder is a regular file") << m_dir.filePath("plain/test.ini");
    QTest::newRow("folder missing") << m_dir.filePath("absent/test.ini");
    QTest::newRow("path is a folder") << m_dir.path();
}

void TestProfileFile::writeFailure()
{
    QFETCH(QString, path);

    try {
        ProfileFile(path).WriteInteger("setting", "time", 60);
        QFAIL("no error raised");
    } catch (const EIniFileException &error) {
        QCOMPARE(error.message(), "Unable to write to " + path);
    }
    QCOMPARE(readAll(m_dir.filePath("plain")), QByteArray("not a folder"));
}

QTEST_APPLESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
