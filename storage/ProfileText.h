#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <optional>

// Reading and editing the bytes of a profile (INI) file. Section and key names match
// regardless of letter case, blanks around names and values are ignored, a line whose first
// non-blank is ";" is a comment and a line without "=" holds no key. A line ends in CRLF, LF
// or a lone CR. Only the first section of a name, and the first key of a name in it, count.
// Lines are taken apart only as far as needed, so every byte that is not edited stays as it
// was, valid UTF-8 or not.
namespace ProfileText {

// The value stored for key in section, without its surrounding blanks and one pair of
// matching outer quotes; nothing when the section or the key is missing.
std::optional<QByteArray> value(const QByteArray &content, QStringView section, QStringView key);

// content with key in section set to value: its value replaced in place, or the key added
// at the end of the section, or the section added at the end of the file. Added lines take
// the file's line break, or newFileBreak when the file has none yet. The value is quoted
// when it would not read back otherwise, and cut at its first line break.
QByteArray withValue(const QByteArray &content, QStringView section, QStringView key,
                     QByteArrayView value, QByteArrayView newFileBreak);

} // namespace ProfileText
