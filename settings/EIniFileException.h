#pragma once

#include "base/AppError.h"

// Raised when a profile file cannot be written, or when the settings file cannot be found.
class EIniFileException : public AppError
{
public:
    using AppError::AppError;
};
