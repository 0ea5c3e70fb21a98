/*
 * Picks the audience window's rectangle on the host's screen. It first tries the largest 16:9 size
 * in the four strips of available room around the host's window, centred there. Failing that, it
 * takes the minimum size in the corner overlapping the host least.
 */
#include "AudiencePlace.h"

#include <QMargins>
#include <array>

namespace {

// The window manager's frame round the window, unknown until it is shown: room for a title
// bar and borders.
const QMargins frame(8, 32, 8, 8);

// Invalid rectangles count as zero, so the empty best starts every comparison at 0.
qint64 area(const QRect &rect)
{
    return rect.isValid() ? qint64(rect.width()) * rect.height() : 0;
}

} // namespace

QRect AudienceWindowBeside(const QRect &available, const QRect &host, QSize minimum)
{
    const std::array<QRect, 4> rooms{
        QRect(QPoint(host.right() + 1, available.top()), available.bottomRight()),
        QRect(available.topLeft(), QPoint(host.left() - 1, available.bottom())),
        QRect(QPoint(available.left(), host.bottom() + 1), available.bottomRight()),
        QRect(available.topLeft(), QPoint(available.right(), host.top() - 1)),
    };
    const QSize most = available.size() / 2;
    QRect best;
    for (const QRect &room : rooms) {
        const QRect inside = room.intersected(available).marginsRemoved(frame);
        if (!inside.isValid())
            continue;
        // In a 900x1000 room with most 960x540, the cap gives 900x540, and 16:9 within it is
        // 900x506.
        const QSize size = QSize(16, 9).scaled(inside.size().boundedTo(most), Qt::KeepAspectRatio);
        if (size.width() < minimum.width() || size.height() < minimum.height() ||
            area(QRect(QPoint(), size)) <= area(best))
            continue;
        best = QRect(QPoint(), size);
        best.moveCenter(inside.center());
    }
    if (best.isValid())
        return best;

    const QRect inside = available.marginsRemoved(frame);
    const std::array<QRect, 4> corners{
        QRect(inside.topLeft(), minimum),
        QRect(QPoint(inside.right() - minimum.width() + 1, inside.top()), minimum),
        QRect(QPoint(inside.left(), inside.bottom() - minimum.height() + 1), minimum),
        QRect(QPoint(inside.right() - minimum.width() + 1, inside.bottom() - minimum.height() + 1),
              minimum),
    };
    QRect least = corners[0];
    for (const QRect &corner : corners) {
        // Strict less keeps the earlier corner on ties, so top-left wins when all overlap alike.
        if (area(corner.marginsAdded(frame).intersected(host)) <
            area(least.marginsAdded(frame).intersected(host)))
            least = corner;
    }
    return least;
}
