#include "PortName.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Qt Serial Port locks a device with a file named "LCK.." and the device's path, which has to
// fit in a file name of 255 bytes.
constexpr qsizetype longestDevicePath = 255 - 5;

bool systemTakes(const QString &devicePath)
{
    const bool control = std::any_of(devicePath.cbegin(), devicePath.cend(),
                                     [](QChar c) { return c.category() == QChar::Other_Control; });
    return !control && devicePath.toLocal8Bit().size() <= longestDevicePath;
}

QString devicePathOf(const QString &portName)
{
#ifdef Q_OS_WIN
    // Windows ports go by the names the host types, opened in the device namespace.
    return portName.startsWith(QStringLiteral("\\\\")) ? portName
                                                       : QStringLiteral("\\\\.\\") + portName;
#else
    if (portName.startsWith(QLatin1Char('/')))
        return portName;

    // Anchored to the whole name: "$" alone would let a line break follow.
    static const QRegularExpression comName(
        QRegularExpression::anchoredPattern(QStringLiteral("COM([0-9]+)")),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = comName.match(portName);
    if (match.hasMatch()) {
        bool ok = false;
        const int number = match.captured(1).toInt(&ok);
        if (ok && number >= 1)
            return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    }
    return QStringLiteral("/dev/") + portName;
#endif
}

} // namespace

QString portDevicePath(const QString &portName)
{
    if (portName.isEmpty())
        return QString();
    const QString devicePath = devicePathOf(portName);
    return systemTakes(devicePath) ? devicePath : QString();
}

bool mayReopenByItself(const QString &portName)
{
    const QString devicePath = portDevicePath(portName);
    return !devicePath.isEmpty() &&
           !QDir::cleanPath(devicePath).startsWith(QStringLiteral("/dev/pts/"));
}
