#include "QrCode.h"

#include <qrencode.h>

QrModules QrEncode(const QString &text)
{
    QRcode *code = QRcode_encodeString(text.toUtf8().constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return {};
    QrModules modules;
    for (int y = 0; y < code->width; ++y) {
        QList<bool> row;
        // The lowest bit of each byte says whether the module is dark.
        for (int x = 0; x < code->width; ++x)
            row.append((code->data[y * code->width + x] & 1) != 0);
        modules.append(row);
    }
    QRcode_free(code);
    return modules;
}
