#pragma once

#include <QString>

// The folder of the running executable, as a path that Qt opens. On Linux it comes from the
// executable's real path as bytes, which need not be valid text: such a folder is held open
// and named through its descriptor, /proc/self/fd/<n>. Raises EIniFileException when the
// folder cannot be found or opened.
QString ProgramFolder();

// path as the user knows it: a folder named through its descriptor by its own name, bytes
// that are no valid text shown as U+FFFD.
QString ReadablePath(const QString &path);
