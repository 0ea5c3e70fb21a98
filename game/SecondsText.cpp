/*
 * The sign is split off, so -1250 reads "-1,250", not "-1,-250".
 */
#include "SecondsText.h"

QString SecondsText(qint64 ms)
{
    const QString sign = ms < 0 ? QStringLiteral("-") : QString();
    ms = qAbs(ms);
    return sign + QStringLiteral("%1,%2").arg(ms / 1000).arg(ms % 1000, 3, 10, QLatin1Char('0'));
}
