#include "PortName.h"

#include <QRegularExpression>

QString portDevicePath(const QString &portName)
{
    if (portName.isEmpty())
        return QString();
    if (portName.startsWith(QLatin1Char('/')))
        return portName;

    static const QRegularExpression comName(QStringLiteral("^COM([0-9]+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = comName.match(portName);
    if (match.hasMatch()) {
        bool ok = false;
        const int number = match.captured(1).toInt(&ok);
        if (ok && number >= 1)
            return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    }
    return QStringLiteral("/dev/") + portName;
}
