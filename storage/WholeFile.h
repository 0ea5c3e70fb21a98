#pragma once

#include "EIniFileException.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// Small files read and written whole, and only where they are regular files: a symbolic
// link stands for the file it leads to, and a pipe, a device or a folder is never opened or
// replaced.

// The bytes of the regular file at path; nothing when it is missing, is no regular file,
// holds more than maxSize bytes or cannot be read.
std::optional<QByteArray> ReadWholeFile(const QString &path, qsizetype maxSize);

// Makes content the whole of the file at path, created when missing, with its permission bits
// kept: all of it or nothing. Raises EIniFileException on any failure, with the old file as it
// was, byte for byte, and no temporary file left behind. On Linux a process killed while
// saving may leave its new file beside the old one ("<name>.new-" and eight hexadecimal
// digits); the next save of the same file clears such leftovers.
void WriteWholeFile(const QString &path, QByteArrayView content);
