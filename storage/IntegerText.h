#pragma once

#include "EConvertError.h"

#include <QString>
#include <QtGlobal>

// The integer-text rule shared by the settings file and the time field: optional leading
// spaces, an optional sign, then decimal digits or a hexadecimal prefix ("$", "x" or "0x",
// either case) and hexadecimal digits, with nothing after them. Decimal values must fit in
// qint32; hexadecimal ones in 32 bits, taken as the bit pattern ("$FFFFFFFF" is -1), which a
// minus sign negates.
bool TryStrToInt(const QString &text, qint32 &value);

// The same, raising EConvertError when the text is not an integer.
qint32 StrToInt(const QString &text);
