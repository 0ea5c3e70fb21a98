#include "IntegerText.h"

namespace {

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Length of the hexadecimal prefix at the start of digits, or 0 when there is none.
qsizetype hexPrefixLength(QStringView digits)
{
    if (digits.startsWith(u'$') || digits.startsWith(u'x', Qt::CaseInsensitive))
        return 1;
    if (digits.startsWith(u"0x", Qt::CaseInsensitive))
        return 2;
    return 0;
}

} // namespace

bool TryStrToInt(const QString &text, qint32 &value)
{
    QStringView rest(text);
    while (rest.startsWith(u' '))
        rest = rest.sliced(1);
    const bool negative = rest.startsWith(u'-');
    if (negative || rest.startsWith(u'+'))
        rest = rest.sliced(1);

    const qsizetype prefix = hexPrefixLength(rest);
    const int base = prefix > 0 ? 16 : 10;
    rest = rest.sliced(prefix);
    if (rest.isEmpty())
        return false;

    // Decimal magnitudes may reach 2^31 for the negative end; hexadecimal ones 2^32 - 1.
    const quint64 limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    quint64 magnitude = 0;
    for (const QChar c : rest) {
        const int digit = hexDigitValue(c);
        if (digit < 0 || digit >= base)
            return false;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return false;
    }
    // Two's complement on 32 bits: a hexadecimal pattern keeps its bits, a minus negates it.
    const quint32 bits = negative ? 0u - quint32(magnitude) : quint32(magnitude);
    value = qint32(bits);
    return true;
}

qint32 StrToInt(const QString &text)
{
    qint32 value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(QStringLiteral("''%1'' is not a valid integer value").arg(text));
    return value;
}
