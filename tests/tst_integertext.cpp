/*
 * Runs a table of strings through TryStrToInt and StrToInt. An accepted row must give its value
 * from both functions. A refused row must make TryStrToInt return false and make StrToInt throw
 * EConvertError with a message quoting the text. The rows pin the accepted forms: leading spaces,
 * one sign, decimal or hex after $, x, X, 0x or 0X, and the 32-bit range, in which hex wraps as
 * two's complement.
 */
#include "storage/IntegerText.h"

#include <QTest>

class TestIntegerText : public QObject
{
    Q_OBJECT

private slots:
    void convert_data();
    void convert();
};

void TestIntegerText::convert_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint32>("value");

    const auto accepted = [](const char *name, const QString &text, qint32 value) {
        QTest::newRow(name) << text << true << value;
    };
    const auto refused = [](const char *name, const QString &text) {
        // Refused rows store 0 as their value, which is never compared.
        QTest::newRow(name) << text << false << 0;
    };

    accepted("zero", "0", 0);
    accepted("decimal", "42", 42);
    accepted("dollar hex", "$1E", 30);
    accepted("x hex lower", "x1e", 30);
    accepted("X hex", "X1E", 30);
    accepted("0X hex mixed digits", "0X1e", 30);
    accepted("0x hex", "0x1E", 30);
    accepted("plus", "+7", 7);
    accepted("minus zero", "-0", 0);
    accepted("leading space", " 12", 12);
    accepted("leading spaces and sign", "   -5", -5);
    // Leading zeros do not count against the length: twenty digits are accepted here, while the
    // twenty nines below are refused by value.
    accepted("leading zeros", "00000000002147483647", 2147483647);
    accepted("largest", "2147483647", 2147483647);
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int before the
    // minus is applied.
    accepted("smallest", "-2147483648", -2147483647 - 1);
    // Hex takes any 32-bit pattern as it stands: $FFFFFFFF is -1, and a minus before it negates
    // that to 1. 0x80000000 gives the smallest value, while decimal 2147483648 is refused.
    accepted("hex all ones is minus one", "$FFFFFFFF", -1);
    accepted("minus hex all ones", "-$FFFFFFFF", 1);
    accepted("hex sign bit", "0x80000000", -2147483647 - 1);
    accepted("minus hex", "-0x10", -16);
    accepted("hex leading zeros", "$000000001", 1);

    refused("empty", "");
    refused("spaces only", "   ");
    refused("trailing space", "12 ");
    refused("sign only", "-");
    refused("plus only", "+");
    refused("two signs", "+-5");
    refused("space after sign", "- 5");
    // Only spaces are skipped, and only before the number: a tab first or a space last is refused.
    refused("tab before", "\t12");
    refused("fraction", "4.5");
    refused("exponent", "1e3");
    refused("letters after", "12a");
    refused("word", "abc");
    refused("prefix only 0x", "0x");
    refused("prefix only dollar", "$");
    refused("prefix only x", "x");
    refused("bad hex digit", "0x1G");
    refused("sign after prefix", "$-1");
    // Without a prefix, E is not a digit.
    refused("hex for decimal", "1E");
    refused("just past largest", "2147483648");
    refused("plus past largest", "+2147483648");
    refused("just past smallest", "-2147483649");
    refused("hex past 32 bits", "$100000000");
    refused("long overflow", "99999999999999999999");
    // Full-width digits are refused: only ASCII digits count.
    refused("non-ASCII digits", QStringLiteral("１２"));
}

void TestIntegerText::convert()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint32, value);

    // Starts at a value no accepted row expects, so an accepted row cannot pass with the variable
    // left untouched.
    qint32 converted = 12345;
    QCOMPARE(TryStrToInt(text, converted), valid);
    if (valid) {
        QCOMPARE(converted, value);
        QCOMPARE(StrToInt(text), value);
        return;
    }
    try {
        StrToInt(text);
        QFAIL("no error raised");
    } catch (const EConvertError &error) {
        // The message puts two apostrophes on each side of the text.
        QCOMPARE(error.message(), QStringLiteral("''") + text + "'' is not a valid integer value");
    }
}

QTEST_APPLESS_MAIN(TestIntegerText)
#include "tst_integertext.moc"
