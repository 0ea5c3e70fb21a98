#include "ProfileText.h"

#include <QString>

namespace {

constexpr QByteArrayView utf8Bom("\xEF\xBB\xBF");

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

// A value wrapped in one pair of matching quotes.
bool hasOuterQuotes(QByteArrayView value)
{
    return value.size() >= 2 && isQuote(value.front()) && value.front() == value.back();
}

QByteArrayView trimmedBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

bool sameName(QByteArrayView stored, QStringView wanted)
{
    return QString::fromUtf8(stored).compare(wanted, Qt::CaseInsensitive) == 0;
}

// One line of the file as offsets into its content.
struct Line
{
    qsizetype begin = 0; // first byte
    qsizetype end = 0;   // end of the text, before the line break
    qsizetype next = 0;  // first byte of the following line
};

// A line ends in "\r\n", "\n" or a lone "\r" (old Macintosh files).
Line lineAt(const QByteArray &content, qsizetype begin)
{
    qsizetype end = begin;
    while (end < content.size() && content.at(end) != '\n' && content.at(end) != '\r')
        ++end;
    qsizetype next = end;
    if (next < content.size())
        next += content.sliced(next).startsWith("\r\n") ? 2 : 1;
    return {begin, end, next};
}

struct Entry
{
    enum Kind { Other, Section, Key } kind = Other;
    QByteArrayView name;
    qsizetype valueStart = 0; // Key: offset of the value's first byte after "=" and blanks
    QByteArrayView value;     // Key: the value without surrounding blanks
};

Entry entryOf(const QByteArray &content, const Line &line)
{
    QByteArrayView text(content.constData() + line.begin, line.end - line.begin);
    qsizetype textStart = line.begin;
    if (line.begin == 0 && text.startsWith(utf8Bom)) {
        text = text.sliced(utf8Bom.size());
        textStart += utf8Bom.size();
    }
    const QByteArrayView body = trimmedBlanks(text);
    if (body.startsWith('[')) {
        QByteArrayView name = body.sliced(1);
        const qsizetype close = name.indexOf(']');
        if (close >= 0)
            name = name.first(close);
        return {Entry::Section, trimmedBlanks(name), 0, {}};
    }
    if (body.startsWith(';'))
        return {};
    const qsizetype equals = text.indexOf('=');
    if (equals < 0)
        return {};
    qsizetype valueStart = equals + 1;
    while (valueStart < text.size() && isBlank(text.at(valueStart)))
        ++valueStart;
    return {Entry::Key, trimmedBlanks(text.first(equals)), textStart + valueStart,
            trimmedBlanks(text.sliced(valueStart))};
}

// Where a key of a section stands, or would go.
struct Location
{
    std::optional<Line> header;  // the first section of the name
    std::optional<Line> keyLine; // the first key of the name in it
    Entry key;
    std::optional<Line> lastKey; // the section's last key line
};

Location locate(const QByteArray &content, QStringView section, QStringView key)
{
    Location at;
    for (qsizetype pos = 0; pos < content.size();) {
        const Line line = lineAt(content, pos);
        pos = line.next;
        const Entry entry = entryOf(content, line);
        if (entry.kind == Entry::Section) {
            if (at.header)
                break;
            if (sameName(entry.name, section))
                at.header = line;
        } else if (entry.kind == Entry::Key && at.header) {
            at.lastKey = line;
            if (!at.keyLine && sameName(entry.name, key)) {
                at.keyLine = line;
                at.key = entry;
            }
        }
    }
    return at;
}

// The break of the file's first line that has one.
QByteArray lineBreakOf(const QByteArray &content, QByteArrayView newFileBreak)
{
    const Line first = lineAt(content, 0);
    if (first.end == content.size())
        return newFileBreak.toByteArray();
    return content.sliced(first.end, first.next - first.end);
}

// The value as written, so that reading it gives it back.
QByteArray storedValue(QByteArrayView value)
{
    qsizetype length = 0;
    while (length < value.size() && value.at(length) != '\n' && value.at(length) != '\r')
        ++length;
    value = value.first(length);
    const bool needsQuotes = !value.isEmpty() && (isBlank(value.front()) || isBlank(value.back()) ||
                                                  hasOuterQuotes(value));
    return needsQuotes ? '"' + value.toByteArray() + '"' : value.toByteArray();
}

// content ending in a line break, unless it is empty. A lone carriage return at the end is a
// line break of its own, except in a file whose lines end in CRLF, where it is the first half
// of one and becomes whole.
QByteArray terminated(const QByteArray &content, const QByteArray &lineBreak)
{
    if (content.isEmpty() || content.endsWith('\n') ||
        (content.endsWith('\r') && lineBreak != "\r\n"))
        return content;
    return (content.endsWith('\r') ? content.chopped(1) : content) + lineBreak;
}

// content with newLine added after line. Before a line that begins with LF the new line ends
// in CRLF rather than a lone CR, which would join that LF into one line break.
QByteArray insertedAfter(const QByteArray &content, const Line &line, const QByteArray &newLine,
                         const QByteArray &lineBreak)
{
    if (line.next == content.size())
        return terminated(content, lineBreak) + newLine + lineBreak;
    const QByteArray rest = content.sliced(line.next);
    const bool joins = lineBreak == "\r" && rest.startsWith('\n');
    return content.first(line.next) + newLine + (joins ? QByteArray("\r\n") : lineBreak) + rest;
}

} // namespace

namespace ProfileText {

std::optional<QByteArray> value(const QByteArray &content, QStringView section, QStringView key)
{
    const Location at = locate(content, section, key);
    if (!at.keyLine)
        return std::nullopt;
    QByteArrayView stored = at.key.value;
    if (hasOuterQuotes(stored))
        stored = stored.sliced(1, stored.size() - 2);
    return stored.toByteArray();
}

QByteArray withValue(const QByteArray &content, QStringView section, QStringView key,
                     QByteArrayView value, QByteArrayView newFileBreak)
{
    const QByteArray stored = storedValue(value);
    const Location at = locate(content, section, key);
    if (at.keyLine)
        return content.first(at.key.valueStart) + stored + content.sliced(at.keyLine->end);

    const QByteArray lineBreak = lineBreakOf(content, newFileBreak);
    const QByteArray keyLine = key.toUtf8() + '=' + stored;
    if (at.header)
        return insertedAfter(content, at.lastKey ? *at.lastKey : *at.header, keyLine, lineBreak);

    return terminated(content, lineBreak) + '[' + section.toUtf8() + ']' + lineBreak + keyLine +
           lineBreak;
}

} // namespace ProfileText
