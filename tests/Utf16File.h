#pragma once

#include <QByteArray>
#include <QString>

// A file as Windows Notepad saves it as "Unicode" (or "Unicode big endian"): a byte order
// mark, then the text in UTF-16.
inline QByteArray Utf16File(QStringView text, bool bigEndian = false)
{
    const QString withMark = QChar(0xFEFF) + text.toString();
    QByteArray bytes;
    for (const QChar unit : withMark) {
        const char high = char(unit.unicode() >> 8);
        const char low = char(unit.unicode() & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

inline QByteArray Utf16File(const QByteArray &latin1, bool bigEndian = false)
{
    return Utf16File(QString::fromLatin1(latin1), bigEndian);
}
