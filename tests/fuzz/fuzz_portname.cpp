// Port names against a reference written from the naming rules alone: which device a name
// stands for, which names are refused (control characters, paths too long for the serial
// port's lock file) and which the link may open again by itself.

#include "link/PortName.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>

namespace {

// Characters the rules care about, so that most inputs come near a port name.
constexpr char16_t alphabet[] = u"COMcom0123456789/ptsdevty.US\x01\x1f\x7f\u0085\u2028Я";

// The device the name stands for, as the rules say, before any check.
QString deviceOf(const QString &name)
{
    if (name.startsWith(u'/'))
        return name;
    if (name.size() > 3 && name.first(3).compare(u"COM", Qt::CaseInsensitive) == 0) {
        bool allDigits = true;
        for (const QChar c : name.sliced(3))
            allDigits = allDigits && c >= u'0' && c <= u'9';
        bool ok = false;
        const int number = name.sliced(3).toInt(&ok);
        if (allDigits && ok && number >= 1)
            return QStringLiteral("/dev/ttyS") + QString::number(number - 1);
    }
    return QStringLiteral("/dev/") + name;
}

bool refused(const QString &device)
{
    for (const QChar c : device) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            return true;
    }
    return device.toLocal8Bit().size() > 250;
}

[[noreturn]] void mismatch(const QString &name, const char *what)
{
    std::fprintf(stderr, "%s for \"%s\"\n", what, name.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses how the rest becomes a name: as UTF-16 code units, as UTF-8, or
    // from the rules' own characters; a long name comes from a repeated stretch.
    QString name;
    if (data[0] % 3 == 0)
        name = QString::fromUtf16(reinterpret_cast<const char16_t *>(data + 1),
                                  qsizetype((size - 1) / 2));
    else if (data[0] % 3 == 1)
        name = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    else
        for (size_t i = 1; i < size; ++i)
            name += QChar(alphabet[data[i] % (std::size(alphabet) - 1)]);
    if (data[0] & 8)
        name = name.repeated(1 + data[0] / 16);

    const QString path = portDevicePath(name);
    const QString device = deviceOf(name);
    if (name.isEmpty() || refused(device)) {
        if (!path.isEmpty())
            mismatch(name, "a refused name was given a device");
        if (mayReopenByItself(name))
            mismatch(name, "a refused name may be opened again by itself");
        return 0;
    }
    if (path != device)
        mismatch(name, "another device");
    if (path.contains(QChar(0)))
        mismatch(name, "a NUL in the device's path");
    const bool pseudoTerminal = QDir::cleanPath(path).startsWith(QStringLiteral("/dev/pts/"));
    if (mayReopenByItself(name) == pseudoTerminal)
        mismatch(name, "wrong answer whether it may be opened again by itself");
    return 0;
}
