#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Files of the checks, read and written whole.

// The file's bytes; "<missing>" when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// False when the file cannot be written whole.
[[nodiscard]] inline bool writeAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
