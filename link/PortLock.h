#pragma once

#include <QString>

// Qt Serial Port takes a lock file for each device it opens (Unix): "LCK.." and the device's
// path without "/dev/", '/' written as '_', in the first of the usual lock folders that this
// user can read and that holds the file or lets this user write.
QString portLockFilePath(const QString &devicePath);

// The lock file on the device when the program that took it is no longer running, else empty.
// Qt removes such a file itself where it may; one that stays is another user's.
QString staleLockFilePath(const QString &devicePath);
