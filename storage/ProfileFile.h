#pragma once

#include "EIniFileException.h"

#include <QString>
#include <QtGlobal>

// A profile (INI) file named by its full path, in UTF-8, any 8-bit code page or UTF-16 with
// a byte order mark (ProfileEncoding, ProfileText). Every read and every write opens the file
// and closes it again; nothing is kept between calls. Only a regular file of at most
// MaxFileSize bytes is read, a symbolic link standing for its target; anything else reads as
// missing and is never replaced. A write touches no line it does not own and replaces the
// whole file at once, keeping its permission bits, so that a failed or interrupted write
// leaves the old content. Only where the folder takes no new file is the file rewritten in
// place; there a failed write still leaves the old content, an interrupted one may not.
class ProfileFile
{
public:
    static constexpr qsizetype MaxFileSize = 1024 * 1024;

    explicit ProfileFile(QString fileName);

    // The stored text; defaultValue when the key, its section or the file is missing.
    QString ReadString(const QString &section, const QString &key,
                       const QString &defaultValue) const;
    // The stored text converted by the integer-text rule; defaultValue when it is missing or
    // not an integer.
    qint32 ReadInteger(const QString &section, const QString &key, qint32 defaultValue) const;

    // Both raise EIniFileException when the file cannot be written.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, qint32 value);

private:
    QString m_fileName;
};
