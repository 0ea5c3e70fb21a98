/*
 * Draws QR modules into a one-bit image, index 0 white and index 1 black, with the module grid
 * offset by the quiet zone on each side.
 */
#include "QrPicture.h"

QImage QrPicture(const QrModules &modules)
{
    if (modules.isEmpty())
        return {};
    constexpr int quiet = 4;
    const int width = int(modules.size());
    QImage picture(width + 2 * quiet, width + 2 * quiet, QImage::Format_Mono);
    picture.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    picture.fill(0);
    for (int y = 0; y < width; ++y) {
        // The size comes from the row count; a short row leaves its missing modules white.
        for (int x = 0; x < width && x < modules[y].size(); ++x) {
            if (modules[y][x])
                picture.setPixel(x + quiet, y + quiet, 1);
        }
    }
    return picture;
}
