#pragma once

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebSocket>
#include <QtCore/qtestsupport_core.h>
#include <csignal>
#include <memory>
#include <sys/prctl.h>
#include <unistd.h>

// Headless Chromium driven through the Chrome DevTools Protocol, for the phones' page as a
// player's browser runs it: QUORVEX_CHROMIUM names the browser, or else "chromium" on PATH.

// One DevTools endpoint, the browser's or a page's: commands answered by their number, and the
// events it sends, kept in order.
class DevTools
{
public:
    explicit DevTools(const QUrl &endpoint)
    {
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket,
                         [this](const QString &text) { received(text); });
        QObject::connect(&m_socket, &QWebSocket::disconnected, &m_socket,
                         [this] { m_closed = true; });
        m_socket.open(endpoint);
    }
    DevTools(const DevTools &) = delete;
    DevTools &operator=(const DevTools &) = delete;

    bool waitOpen()
    {
        return QTest::qWaitFor(
                   [this] {
                       return m_socket.state() == QAbstractSocket::ConnectedState || m_closed;
                   },
                   waitMs) &&
               !m_closed;
    }

    // The command's answer: {"result": ...} or {"error": ...}; empty when none came.
    QJsonObject call(const QString &method, const QJsonObject &params = {})
    {
        const int id = m_nextId++;
        m_socket.sendTextMessage(QString::fromUtf8(
            QJsonDocument(QJsonObject{{"id", id}, {"method", method}, {"params", params}})
                .toJson(QJsonDocument::Compact)));
        const bool answered =
            QTest::qWaitFor([&] { return m_answers.contains(id) || m_closed; }, waitMs);
        const QJsonObject answer = answered ? m_answers.take(id) : QJsonObject();
        if (!answer.contains("result"))
            qWarning("DevTools %s: %s", qPrintable(method),
                     answer.isEmpty()
                         ? "no answer"
                         : QJsonDocument(answer).toJson(QJsonDocument::Compact).data());
        return answer;
    }
    // The command's result; empty when it failed.
    QJsonObject result(const QString &method, const QJsonObject &params = {})
    {
        return call(method, params).value("result").toObject();
    }
    bool succeeds(const QString &method, const QJsonObject &params = {})
    {
        return call(method, params).contains("result");
    }

    // The parameters of every event named method received so far.
    QList<QJsonObject> events(const QString &method) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &event : m_events) {
            if (event.value("method").toString() == method)
                found.append(event.value("params").toObject());
        }
        return found;
    }

    // Long enough for a busy machine; a test fails at once when the wait runs out.
    static constexpr int waitMs = 60'000;

private:
    void received(const QString &text)
    {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        if (message.contains("id"))
            m_answers.insert(message.value("id").toInt(), message);
        else
            m_events.append(message);
    }

    QWebSocket m_socket;
    bool m_closed = false;
    int m_nextId = 1;
    QHash<int, QJsonObject> m_answers;
    QList<QJsonObject> m_events;
};

// A page of the browser in a browser context of its own, which goes with it.
class BrowserPage : public DevTools
{
public:
    BrowserPage(const QUrl &endpoint, DevTools &browser, QString context)
        : DevTools(endpoint), m_browser(browser), m_context(std::move(context))
    {
    }
    // Its connections closed, so that it knocks on no later test's service.
    ~BrowserPage()
    {
        m_browser.call("Target.disposeBrowserContext", {{"browserContextId", m_context}});
    }

    // Goes to url, or loads the page again, and waits for the load to end.
    bool load(const QString &url) { return loaded("Page.navigate", {{"url", url}}); }
    bool reload() { return loaded("Page.reload"); }

    // The value of a script run in the page, promises awaited; undefined when it fails.
    QJsonValue evaluate(const QString &expression)
    {
        const QJsonObject done =
            result("Runtime.evaluate",
                   {{"expression", expression}, {"awaitPromise", true}, {"returnByValue", true}});
        if (done.isEmpty() || done.contains("exceptionDetails"))
            return QJsonValue::Undefined;
        return done.value("result").toObject().value("value");
    }
    // The text of the element selector finds; "<none>" when there is none.
    QString text(const QString &selector)
    {
        return evaluate(QStringLiteral("document.querySelector(%1)?.textContent ?? '<none>'")
                            .arg(literal(selector)))
            .toString();
    }
    // Whether the element selector finds takes room on the page.
    bool visible(const QString &selector)
    {
        return evaluate(QStringLiteral("!!document.querySelector(%1)?.getClientRects().length")
                            .arg(literal(selector)))
            .toBool();
    }

    // A finger on the middle of the element selector finds, lifted at once: the page sees its
    // pointerdown, then its click.
    bool tap(const QString &selector)
    {
        const QJsonArray middle =
            evaluate(QStringLiteral("(() => { const r = document.querySelector(%1)"
                                    "?.getBoundingClientRect(); return r && r.width && "
                                    "[r.x + r.width / 2, r.y + r.height / 2]; })()")
                         .arg(literal(selector)))
                .toArray();
        if (middle.size() != 2)
            return false;
        const QJsonObject finger{{"x", middle[0]}, {"y", middle[1]}};
        return succeeds("Input.dispatchTouchEvent",
                        {{"type", "touchStart"}, {"touchPoints", QJsonArray{finger}}}) &&
               succeeds("Input.dispatchTouchEvent",
                        {{"type", "touchEnd"}, {"touchPoints", QJsonArray()}});
    }
    // Text typed into the field with the focus.
    bool type(const QString &text) { return succeeds("Input.insertText", {{"text", text}}); }

    // What the page's screen shows, as PNG; empty when it cannot be had.
    QByteArray screenshot()
    {
        return QByteArray::fromBase64(result("Page.captureScreenshot", {{"format", "png"}})
                                          .value("data")
                                          .toString()
                                          .toLatin1());
    }

private:
    DevTools &m_browser;
    QString m_context;

    static QString literal(const QString &text)
    {
        return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
            .mid(1)
            .chopped(1);
    }

    bool loaded(const QString &method, const QJsonObject &params = {})
    {
        const qsizetype before = events("Page.loadEventFired").size();
        const QJsonObject answer = call(method, params);
        if (!answer.contains("result") || answer.value("result").toObject().contains("errorText"))
            return false;
        return QTest::qWaitFor([&] { return events("Page.loadEventFired").size() > before; },
                               waitMs);
    }
};

// Chromium of its own, headless, with a fresh profile in a scratch folder; closed with it.
class Browser
{
public:
    Browser()
    {
        QString program = qEnvironmentVariable("QUORVEX_CHROMIUM");
        if (program.isEmpty())
            program = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (program.isEmpty()) {
            m_failure =
                QStringLiteral("no Chromium: neither QUORVEX_CHROMIUM nor chromium on PATH");
            return;
        }
        const QString profile = m_dir.filePath(QStringLiteral("profile"));
        QStringList arguments{"--headless",
                              "--disable-gpu",
                              "--disable-quic",
                              "--no-first-run",
                              "--disable-background-networking",
                              "--disable-component-update",
                              "--disable-sync",
                              "--remote-debugging-port=0",
                              "--user-data-dir=" + profile};
        // Chromium's sandbox will not run as root; a user's browser has it.
        if (geteuid() == 0)
            arguments << "--no-sandbox";
        // Gone with the test, should it end without closing the browser (a crash, a time-out).
        m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("chromium.log")));
        m_process.start(program, arguments);
        if (!m_process.waitForStarted(waitMs)) {
            m_failure = program + QStringLiteral(" does not start: ") + m_process.errorString();
            return;
        }
        // Chromium writes the port it took and the browser's path once it listens.
        QStringList active;
        auto listening = [&] {
            QFile file(profile + QStringLiteral("/DevToolsActivePort"));
            if (file.open(QIODevice::ReadOnly))
                active = QString::fromUtf8(file.readAll()).split(u'\n');
            return active.size() >= 2 && active[1].startsWith("/devtools/browser/");
        };
        if (!QTest::qWaitFor(
                [&] { return listening() || m_process.state() == QProcess::NotRunning; }, waitMs) ||
            !listening()) {
            m_failure = program +
                        (m_process.state() == QProcess::NotRunning
                             ? QStringLiteral(" ended (exit status %1): ").arg(m_process.exitCode())
                             : QStringLiteral(" does not open DevTools: ")) +
                        log();
            return;
        }
        m_port = active[0].toUShort();
        m_devTools = std::make_unique<DevTools>(endpoint(active[1]));
        if (!m_devTools->waitOpen())
            m_failure = program + QStringLiteral(" does not answer on DevTools: ") + log();
    }
    ~Browser()
    {
        if (m_devTools)
            m_devTools->call(QStringLiteral("Browser.close"));
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(waitMs)) {
            m_process.kill();
            m_process.waitForFinished(waitMs);
        }
    }
    Browser(const Browser &) = delete;
    Browser &operator=(const Browser &) = delete;

    // Why Chromium is not at hand; empty when it is.
    const QString &failure() const { return m_failure; }

    // url in a new page as on a phone of its own: a browser context of its own (its own storage
    // and connections), a phone's screen of 390x844 points at two pixels a point with touch,
    // and the page's requests and WebSockets watched from the first. Null when it cannot open.
    std::unique_ptr<BrowserPage> open(const QString &url)
    {
        if (!m_failure.isEmpty())
            return nullptr;
        const QString context =
            m_devTools->result("Target.createBrowserContext").value("browserContextId").toString();
        const QString target = m_devTools
                                   ->result("Target.createTarget",
                                            {{"url", "about:blank"}, {"browserContextId", context}})
                                   .value("targetId")
                                   .toString();
        if (context.isEmpty() || target.isEmpty())
            return nullptr;
        auto page = std::make_unique<BrowserPage>(endpoint("/devtools/page/" + target), *m_devTools,
                                                  context);
        if (!page->waitOpen() || !page->succeeds("Page.enable") ||
            !page->succeeds("Network.enable") ||
            !page->succeeds(
                "Emulation.setDeviceMetricsOverride",
                {{"width", 390}, {"height", 844}, {"deviceScaleFactor", 2}, {"mobile", true}}) ||
            !page->succeeds("Emulation.setTouchEmulationEnabled",
                            {{"enabled", true}, {"maxTouchPoints", 5}}) ||
            !page->load(url))
            return nullptr;
        return page;
    }

private:
    static constexpr int waitMs = DevTools::waitMs;

    QUrl endpoint(const QString &path) const
    {
        return QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(m_port).arg(path));
    }
    // The end of what Chromium said, for a failure's reason.
    QString log() const
    {
        QFile file(m_dir.filePath(QStringLiteral("chromium.log")));
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromLocal8Bit(file.readAll().right(2000)).trimmed()
                   : QStringLiteral("no log");
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    std::unique_ptr<DevTools> m_devTools;
    QString m_failure;
};
