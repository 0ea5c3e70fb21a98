// The integer-text rule against a reference written from its description alone: a regular
// expression for the form, and the digits' value checked against the 32-bit range.

#include "storage/IntegerText.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

namespace {

// Characters the rule cares about, so that most inputs come near a number.
constexpr char alphabet[] = " +-$xX0123456789abcdefABCDEF\t.g";

std::optional<qint32> reference(const QString &text)
{
    std::string ascii;
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
        ascii += char(c.unicode());
    }
    static const std::regex form(R"(^ *([+-]?)(?:([0-9]+)|(?:\$|[xX]|0[xX])([0-9a-fA-F]+))$)");
    std::smatch match;
    if (!std::regex_match(ascii, match, form))
        return std::nullopt;
    const bool negative = match.str(1) == "-";
    const bool hex = match[3].matched;
    std::string digits = hex ? match.str(3) : match.str(2);
    digits.erase(0, digits.find_first_not_of('0'));
    if (digits.size() > (hex ? 8u : 10u))
        return std::nullopt;
    const unsigned long long magnitude =
        digits.empty() ? 0 : std::stoull(digits, nullptr, hex ? 16 : 10);
    if (hex) {
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
        const quint32 bits = quint32(magnitude);
        return qint32(negative ? 0u - bits : bits);
    }
    if (magnitude > (negative ? 2147483648ull : 2147483647ull))
        return std::nullopt;
    return qint32(negative ? -(long long)magnitude : (long long)magnitude);
}

[[noreturn]] void mismatch(const QString &text, const char *what)
{
    std::fprintf(stderr, "%s for \"%s\"\n", what, text.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses how the rest becomes text: as UTF-8, or byte by byte from the
    // rule's own characters.
    QString text;
    if (data[0] & 1) {
        text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    } else {
        for (size_t i = 1; i < size; ++i)
            text += QLatin1Char(alphabet[data[i] % (sizeof alphabet - 1)]);
    }

    const std::optional<qint32> expected = reference(text);
    qint32 value = 12345;
    const bool converted = TryStrToInt(text, value);
    if (converted != expected.has_value())
        mismatch(text, converted ? "converted, but the reference refuses" : "refused");
    if (converted && value != *expected)
        mismatch(text, "different value");
    if (!converted && value != 12345)
        mismatch(text, "a refused text changed the value");

    try {
        if (StrToInt(text) != value || !converted)
            mismatch(text, "StrToInt differs from TryStrToInt");
    } catch (const EConvertError &error) {
        if (converted || error.message() != "''" + text + "'' is not a valid integer value")
            mismatch(text, "wrong conversion error");
    }
    return 0;
}
