// A network button's messages as the service reads them: whatever comes in, only a message of
// the protocol's form is taken, with values inside its bounds, and it reads the same when
// written out again.

#include "phones/ButtonProtocol.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <cstdlib>
#include <limits>

using ButtonProtocol::Request;

namespace {

// Prints the input on stderr and aborts; the fuzzer counts the abort as a crash and keeps that
// input.
[[noreturn]] void broken(const QString &text, const char *what)
{
    std::fprintf(stderr, "%s for \"%s\"\n", what, text.toUtf8().constData());
    std::abort();
}

// True when each character of text is a nonzero ASCII character listed in characters; an empty
// text passes. The zero check is needed because strchr also matches the terminating zero.
bool allOf(const QString &text, const char *characters)
{
    for (const QChar c : text) {
        if (c.unicode() == 0 || c.unicode() > 127 || !std::strchr(characters, char(c.unicode())))
            return false;
    }
    return true;
}

// The request as a button would have sent it.
QString written(const Request &request)
{
    QJsonObject object;
    // Teams and Join both use the "join" key and only Join adds "team", so the round trip below
    // holds only if Parse tells them apart by that key.
    switch (request.kind) {
    case Request::Kind::Teams:
        object = {{"join", request.code}};
        break;
    case Request::Kind::Join:
        object = {{"join", request.code}, {"team", request.team}};
        break;
    case Request::Kind::Resume:
        object = {{"resume", request.token}};
        break;
    case Request::Kind::Press:
        // The press is written as a JSON double, which holds every value from 0 to 2147483647
        // exactly.
        object = {{"press", double(request.press)}};
        break;
    // An empty object is written here, but the entry point returns before it reaches this case.
    case Request::Kind::Invalid:
        break;
    }
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Bytes that are not valid UTF-8 become replacement characters, so Parse gets every input as
    // some text.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const Request request = ButtonProtocol::Parse(text);
    switch (request.kind) {
    case Request::Kind::Invalid:
        return 0;
    case Request::Kind::Teams:
    case Request::Kind::Join:
        if (request.code.size() != 4 || !allOf(request.code, "0123456789"))
            broken(text, "a code that is not four digits");
        // A Teams request carries no team, so only Join is held to the range.
        if (request.kind == Request::Kind::Join && (request.team < 1 || request.team > 3))
            broken(text, "a team beyond 1 to 3");
        break;
    case Request::Kind::Resume:
        if (request.token.size() != 32 || !allOf(request.token, "0123456789abcdef"))
            broken(text, "a token that is not 32 hex digits");
        break;
    case Request::Kind::Press:
        if (request.press < 0 || request.press > std::numeric_limits<qint32>::max())
            broken(text, "a press number beyond 0 to 2147483647");
        break;
    }
    // The parsed request is written out and parsed again, and each field must come back the same.
    const Request again = ButtonProtocol::Parse(written(request));
    if (again.kind != request.kind || again.code != request.code || again.team != request.team ||
        again.token != request.token || again.press != request.press)
        broken(text, "read otherwise when written out again");
    return 0;
}
