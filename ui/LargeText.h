#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointF>

class QPainter;
class QRectF;

// Large type drawn from pictures of its characters, each made once for its size and colour. A
// character is what the reader sees as one: a letter with its combining marks, an emoji whole.
// Qt draws characters over 64 px as outlines at every repaint, several milliseconds for a
// line on a 4K screen, in which a press would wait for the program; a picture takes a
// fraction of that. Pairs of characters are not kerned.
class LargeText
{
public:
    // Draws text centred in box in font and colour.
    void draw(QPainter &painter, const QRectF &box, const QFont &font, const QColor &colour,
              const QString &text);

private:
    struct Character
    {
        QImage image;
        QPointF offset; // of the picture from the pen's position on the baseline
        qreal advance = 0;
    };
    const Character &character(const QFont &font, const QColor &colour, const QString &cluster);

    QHash<QString, Character> m_characters;
};
