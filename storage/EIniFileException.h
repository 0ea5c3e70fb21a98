#pragma once

#include "base/AppError.h"

// Raised when a file of the program's cannot be written, or when the program's folder cannot
// be found.
class EIniFileException : public AppError
{
public:
    using AppError::AppError;
};
