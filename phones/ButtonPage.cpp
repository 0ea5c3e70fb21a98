/*
 * Serves the three page files from Qt resources for GET requests, each with headers that keep it
 * to its own origin and forbid caching. handleRequest returns false for anything it does not
 * serve, which leaves the request to missingHandler's 404. A WebSocket upgrade is claimed only on
 * buttonsPath.
 */
#include "ButtonPage.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>

namespace {

struct PageFile
{
    const char *path;
    const char *resource;
    const char *type;
};

// Everything the page is made of.
constexpr PageFile pageFiles[] = {
    {"/", ":/phones/page/index.html", "text/html; charset=utf-8"},
    {"/page.js", ":/phones/page/page.js", "text/javascript; charset=utf-8"},
    {"/page.css", ":/phones/page/page.css", "text/css; charset=utf-8"},
};

bool isUpgrade(const QHttpServerRequest &request)
{
    // Header values may differ in case, so "WebSocket" and "websocket" both match.
    return request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
}

} // namespace

ButtonPage::ButtonPage(QObject *parent) : QAbstractHttpServer(parent) {}

bool ButtonPage::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString path = request.url().path();
    // Checked before the method, since an upgrade request is itself a GET and must never be
    // matched against the page files.
    if (isUpgrade(request))
        return path == QLatin1String(buttonsPath);
    if (request.method() != QHttpServerRequest::Method::Get)
        return false;
    // url().path() leaves out the query, so "/page.js?v=2" still matches "/page.js".
    for (const PageFile &file : pageFiles) {
        if (path != QLatin1String(file.path))
            continue;
        QFile resource(QLatin1String(file.resource));
        // A resource that cannot be opened is answered by the 404, like an unknown path.
        if (!resource.open(QIODevice::ReadOnly))
            return false;
        // The page's own script and style only, nothing from elsewhere, and no framing by
        // another site; never kept, so a new program's page is never mixed with an old one.
        makeResponder(request, socket)
            .write(resource.readAll(), {{"Content-Type", file.type},
                                        {"Content-Security-Policy",
                                         "default-src 'none'; script-src 'self'; style-src 'self'; "
                                         "connect-src 'self' ws:; img-src 'self'; base-uri 'none'; "
                                         "form-action 'none'; frame-ancestors 'none'"},
                                        {"X-Content-Type-Options", "nosniff"},
                                        {"Referrer-Policy", "no-referrer"},
                                        {"Cache-Control", "no-store"}});
        return true;
    }
    // Returning false here is what sends the request on to missingHandler.
    return false;
}

void ButtonPage::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
