#pragma once

#include "base/AppError.h"

// Raised when a text is not a whole number.
class EConvertError : public AppError
{
public:
    using AppError::AppError;
};
