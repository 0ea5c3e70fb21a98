/*
 * Compares LargeText::draw with QPainter::drawText for the same text, font and box on black
 * images, by measuring where the white ink lands and how much of it there is. The rows include a
 * stress mark that combines with the letter before it and characters outside the basic plane,
 * which QString holds as surrogate pairs. UseEmbeddedFonts runs once before any row.
 */
#include "ui/Fonts.h"
#include "ui/LargeText.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

// The audience screen's large type against Qt's own drawing of the same text: a character
// outside the basic plane or one with a combining mark is drawn whole, where it belongs.

namespace {

// Wide enough for one line of bold text 120 pixels high.
constexpr QSize canvas(1200, 300);

QImage blank()
{
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    // A black ground, so any pixel whose gray value is above 100 counts as ink.
    image.fill(Qt::black);
    return image;
}

// Where the ink is, and how many pixels have it.
struct Ink
{
    QRect bounds;
    int pixels = 0;
};

// Scans every pixel; each inked pixel is joined to the bounds as a 1x1 rectangle, so an image
// without ink gives empty bounds and zero pixels.
Ink inkOf(const QImage &image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) <= 100)
                continue;
            ++ink.pixels;
            ink.bounds |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

} // namespace

class TestLargeText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void clustersDrawnWhole_data();
    void clustersDrawnWhole();
};

void TestLargeText::initTestCase()
{
    UseEmbeddedFonts();
}

void TestLargeText::clustersDrawnWhole_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << QStringLiteral("Совы");
    QTest::newRow("stress mark") << QStringLiteral("Ёжи\u0301ки");
    QTest::newRow("stress mark on a capital") << QStringLiteral("ЁЖА\u0301");
    QTest::newRow("outside the basic plane") << QStringLiteral("Совы \U0001D54F\U0001D54F");
}

void TestLargeText::clustersDrawnWhole()
{
    QFETCH(QString, text);

    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(120);
    const QRectF box(QPointF(0, 0), canvas);

    QImage drawn = blank();
    {
        // Each painter ends with its scope, before its image is read.
        QPainter painter(&drawn);
        LargeText large;
        large.draw(painter, box, font, Qt::white, text);
    }
    QImage expected = blank();
    {
        QPainter painter(&expected);
        // The reference is antialiased; the threshold of 100 leaves out the faint edge pixels on
        // both sides.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, text);
    }

    const Ink got = inkOf(drawn);
    const Ink want = inkOf(expected);
    // Makes sure the reference drew something, so two blank images cannot pass as equal.
    QVERIFY(want.pixels > 0);
    // The pen's vertical place differs by design; the height of the ink may not.
    const auto near = [](int a, int b) { return qAbs(a - b) <= 3; };
    // Left, right and height must agree within 3 pixels; the top is not compared.
    QVERIFY2(near(got.bounds.left(), want.bounds.left()) &&
                 near(got.bounds.right(), want.bounds.right()) &&
                 near(got.bounds.height(), want.bounds.height()),
             qPrintable(QStringLiteral("ink at %1,%2 %3x%4, expected at %5,%6 %7x%8")
                            .arg(got.bounds.x())
                            .arg(got.bounds.y())
                            .arg(got.bounds.width())
                            .arg(got.bounds.height())
                            .arg(want.bounds.x())
                            .arg(want.bounds.y())
                            .arg(want.bounds.width())
                            .arg(want.bounds.height())));
    // The ink counts may differ by a twentieth: a reference of 20000 pixels allows 1000 either
    // way.
    QVERIFY2(qAbs(got.pixels - want.pixels) <= want.pixels / 20,
             qPrintable(
                 QStringLiteral("%1 inked pixels, expected %2").arg(got.pixels).arg(want.pixels)));
}

QTEST_MAIN(TestLargeText)
#include "tst_largetext.moc"
