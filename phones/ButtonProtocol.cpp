/*
 * Turns one button's text message into a Request, and builds each of the service's replies as a
 * compact JSON object. Parse accepts only the exact key sets of the four messages; isDigits and
 * wholeNumber check the values, and any mismatch leaves the kind Invalid. Building replies through
 * QJsonDocument escapes quotes and non-ASCII characters in team names.
 */
#include "ButtonProtocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstring>
#include <limits>

namespace ButtonProtocol {
namespace {

QString compact(const QJsonObject &object)
{
    // Compact output has no spaces or newlines, so each reply goes out as a single short line.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

bool isDigits(const QString &text, qsizetype length, const char *digits)
{
    // The character must be ASCII before the cast: U+0130 would otherwise become '0'. A zero is
    // refused because strchr also finds the string's terminating nul.
    return text.size() == length && std::all_of(text.cbegin(), text.cend(), [digits](QChar c) {
               return c.unicode() != 0 && c.unicode() < 128 &&
                      std::strchr(digits, char(c.unicode())) != nullptr;
           });
}

// A JSON number that is a whole number within [least, most]; JSON has no integers of its own.
bool wholeNumber(const QJsonValue &value, qint64 least, qint64 most, qint64 &number)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // The range is checked before the cast, so the cast never goes out of range; the round trip
    // rejects fractions, for example 2.5 becomes 2, and 2.0 is not 2.5.
    if (!(d >= double(least) && d <= double(most)) || d != double(qint64(d)))
        return false;
    number = qint64(d);
    return true;
}

} // namespace

Request Parse(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Valid JSON that is not an object, such as an array or a bare number, is also Invalid.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject object = document.object();
    Request request;
    qint64 number = 0;
    // With two keys, the second is never checked by name: {"join":"1234","x":1} finds no "team"
    // number and stays Invalid, although code has been filled in.
    if ((object.size() == 1 || object.size() == 2) && object.contains(QLatin1String("join"))) {
        const QString code = object.value(QLatin1String("join")).toString();
        if (!isDigits(code, 4, "0123456789"))
            return {};
        request.code = code;
        if (object.size() == 1) {
            request.kind = Request::Kind::Teams;
        } else if (wholeNumber(object.value(QLatin1String("team")), 1, 3, number)) {
            request.kind = Request::Kind::Join;
            request.team = int(number);
        }
    } else if (object.size() == 1 && object.contains(QLatin1String("resume"))) {
        // A value that is not a string becomes empty and fails the length check.
        const QString token = object.value(QLatin1String("resume")).toString();
        // Only lowercase hex is accepted, which is the form newToken produces.
        if (!isDigits(token, 32, "0123456789abcdef"))
            return {};
        request.kind = Request::Kind::Resume;
        request.token = token;
    } else if (object.size() == 1 && wholeNumber(object.value(QLatin1String("press")), 0,
                                                 std::numeric_limits<qint32>::max(), number)) {
        // The number is not interpreted here; it is only echoed back with the result.
        request.kind = Request::Kind::Press;
        request.press = number;
    }
    return request;
}

QString TeamList(const QStringList &names, const QStringList &colours)
{
    QJsonArray teams;
    // Pairs are taken only up to the shorter of the two lists.
    for (qsizetype i = 0; i < names.size() && i < colours.size(); ++i)
        teams.append(QJsonArray{names[i], colours[i]});
    return compact({{QStringLiteral("teams"), teams}});
}

QString Joined(int team, int phone, const QString &token, const QString &name,
               const QString &colour)
{
    return compact({{QStringLiteral("joined"), team},
                    {QStringLiteral("phone"), phone},
                    {QStringLiteral("token"), token},
                    {QStringLiteral("name"), name},
                    {QStringLiteral("color"), colour}});
}

QString State(TeamState state)
{
    // Any state other than the first three comes out as "answering".
    const char *text = state == TeamState::Open     ? "open"
                       : state == TeamState::Closed ? "closed"
                       : state == TeamState::Out    ? "out"
                                                    : "answering";
    return compact({{QStringLiteral("state"), QLatin1String(text)}});
}

QString PressResult(Result result, qint64 press)
{
    // Likewise, any result other than the first three comes out as "out".
    const char *text = result == Result::First    ? "first"
                       : result == Result::Late   ? "late"
                       : result == Result::Closed ? "closed"
                                                  : "out";
    return compact({{QStringLiteral("result"), QLatin1String(text)},
                    {QStringLiteral("press"), double(press)}});
}

QString TeamNamed(const QString &name, const QString &colour)
{
    return compact({{QStringLiteral("team"), name}, {QStringLiteral("color"), colour}});
}

QString Refusal(const char *reason)
{
    return compact({{QStringLiteral("error"), QLatin1String(reason)}});
}

} // namespace ButtonProtocol
