// The settings file's reader and writer on any file content, with any values written to it:
// nothing may crash, a value written reads back, no other key changes its value, and every
// line the write does not own stays as it was, byte for byte.

#include "ProfileFile.h"
#include "ProfileText.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <set>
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

// A line of the file: its text, and its break ("\n", or empty for a last line without one).
// A carriage return before the break stays in the text.
struct Line
{
    QByteArray text;
    QByteArray end;
    bool operator==(const Line &) const = default;
};

QList<Line> linesOf(const QByteArray &content)
{
    QList<Line> lines;
    for (qsizetype pos = 0; pos < content.size();) {
        const qsizetype lf = content.indexOf('\n', pos);
        if (lf < 0) {
            lines.append({content.sliced(pos), {}});
            break;
        }
        lines.append({content.sliced(pos, lf - pos), "\n"});
        pos = lf + 1;
    }
    return lines;
}

QByteArray withoutCr(const QByteArray &text)
{
    return text.endsWith('\r') ? text.chopped(1) : text;
}

struct Edit
{
    QString section;
    QString key;
};

// The file's last line, which had no break, given one: a lone carriage return at its end
// may become part of the new break.
bool terminatedLast(const Line &before, const Line &after)
{
    return before.end.isEmpty() && after.end == "\n" &&
           (after.text == before.text || after.text == before.text + '\r' ||
            after.text == withoutCr(before.text));
}

// The key's line with a new value: the same up to the value, the same break.
bool rewrittenKey(const Line &before, const Line &after, const Edit &edit)
{
    const qsizetype equals = before.text.indexOf('=');
    if (equals < 0 || after.end != before.end || !after.text.startsWith(before.text.first(equals)))
        return false;
    if (before.text.endsWith('\r') != after.text.endsWith('\r'))
        return false;
    QByteArray name = before.text.first(equals);
    if (name.startsWith("\xEF\xBB\xBF"))
        name = name.sliced(3);
    return QString::fromUtf8(name.trimmed()).compare(edit.key, Qt::CaseInsensitive) == 0;
}

// A line the write adds: the key, or the section's header.
bool addedLine(const Line &line, const Edit &edit)
{
    const QByteArray text = withoutCr(line.text);
    return !line.end.isEmpty() &&
           (text == '[' + edit.section.toUtf8() + ']' || text.startsWith(edit.key.toUtf8() + '='));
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
    QHash<QString, QString> values;
    for (const QString &section : sections) {
        for (const QString &key : keys) {
            const QString name = section.toLower() + '/' + key.toLower();
            if (values.contains(name))
                continue;
            const std::optional<QByteArray> value = ProfileText::value(content, section, key);
            QStringDecoder keepingBom(QStringConverter::Utf8,
                                      QStringConverter::Flag::ConvertInitialBom);
            values[name] = value ? QString(keepingBom(*value)) : missing;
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorvex.ini"));
    FuzzedDataProvider input(data, size);

    QFile::remove(path);
    if (input.ConsumeBool()) {
        const std::string content = input.ConsumeRandomLengthString(4096);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(content.data(), qint64(content.size())) != qint64(content.size()))
            std::abort();
    }

    ProfileFile ini(path);
    for (int write = 0; write < 8 && input.remaining_bytes() > 0; ++write) {
        const Edit edit{sections[input.ConsumeIntegralInRange<int>(0, sections.size() - 1)],
                        keys[input.ConsumeIntegralInRange<int>(0, keys.size() - 1)]};
        const std::string raw = input.ConsumeRandomLengthString(64);
        const QString value = QString::fromUtf8(raw.data(), qsizetype(raw.size()));

        const QByteArray before = fileBytes(path);
        QHash<QString, QString> expected = allValues(before);
        if (input.ConsumeBool()) {
            const qint32 number = input.ConsumeIntegral<qint32>();
            ini.WriteInteger(edit.section, edit.key, number);
            if (ini.ReadInteger(edit.section, edit.key, number ^ 1) != number)
                fail("an integer written does not read back", before, fileBytes(path));
            expected[edit.section.toLower() + '/' + edit.key.toLower()] = QString::number(number);
        } else {
            ini.WriteString(edit.section, edit.key, value);
            const QString read = ini.ReadString(edit.section, edit.key, missing);
            if (read != readBack(value)) {
                std::fprintf(stderr, "[%s] %s: wrote \"%s\", read \"%s\"\n",
                             qPrintable(edit.section), qPrintable(edit.key),
                             value.toUtf8().toPercentEncoding().constData(),
                             read.toUtf8().toPercentEncoding().constData());
                fail("a text written does not read back", before, fileBytes(path));
            }
            expected[edit.section.toLower() + '/' + edit.key.toLower()] = readBack(value);
        }
        const QByteArray after = fileBytes(path);

        if (allValues(after) != expected)
            fail("the written value does not read back, or another key changed", before, after);
        const QList<Line> linesBefore = linesOf(before);
        const QList<Line> linesAfter = linesOf(after);
        if (!LineMatch{linesBefore, linesAfter, edit, {}}.from(0, 0, 0, 0))
            fail("a line the write does not own changed", before, after);
    }
    return 0;
}
