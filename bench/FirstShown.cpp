#include "FirstShown.h"

#include "Clock.h"
#include "ProbeApplication.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <memory>

void reportFirstShown(ProbeApplication &app)
{
    auto painted = std::make_shared<bool>(false);
    auto reported = std::make_shared<bool>(false);
    // A window is painted from its top-level widget down, all inside the delivery of one
    // event to its platform window; that delivery's end is the moment the picture is done.
    app.before = [painted](QObject *receiver, QEvent *event) {
        if (event->type() == QEvent::Paint && receiver->isWidgetType() &&
            static_cast<QWidget *>(receiver)->isWindow())
            *painted = true;
    };
    app.after = [painted, reported](const QObject *receiver, QEvent::Type) {
        if (!*painted || *reported)
            return;
        const QWindowList windows = QGuiApplication::topLevelWindows();
        if (std::none_of(windows.begin(), windows.end(),
                         [receiver](const QWindow *window) { return window == receiver; }))
            return;
        *reported = true;
        std::printf("shown %lld\n", static_cast<long long>(monotonicNs()));
        std::fflush(stdout);
        QTimer::singleShot(500, qApp, &QCoreApplication::quit);
    };
}
