#include "PortName.h"

#include <QRegularExpression>

QString portDevicePath(const QString &portName)
{
    if (portName.isEmpty())
        return QString();
#ifdef Q_OS_WIN
    // Windows ports go by the names the host types; Qt opens them as "\\.\" + name.
    return portName;
#endif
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
