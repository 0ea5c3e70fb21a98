#pragma once

#include "base/AppError.h"

// Errors of the button console's serial port.
class EComPort : public AppError
{
public:
    using AppError::AppError;
};
