#include "ConsoleBanner.h"

#include <QFontMetrics>

namespace {

constexpr int bannerHeight = 16; // clear of the clock's digits below it

} // namespace

ConsoleBanner::ConsoleBanner(QWidget *window) : QLabel(window)
{
    setObjectName(QStringLiteral("ConsoleBanner"));
    // Its own sheet, over the application's style, which makes every label transparent.
    setStyleSheet(QStringLiteral("background: #c62828; color: white;"));
    QFont bold = window->font();
    bold.setBold(true);
    setFont(bold);
    setAlignment(Qt::AlignCenter);
    setGeometry(0, 0, window->width(), bannerHeight);
    hide();
}

void ConsoleBanner::setMissing(bool missing, const QString &port)
{
    if (!missing) {
        hide();
        return;
    }
    const QString text = QStringLiteral("Пульт не подключен (%1) — ожидание подключения");
    // A long device path is cut in the middle, so that the notice stays whole.
    const QFontMetrics metrics(font());
    const int room = width() - 8 - metrics.horizontalAdvance(text.arg(QString()));
    setText(text.arg(metrics.elidedText(port, Qt::ElideMiddle, qMax(room, 0))));
    show();
}
