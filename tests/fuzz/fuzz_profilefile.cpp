// The settings file's reader and writer on any file content, with any values written to it:
// nothing may crash, a value written reads back, no other key changes its value, and every
// line the write does not own stays as it was, byte for byte. The content comes as it is, as
// UTF-16 in either byte order and with CR line ends; the file is a regular file, a link to
// one, or something never read or replaced: a pipe, a link to one or a file over the size
// limit.

#include "storage/ProfileEncoding.h"
#include "storage/ProfileFile.h"
#include "storage/ProfileText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <set>
#include <sys/stat.h>
#include <tuple>

namespace {

// The names the program uses, a few spellings of them and a neighbour.
const QStringList sections = {"setting", "SETTING", "Other"};
const QStringList keys = {"com", "sound", "time", "type", "TIME", "x"};

// A missing key: fromUtf8 never yields a lone surrogate, so no stored value equals it.
const QString missing(QChar(0xD800));

[[noreturn]] void fail(const char *what, const QByteArray &before, const QByteArray &after)
{
    std::fprintf(stderr, "%s\n--- before ---\n%s\n--- after ---\n%s\n", what,
                 before.toPercentEncoding(" =[];").constData(),
                 after.toPercentEncoding(" =[];").constData());
    std::abort();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A line of the file's text: its text, and its break ("\r\n", "\n", "\r", or empty for a
// last line without one).
struct Line
{
    QByteArray text;
    QByteArray end;
    bool operator==(const Line &) const = default;
};

QList<Line> linesOf(const QByteArray &text)
{
    QList<Line> lines;
    for (qsizetype pos = 0; pos < text.size();) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const qsizetype breakSize =
            end == text.size() ? 0 : (text.sliced(end).startsWith("\r\n") ? 2 : 1);
        lines.append({text.sliced(pos, end - pos), text.sliced(end, breakSize)});
        pos = end + breakSize;
    }
    return lines;
}

struct Edit
{
    QString section;
    QString key;
};

// The file's last line, which had no break or a lone carriage return, given a break.
bool terminatedLast(const Line &before, const Line &after)
{
    return (before.end.isEmpty() || before.end == "\r") && !after.end.isEmpty() &&
           after.text == before.text;
}

// The key's line with a new value: the same up to the value, the same break.
bool rewrittenKey(const Line &before, const Line &after, const Edit &edit)
{
    const qsizetype equals = before.text.indexOf('=');
    if (equals < 0 || after.end != before.end || !after.text.startsWith(before.text.first(equals)))
        return false;
    QByteArray name = before.text.first(equals);
    if (name.startsWith("\xEF\xBB\xBF"))
        name = name.sliced(3);
    return QString::fromUtf8(name.trimmed()).compare(edit.key, Qt::CaseInsensitive) == 0;
}

// A line the write adds: the key, or the section's header.
bool addedLine(const Line &line, const Edit &edit)
{
    return !line.end.isEmpty() && (line.text == '[' + edit.section.toUtf8() + ']' ||
                                   line.text.startsWith(edit.key.toUtf8() + '='));
}

// Whether after is before with at most one key line rewritten, at most two lines added and
// the last line possibly given a break. Failed states are remembered, so this stays linear.
struct LineMatch
{
    const QList<Line> &before;
    const QList<Line> &after;
    const Edit &edit;
    std::set<std::tuple<qsizetype, qsizetype, int, int>> failed;

    bool from(qsizetype i, qsizetype j, int rewritten, int added)
    {
        if (i == before.size() && j == after.size())
            return true;
        if (failed.count({i, j, rewritten, added}))
            return false;
        if (i < before.size() && j < after.size()) {
            if (before[i] == after[j] && from(i + 1, j + 1, rewritten, added))
                return true;
            if (i + 1 == before.size() && terminatedLast(before[i], after[j]) &&
                from(i + 1, j + 1, rewritten, added))
                return true;
            if (rewritten == 0 && rewrittenKey(before[i], after[j], edit) &&
                from(i + 1, j + 1, 1, added))
                return true;
        }
        if (j < after.size() && added < 2 && addedLine(after[j], edit) &&
            from(i, j + 1, rewritten, added + 1))
            return true;
        failed.insert({i, j, rewritten, added});
        return false;
    }
};

// The value of every name, as reading the file's content gives it.
QHash<QString, QString> allValues(const QByteArray &content)
{
    const ProfileEncoding file(content);
    QHash<QString, QString> values;
    for (const QString &section : sections) {
        for (const QString &key : keys) {
            const QString name = section.toLower() + '/' + key.toLower();
            if (values.contains(name))
                continue;
            const std::optional<QByteArray> value = ProfileText::value(file.text(), section, key);
            values[name] = value ? file.valueOf(*value) : missing;
        }
    }
    return values;
}

// What reading a written value gives: the value up to its first line break.
QString readBack(const QString &value)
{
    qsizetype length = 0;
    while (length < value.size() && value[length] != u'\n' && value[length] != u'\r')
        ++length;
    return value.first(length);
}

// What the content is written as.
QByteArray encoded(QByteArray content, int form, bool crLineEnds)
{
    if (crLineEnds)
        content.replace('\n', '\r');
    if (form == 0)
        return content;
    const bool bigEndian = form == 2;
    QByteArray utf16 = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    if (form == 3) // any code units, and maybe an odd last byte
        return utf16 + content;
    for (const char c : content) {
        utf16 += bigEndian ? '\0' : c;
        utf16 += bigEndian ? c : '\0';
    }
    return utf16;
}

// What each kind of file is, as a line for comparing: a link's text, a file's bytes.
QByteArray stateOf(const QString &path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return "missing";
    if (S_ISLNK(status.st_mode))
        return "link to " + QFile::encodeName(QFile::symLinkTarget(path));
    if (S_ISFIFO(status.st_mode))
        return "pipe";
    return "file " + fileBytes(path);
}

enum Kind { Missing, Regular, LinkToRegular, Pipe, LinkToPipe, OverLimit, KindCount };

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorvex.ini"));
    const QString target = dir.filePath(QStringLiteral("target.ini"));
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    FuzzedDataProvider input(data, size);

    for (const QString &name : {path, target, pipe})
        QFile::remove(name);
    const Kind kind = Kind(input.ConsumeIntegralInRange<int>(0, KindCount - 1));
    QByteArray content;
    if (kind == Regular || kind == LinkToRegular || kind == OverLimit) {
        const std::string text = input.ConsumeRandomLengthString(4096);
        const int form = input.ConsumeIntegralInRange<int>(0, 3);
        content =
            encoded(QByteArray(text.data(), qsizetype(text.size())), form, input.ConsumeBool());
        // The content must come back from its text exactly, whatever its bytes.
        const ProfileEncoding file(content);
        if (file.content(file.text()) != content)
            fail("the content does not come back from its text", content,
                 file.content(file.text()));
    }
    if (kind == Regular || kind == LinkToRegular || kind == OverLimit)
        writeFile(kind == LinkToRegular ? target : path, content);
    if (kind == OverLimit && !QFile::resize(path, ProfileFile::MaxFileSize + 1))
        std::abort();
    if (kind == Pipe || kind == LinkToPipe)
        ::mkfifo(QFile::encodeName(kind == Pipe ? path : pipe).constData(), 0666);
    if (kind == LinkToRegular || kind == LinkToPipe)
        QFile::link(QFileInfo(kind == LinkToPipe ? pipe : target).fileName(), path);
    const bool readable = kind == Missing || kind == Regular || kind == LinkToRegular;
    const QStringList entries =
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    const QByteArray state = stateOf(path);

    ProfileFile ini(path);
    for (int write = 0; write < 8 && input.remaining_bytes() > 0; ++write) {
        const Edit edit{sections[input.ConsumeIntegralInRange<int>(0, sections.size() - 1)],
                        keys[input.ConsumeIntegralInRange<int>(0, keys.size() - 1)]};
        const std::string raw = input.ConsumeRandomLengthString(64);
        // Text, or any UTF-16 code units, unpaired surrogates too.
        QString value = QString::fromUtf8(raw.data(), qsizetype(raw.size()));
        if (input.ConsumeBool()) {
            value = QString(qsizetype(raw.size() / 2), Qt::Uninitialized);
            std::memcpy(value.data(), raw.data(), size_t(value.size()) * 2);
        }
        const bool integer = input.ConsumeBool();
        const qint32 number = integer ? input.ConsumeIntegral<qint32>() : 0;

        if (!readable) {
            bool raised = false;
            try {
                if (integer)
                    ini.WriteInteger(edit.section, edit.key, number);
                else
                    ini.WriteString(edit.section, edit.key, value);
            } catch (const EIniFileException &) {
                raised = true;
            }
            if (!raised || ini.ReadString(edit.section, edit.key, missing) != missing)
                fail("a file that is no regular file, or too large, was read or written", state,
                     stateOf(path));
            continue;
        }

        const QByteArray before = fileBytes(path);
        const bool utf16 = before.startsWith("\xFF\xFE") || before.startsWith("\xFE\xFF");
        QHash<QString, QString> expected = allValues(before);
        if (integer) {
            ini.WriteInteger(edit.section, edit.key, number);
            if (ini.ReadInteger(edit.section, edit.key, number ^ 1) != number)
                fail("an integer written does not read back", before, fileBytes(path));
            expected[edit.section.toLower() + '/' + edit.key.toLower()] = QString::number(number);
        } else {
            ini.WriteString(edit.section, edit.key, value);
            // Only UTF-16 files hold any code units; UTF-8 has no unpaired surrogates. (Not
            // QString::fromUtf8, which drops a leading U+FEFF.)
            QStringDecoder keepingBom(QStringConverter::Utf8,
                                      QStringConverter::Flag::ConvertInitialBom);
            const QString stored = utf16 ? value : QString(keepingBom(value.toUtf8()));
            const QString read = ini.ReadString(edit.section, edit.key, missing);
            if (read != readBack(stored)) {
                std::fprintf(stderr, "[%s] %s: wrote \"%s\", read \"%s\"\n",
                             qPrintable(edit.section), qPrintable(edit.key),
                             value.toUtf8().toPercentEncoding().constData(),
                             read.toUtf8().toPercentEncoding().constData());
                fail("a text written does not read back", before, fileBytes(path));
            }
            expected[edit.section.toLower() + '/' + edit.key.toLower()] = readBack(stored);
        }
        const QByteArray after = fileBytes(path);

        if (allValues(after) != expected)
            fail("the written value does not read back, or another key changed", before, after);
        // The encoding stays: the first bytes, and a UTF-16 file's odd last byte.
        if (!after.startsWith(before.first(qMin(before.size(), qsizetype(2)))) ||
            (utf16 && (after.size() % 2 != before.size() % 2 ||
                       (before.size() % 2 && after.back() != before.back()))))
            fail("the file's encoding changed", before, after);
        const QList<Line> linesBefore = linesOf(ProfileEncoding(before).text());
        const QList<Line> linesAfter = linesOf(ProfileEncoding(after).text());
        if (!LineMatch{linesBefore, linesAfter, edit, {}}.from(0, 0, 0, 0))
            fail("a line the write does not own changed", before, after);
        if (kind == LinkToRegular && !QFileInfo(path).isSymLink())
            fail("the link was replaced", before, after);
    }
    if (!readable && stateOf(path) != state)
        fail("a file that is no regular file, or too large, changed", state, stateOf(path));
    // Nothing else is left in the folder, such as a temporary file.
    QStringList now =
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    if (kind == Missing && now.contains(QStringLiteral("Quorvex.ini")))
        now.removeOne(QStringLiteral("Quorvex.ini"));
    if (now != entries)
        fail("files were left in the folder", entries.join(' ').toUtf8(), now.join(' ').toUtf8());
    return 0;
}
