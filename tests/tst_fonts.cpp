#include "shell/Startup.h"
#include "testsupport/PtyPair.h"
#include "ui/Main.h"
#include "ui/QweshF.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QRawFont>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// The windows with no system fonts at all: whatever they draw comes from the program itself.
class TestFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void onlyTheProgramsOwnFaces();
    void audienceFace();
    void tightControlsFitTheirBoxes_data();
    void tightControlsFitTheirBoxes();
    void serifFaces_data();
    void serifFaces();
    void facesAsSeen_data();
    void facesAsSeen();

private:
    QWidget *control(const QString &name) const;

    PtyPair m_pty;
    QTemporaryDir m_dir;
    GameState m_state;
    std::unique_ptr<TForm1> m_form;
};

namespace {

// The width of the text as drawn in the font: from the first to the last pixel column at
// least half covered, the faint edges of smoothing left out.
int inkWidth(const QFont &font, const QString &text)
{
    const QSize canvas(8 * QFontMetrics(font).horizontalAdvance(text), 4 * font.pixelSize());
    QImage image(canvas, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop, text);
    painter.end();
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return last - first + 1;
}

// The ink of the text drawn at `pixelSize`: the darkness of every pixel, summed.
qint64 ink(const std::function<void(QPainter &)> &draw, int pixelSize)
{
    QImage image(40 * pixelSize, 3 * pixelSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    draw(painter);
    painter.end();
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            sum += 255 - qGray(image.pixel(x, y));
    }
    return sum;
}

qint64 inkInFont(const QFont &font, const QString &text)
{
    return ink(
        [&](QPainter &painter) {
            painter.setFont(font);
            painter.drawText(QPointF(font.pixelSize(), 2 * font.pixelSize()), text);
        },
        font.pixelSize());
}

// The text drawn straight from an embedded font file, with no font matching in between.
qint64 inkInFile(const QString &file, int pixelSize, const QString &text)
{
    const QRawFont raw(file, pixelSize, QFont::PreferVerticalHinting);
    QGlyphRun run;
    run.setRawFont(raw);
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    QPointF at(pixelSize, 2 * pixelSize);
    for (const QPointF &advance : advances) {
        positions.append(at);
        at += advance;
    }
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    return ink([&](QPainter &painter) { painter.drawGlyphRun(QPointF(), run); }, pixelSize);
}

bool coversText(const QFont &font, const QString &text)
{
    const QRawFont raw = QRawFont::fromFont(font);
    return std::all_of(text.begin(), text.end(), [&](QChar c) { return raw.supportsCharacter(c); });
}

} // namespace

void TestFonts::initTestCase()
{
    const QString settings = m_dir.filePath(QStringLiteral("Quorvex.ini"));
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[setting]\ncom=" + m_pty.slavePath().toUtf8() + "\n");
    file.close();
    m_form = StartUp(m_state, settings);
}

void TestFonts::cleanupTestCase()
{
    m_form.reset();
}

QWidget *TestFonts::control(const QString &name) const
{
    auto *dialog = m_form->findChild<TForm2 *>();
    if (name.startsWith(QStringLiteral("Form2.")))
        return dialog->findChild<QWidget *>(name.mid(6));
    return m_form->findChild<QWidget *>(name);
}

// Fontconfig's generic names stay; no face of the system's is there to fall back on.
void TestFonts::onlyTheProgramsOwnFaces()
{
    QStringList families = QFontDatabase::families();
    families.removeOne(QStringLiteral("Sans Serif"));
    families.removeOne(QStringLiteral("Serif"));
    families.removeOne(QStringLiteral("Monospace"));
    QCOMPARE(families, (QStringList{"Liberation Sans", "Liberation Serif", "Tahoma"}));
}

// The audience screen's bold Arial, with every text it may show.
void TestFonts::audienceFace()
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    QCOMPARE(QFontInfo(font).family(), "Liberation Sans");
    QVERIFY(QRawFont::fromFont(font).weight() >= QFont::Bold);
    QVERIFY(coversText(font, QStringLiteral("Команда 1 Ёжики цена вопроса кнопка работает "
                                            "+0,038 с 0123456789")));
}

// The designed boxes of the controls whose text fills them nearly to the edge.
void TestFonts::tightControlsFitTheirBoxes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::newRow("Выкл.") << "RadioButton2" << QSize(57, 17) << 11 << false;
    QTest::newRow("COM порт") << "Label1" << QSize(50, 13) << 11 << false;
    QTest::newRow("Время (с)") << "Label2" << QSize(46, 13) << 11 << false;
    QTest::newRow("Ответ верен?") << "Form2.Label1" << QSize(145, 25) << 21 << true;
}

void TestFonts::tightControlsFitTheirBoxes()
{
    QFETCH(QString, name);
    QFETCH(QSize, box);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);

    QWidget *widget = control(name);
    QVERIFY(widget);
    const QString text = QTest::currentDataTag();
    const QFont font = widget->font();
    const QFontInfo face(font);
    QCOMPARE(face.family(), "Tahoma");
    QCOMPARE(face.pixelSize(), pixelSize);
    QCOMPARE(face.bold(), bold);
    // Asked bold where designed; facesAsSeen checks the strokes as drawn.
    QCOMPARE(QRawFont::fromFont(font).weight() >= QFont::Bold, bold);
    QVERIFY(coversText(font, text));

    int width = inkWidth(font, text);
    if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
        width += radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio) +
                 radio->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio);
    }
    const int height = QFontMetrics(font).height();
    QVERIFY2(width <= box.width() && height <= box.height(),
             qPrintable(QStringLiteral("%1 x %2 px").arg(width).arg(height)));
    QVERIFY(widget->grab().size().isValid());
}

void TestFonts::serifFaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::newRow("clock") << "Label6"
                           << "60 c" << false;
    QTest::newRow("score line") << "Label7"
                                << "Счет команды 1: 10" << true;
    QTest::newRow("dialog's team") << "Form2.Label2"
                                   << "Нажата кнопка 1" << true;
}

void TestFonts::serifFaces()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, bold);

    const QFont font = control(name)->font();
    QCOMPARE(font.family(), "Times New Roman");
    QCOMPARE(QFontInfo(font).family(), "Liberation Serif");
    QCOMPARE(QRawFont::fromFont(font).weight() >= QFont::Bold, bold);
    QVERIFY(coversText(font, text));
}

// What a person sees of every designed font: the face actually used, and its strokes. The ink
// of the text is compared with the same text drawn straight from the embedded files, so a face
// that is bold in name only, or a fallback face, fails. Wine's Tahoma has no bold face of its
// own (its tahomabd.ttf has the regular outlines at bold widths): the bold is drawn by
// thickening the regular one, and must show clearly more ink than the regular.
void TestFonts::facesAsSeen_data()
{
    QTest::addColumn<QString>("name"); // empty for the audience screen's face
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("regularFile");
    QTest::addColumn<QString>("boldFile"); // empty where none is embedded
    const QString tahoma = QStringLiteral(":/fonts/tahoma.ttf");
    const QString serif = QStringLiteral(":/fonts/LiberationSerif-Regular.ttf");
    const QString serifBold = QStringLiteral(":/fonts/LiberationSerif-Bold.ttf");
    QTest::newRow("COM порт") << "Label1"
                              << "COM порт"
                              << "Tahoma" << false << tahoma << QString();
    QTest::newRow("Выкл.") << "RadioButton2"
                           << "Выкл."
                           << "Tahoma" << false << tahoma << QString();
    QTest::newRow("clock") << "Label6"
                           << "60 c"
                           << "Liberation Serif" << false << serif << serifBold;
    QTest::newRow("score line") << "Label7"
                                << "Счет команды 1: 10"
                                << "Liberation Serif" << true << serif << serifBold;
    QTest::newRow("Ответ верен?") << "Form2.Label1"
                                  << "Ответ верен?"
                                  << "Tahoma" << true << tahoma << QString();
    QTest::newRow("dialog's team") << "Form2.Label2"
                                   << "Нажата кнопка 1"
                                   << "Liberation Serif" << true << serif << serifBold;
    // The audience screen's regular face is not embedded: Liberation Sans Bold alone.
    QTest::newRow("audience screen") << QString() << "Команда 1 Ёжики +0,038 с"
                                     << "Liberation Sans" << true << QString()
                                     << QStringLiteral(":/fonts/LiberationSans-Bold.ttf");
}

void TestFonts::facesAsSeen()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(QString, regularFile);
    QFETCH(QString, boldFile);

    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(48);
    if (!name.isEmpty()) {
        QWidget *widget = control(name);
        QVERIFY(widget);
        font = widget->font();
    }
    const QFontInfo face(font);
    QCOMPARE(face.family(), family);
    QCOMPARE(face.weight() >= QFont::Bold, bold);
    QVERIFY(coversText(font, text));

    const int size = face.pixelSize();
    const double seen = double(inkInFont(font, text));
    if (!regularFile.isEmpty()) {
        const double regular = double(inkInFile(regularFile, size, text));
        QVERIFY(regular > 0);
        const QString ratio = QStringLiteral("%1 times the regular face's ink").arg(seen / regular);
        if (bold)
            QVERIFY2(seen >= 1.25 * regular, qPrintable(ratio));
        else
            QVERIFY2(std::abs(seen / regular - 1) <= 0.1, qPrintable(ratio));
    }
    if (bold && !boldFile.isEmpty()) {
        const double expected = double(inkInFile(boldFile, size, text));
        QVERIFY2(std::abs(seen / expected - 1) <= 0.1,
                 qPrintable(QStringLiteral("%1 times the bold face's ink").arg(seen / expected)));
    }
}

int main(int argc, char *argv[])
{
    // An empty fontconfig configuration, read when the application object is made: no font
    // folders, no aliases, no hinting settings.
    QTemporaryDir config;
    QFile file(config.filePath(QStringLiteral("fonts.conf")));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        "<fontconfig></fontconfig>\n");
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(file.fileName()));

    QApplication app(argc, argv);
    TestFonts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fonts.moc"
