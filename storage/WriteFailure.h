#pragma once

#include "EIniFileException.h"

#include <QString>

// The error of a file that cannot be written, named as the user knows it.
EIniFileException WriteFailure(const QString &path);
