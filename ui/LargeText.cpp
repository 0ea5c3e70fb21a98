#include "LargeText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

namespace {

// The pictures of a few thousand characters at most: a screen's sizes and colours change
// rarely, and then the pictures are made afresh.
constexpr qsizetype mostCharacters = 2000;

// The characters as the reader sees them: a letter with its combining marks, a character
// outside the basic plane with both its halves, an emoji sequence whole.
QStringList clustersOf(const QString &text)
{
    QStringList clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype start = 0, end = finder.toNextBoundary(); end > start;
         start = end, end = finder.toNextBoundary())
        clusters << text.mid(start, end - start);
    return clusters;
}

} // namespace

void LargeText::draw(QPainter &painter, const QRectF &box, const QFont &font, const QColor &colour,
                     const QString &text)
{
    const QStringList clusters = clustersOf(text);
    qreal width = 0;
    for (const QString &cluster : clusters)
        width += character(font, colour, cluster).advance;
    const QFontMetricsF metrics(font);
    QPointF pen(box.center().x() - width / 2,
                box.center().y() + (metrics.ascent() - metrics.descent()) / 2);
    for (const QString &cluster : clusters) {
        const Character &drawn = character(font, colour, cluster);
        painter.drawImage(pen + drawn.offset, drawn.image);
        pen.rx() += drawn.advance;
    }
}

const LargeText::Character &LargeText::character(const QFont &font, const QColor &colour,
                                                 const QString &cluster)
{
    const QString key = QStringLiteral("%1 %2 %3 %4")
                            .arg(font.key())
                            .arg(font.pixelSize())
                            .arg(colour.rgba())
                            .arg(cluster);
    const auto found = m_characters.constFind(key);
    if (found != m_characters.constEnd())
        return *found;
    if (m_characters.size() >= mostCharacters)
        m_characters.clear();

    const QFontMetricsF metrics(font);
    const QRect bounds = metrics.boundingRect(cluster).toAlignedRect().adjusted(-2, -2, 2, 2);
    Character drawn;
    drawn.advance = metrics.horizontalAdvance(cluster);
    drawn.offset = bounds.topLeft();
    drawn.image =
        QImage(bounds.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    drawn.image.fill(Qt::transparent);
    QPainter painter(&drawn.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(-QPointF(bounds.topLeft()), cluster);
    painter.end();
    return *m_characters.insert(key, drawn);
}
