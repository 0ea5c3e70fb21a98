#pragma once

#include <QByteArray>
#include <QString>

// A profile file's bytes as the 8-bit text that ProfileText reads and edits, and back.
// Most files are such text already: UTF-8, or bytes of any code page. A file beginning with
// a UTF-16 byte order mark (either byte order) is UTF-16 text, as Windows reads it; its text
// is its characters as UTF-8, an unpaired surrogate kept as three bytes of its own, so that
// the file comes back in its own byte order, with its byte order mark, its line breaks and
// an odd last byte, and every character a write does not own stays as it was.
class ProfileEncoding
{
public:
    // The encoding of a file with this content.
    explicit ProfileEncoding(const QByteArray &content);

    // The content as text.
    const QByteArray &text() const { return m_text; }
    // The file's content for an edited text.
    QByteArray content(const QByteArray &text) const;
    // A stored value as read from the text, and a value as it is stored in the text.
    QString valueOf(const QByteArray &stored) const;
    QByteArray stored(const QString &value) const;

private:
    enum class Form { Bytes, Utf16LittleEndian, Utf16BigEndian };

    Form m_form = Form::Bytes;
    QByteArray m_text;
    QByteArray m_oddByte; // the last byte of a UTF-16 file of odd size
};
