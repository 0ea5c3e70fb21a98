#pragma once

#include "AppError.h"

#include <QString>
#include <QtGlobal>

// Raised when a profile file cannot be written.
class EIniFileException : public AppError
{
public:
    using AppError::AppError;
};

// A profile (INI) file named by its full path. Every read and every write opens the file and
// closes it again; nothing is kept between calls. A write touches no line it does not own and
// replaces the whole file at once, so that an interrupted write leaves the old content; only
// where the folder takes no new file is the file rewritten in place.
class ProfileFile
{
public:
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
