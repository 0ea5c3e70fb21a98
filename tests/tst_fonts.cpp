#include "shell/Startup.h"
#include "testsupport/PtyPair.h"
#include "ui/Main.h"
#include "ui/QweshF.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QRawFont>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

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
    // The face itself is bold where asked, not the regular one thickened.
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
