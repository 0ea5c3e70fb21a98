#pragma once

#include "game/AudienceView.h"

#include <QImage>

// A QR code as a picture, one pixel a module, black on white with the standard quiet zone of
// four modules; a null image for no modules.
QImage QrPicture(const QrModules &modules);
