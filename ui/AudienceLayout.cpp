/*
 * Turns a window size into rectangles for the game, standings and invitation screens. Fixed
 * positions in a 16-by-9 unit grid are scaled and centred by Frame, and type is fitted to a box by
 * pixel size.
 */
#include "AudienceLayout.h"

#include <QFontMetricsF>

namespace {

// Boxes measured in units of the 16:9 frame, a unit being a sixteenth of its width.
class Frame
{
public:
    explicit Frame(QSize size)
        : m_unit(qMin(size.width() / 16.0, size.height() / 9.0)),
          m_origin((size.width() - 16 * m_unit) / 2, (size.height() - 9 * m_unit) / 2)
    {
    }
    QRectF operator()(qreal x, qreal y, qreal w, qreal h) const
    {
        return QRectF(m_origin + QPointF(x, y) * m_unit, QSizeF(w, h) * m_unit);
    }

private:
    qreal m_unit;
    QPointF m_origin;
};

} // namespace

AudienceLayout LayoutAudience(QSize size)
{
    const Frame box(size);

    AudienceLayout layout;
    layout.clock = box(0.5, 0.3, 9.5, 3.2);
    layout.valueCaption = box(10.5, 0.4, 5, 0.8);
    layout.value = box(10.5, 1.2, 5, 2.3);
    layout.pressed = box(0.5, 3.7, 15, 1.6);
    layout.answerClock = box(12.7, 3.7, 2.8, 1.6);
    layout.followers = box(0.5, 5.4, 15, 0.7);
    constexpr qreal tileWidth = 4.9;
    for (size_t i = 0; i < layout.tiles.size(); ++i) {
        // Three tiles 4.9 wide with 0.15 between end at 0.5 + 3*4.9 + 2*0.15 = 15.5, the right
        // edge of the bands above.
        const qreal x = 0.5 + qreal(i) * (tileWidth + 0.15);
        layout.tiles[i] = {box(x, 6.3, tileWidth, 2.4), box(x + 0.2, 6.4, tileWidth - 0.4, 0.6),
                           box(x + 0.2, 7.0, tileWidth - 0.4, 1.1),
                           box(x + 0.2, 8.15, tileWidth - 0.4, 0.45)};
    }
    return layout;
}

StandingsLayout LayoutStandings(QSize size)
{
    const Frame box(size);
    StandingsLayout layout;
    layout.title = box(0.5, 0.3, 15, 1.3);
    for (size_t i = 0; i < layout.rows.size(); ++i) {
        // The third row ends at 1.9 + 2*2.35 + 2.1 = 8.7, inside the frame's 9 units.
        const qreal y = 1.9 + qreal(i) * 2.35;
        layout.rows[i] = {box(0.5, y, 2.0, 2.1), box(2.7, y, 12.8, 2.1),
                          box(3.1, y + 0.3, 8.6, 1.5), box(11.9, y + 0.3, 3.4, 1.5)};
    }
    return layout;
}

JoinLayout LayoutJoin(QSize size)
{
    const Frame box(size);
    // Brace-initialised in the order of JoinLayout's fields, so this order must follow theirs.
    return {box(0.5, 0.3, 15, 1.1),  box(0.5, 1.7, 6.8, 6.8), box(7.9, 1.9, 7.6, 0.7),
            box(7.9, 2.6, 7.6, 1.1), box(7.9, 4.4, 7.6, 0.7), box(7.9, 5.1, 7.6, 3.0)};
}

QFont FittedFont(QFont font, const QString &text, const QRectF &box)
{
    int pixels = qMax(1, int(box.height() * 0.8));
    font.setPixelSize(pixels);
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    if (width > box.width()) {
        // Type scales with its size; one step of correction covers hinting.
        pixels = qMax(1, int(pixels * box.width() / width));
        font.setPixelSize(pixels);
        while (pixels > 1 && QFontMetricsF(font).horizontalAdvance(text) > box.width())
            font.setPixelSize(--pixels);
    }
    return font;
}
