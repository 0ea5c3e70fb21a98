/*
 * Turns a profile file's bytes into the text that ProfileText edits and back again. The
 * constructor reads the byte order mark and remembers the form. An 8-bit file passes through
 * unchanged. A UTF-16 file becomes its code units written as UTF-8 by textOf. content() reverses
 * this with unitsOf and re-adds the odd last byte. valueOf and stored convert one value the same
 * way for the same form.
 */
#include "ProfileEncoding.h"

#include <QStringDecoder>

namespace {

void appendUtf8(QByteArray &text, char32_t c)
{
    if (c < 0x80) {
        text += char(c);
    } else if (c < 0x800) {
        text += char(0xC0 | c >> 6);
        text += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += char(0xE0 | c >> 12);
        text += char(0x80 | (c >> 6 & 0x3F));
        text += char(0x80 | (c & 0x3F));
    } else {
        text += char(0xF0 | c >> 18);
        text += char(0x80 | (c >> 12 & 0x3F));
        text += char(0x80 | (c >> 6 & 0x3F));
        text += char(0x80 | (c & 0x3F));
    }
}

// UTF-16 code units as UTF-8, an unpaired surrogate encoded like any other code point.
QByteArray textOf(QStringView units)
{
    QByteArray text;
    text.reserve(units.size());
    for (qsizetype i = 0; i < units.size(); ++i) {
        char32_t c = units[i].unicode();
        if (units[i].isHighSurrogate() && i + 1 < units.size() && units[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(units[i], units[i + 1]);
            ++i;
        }
        appendUtf8(text, c);
    }
    return text;
}

// The code units back from textOf's bytes, or from any UTF-8 joined to them.
QString unitsOf(QByteArrayView text)
{
    QString units;
    units.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const uchar lead = uchar(text[i]);
        // The lead byte gives the sequence length, and the mask keeps its payload bits: E2 82 AC
        // gives 2, then 2<<6|0x02 = 130, then 130<<6|0x2C = 0x20AC. A stray continuation byte
        // below 0xC0 counts as one byte holding its own value.
        const int length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        // A sequence cut short by the end of the text takes only the bytes that are there.
        for (int k = 1; k < length && i + k < text.size(); ++k)
            c = c << 6 | (uchar(text[i + k]) & 0x3F);
        i += length;
        // Code points above 0xFFFF go back to the surrogate pair that textOf joined.
        if (c >= 0x10000) {
            units += QChar::highSurrogate(c);
            units += QChar::lowSurrogate(c);
        } else {
            units += QChar(char16_t(c));
        }
    }
    return units;
}

} // namespace

ProfileEncoding::ProfileEncoding(const QByteArray &content)
{
    // Without either mark the form stays Bytes.
    if (content.startsWith("\xFF\xFE"))
        m_form = Form::Utf16LittleEndian;
    else if (content.startsWith("\xFE\xFF"))
        m_form = Form::Utf16BigEndian;
    if (m_form == Form::Bytes) {
        m_text = content;
        return;
    }
    // Each unit takes two bytes. With 7 bytes there are 3 units, and byte 6 is kept in m_oddByte.
    const qsizetype size = content.size() / 2;
    QString units(size, Qt::Uninitialized);
    const bool little = m_form == Form::Utf16LittleEndian;
    for (qsizetype i = 0; i < size; ++i) {
        const uchar first = uchar(content[2 * i]);
        const uchar second = uchar(content[2 * i + 1]);
        // The mark itself becomes unit U+FEFF, stored as EF BB BF at the text's start. content()
        // writes it back in the file's byte order.
        units[i] = QChar(char16_t(little ? second << 8 | first : first << 8 | second));
    }
    m_text = textOf(units);
    m_oddByte = content.sliced(2 * size);
}

QByteArray ProfileEncoding::content(const QByteArray &text) const
{
    if (m_form == Form::Bytes)
        return text;
    const QString units = unitsOf(text);
    QByteArray content;
    content.reserve(2 * units.size() + m_oddByte.size());
    const bool little = m_form == Form::Utf16LittleEndian;
    for (const QChar unit : units) {
        const char high = char(unit.unicode() >> 8);
        const char low = char(unit.unicode() & 0xFF);
        content += little ? low : high;
        content += little ? high : low;
    }
    return content + m_oddByte;
}

QString ProfileEncoding::valueOf(const QByteArray &stored) const
{
    // In a UTF-16 file the stored bytes came from textOf, so unitsOf restores even unpaired
    // surrogates exactly.
    if (m_form != Form::Bytes)
        return unitsOf(stored);
    // A U+FEFF at a value's start belongs to the value: it is no byte order mark, which only
    // the file's first bytes can be.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(stored);
}

QByteArray ProfileEncoding::stored(const QString &value) const
{
    return m_form == Form::Bytes ? value.toUtf8() : textOf(value);
}
