#pragma once

#include "game/AudienceView.h"

#include <QString>

// text as a QR code at error correction level M (libqrencode); no modules when it does not
// fit in one.
QrModules QrEncode(const QString &text);
