#include "LargeText.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// The pictures of a few thousand characters at most: a screen's sizes and colours change
// rarely, and then the pictures are made afresh.
constexpr qsizetype mostCharacters = 2000;

} // namespace

void LargeText::draw(QPainter &painter, const QRectF &box, const QFont &font, const QColor &colour,
                     const QString &text)
{
    qreal width = 0;
    for (const QChar c : text)
        width += character(font, colour, c).advance;
    const QFontMetricsF metrics(font);
    QPointF pen(box.center().x() - width / 2,
                box.center().y() + (metrics.ascent() - metrics.descent()) / 2);
    for (const QChar c : text) {
        const Character &drawn = character(font, colour, c);
        painter.drawImage(pen + drawn.offset, drawn.image);
        pen.rx() += drawn.advance;
    }
}

const LargeText::Character &LargeText::character(const QFont &font, const QColor &colour, QChar c)
{
    const QString key = QStringLiteral("%1 %2 %3 %4")
                            .arg(font.key())
                            .arg(font.pixelSize())
                            .arg(colour.rgba())
                            .arg(c.unicode());
    const auto found = m_characters.constFind(key);
    if (found != m_characters.constEnd())
        return *found;
    if (m_characters.size() >= mostCharacters)
        m_characters.clear();

    const QFontMetricsF metrics(font);
    const QRect bounds = metrics.boundingRect(c).toAlignedRect().adjusted(-2, -2, 2, 2);
    Character drawn;
    drawn.advance = metrics.horizontalAdvance(c);
    drawn.offset = bounds.topLeft();
    drawn.image =
        QImage(bounds.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    drawn.image.fill(Qt::transparent);
    QPainter painter(&drawn.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(-QPointF(bounds.topLeft()), QString(c));
    painter.end();
    return *m_characters.insert(key, drawn);
}
