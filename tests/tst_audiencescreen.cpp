#include "testsupport/AudienceWindow.h"
#include "testsupport/TestWindow.h"
#include "ui/AudienceLayout.h"
#include "ui/AudiencePlace.h"
#include "ui/AudienceScreen.h"
#include "ui/Main.h"

#include <QAction>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>

// The audience screen's drawing at the sizes of a small window up to a 4K television, and its
// place on a machine with two screens: this test's platform has the host's screen and a
// projector beside it.

namespace {

AudienceView sampleView()
{
    AudienceView view;
    view.clock = QStringLiteral("57");
    view.value = 30;
    view.pressed = 2;
    view.pressedName = QStringLiteral("Ёжики в тумане");
    view.pressedColour = QStringLiteral("#43A047");
    view.followers = {
        {QStringLiteral("Совы"), QStringLiteral("#E53935"), QStringLiteral("+0,038 с")},
        {QStringLiteral("Лисы"), QStringLiteral("#1E88E5"), QStringLiteral("+0,600 с")}};
    const Teams teams;
    for (int team = 1; team <= 3; ++team)
        view.tiles[size_t(team - 1)] = {teams[team].name, teams[team].colour, 10 * team, team == 3};
    return view;
}

QList<QRectF> partsOf(const AudienceLayout &layout)
{
    QList<QRectF> parts{layout.clock, layout.valueCaption, layout.value, layout.pressed,
                        layout.followers};
    for (const AudienceLayout::Tile &tile : layout.tiles)
        parts << tile.frame;
    return parts;
}

// Notes the region of every paint of a widget.
class PaintSpy : public QObject
{
public:
    explicit PaintSpy(QWidget *widget) { widget->installEventFilter(this); }
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            regions << static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

} // namespace

class TestAudienceScreen : public QObject
{
    Q_OBJECT

private slots:
    void twoScreens();
    void layoutAtEverySize_data();
    void layoutAtEverySize();
    void drawing_data();
    void drawing();
    void outTimeUpAnswerClockAndStandingsDrawn_data();
    void outTimeUpAnswerClockAndStandingsDrawn();
    void onlyWhatChangedIsDrawn();
    void fullScreenOnTheOtherScreen_data();
    void fullScreenOnTheOtherScreen();
    void besideTheHostsWindow_data();
    void besideTheHostsWindow();
    void sizeIsHeld_data();
    void sizeIsHeld();
};

void TestAudienceScreen::twoScreens()
{
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QCOMPARE(QGuiApplication::primaryScreen()->name(), "host");
}

void TestAudienceScreen::layoutAtEverySize_data()
{
    QTest::addColumn<QSize>("size");

    QTest::newRow("640x360") << QSize(640, 360);
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("3840x2160") << QSize(3840, 2160);
    QTest::newRow("4:3 projector") << QSize(1024, 768);
    QTest::newRow("wide window") << QSize(1200, 360);
}

// Every part inside the window and clear of the others, and the smallest type still legible
// from the back of a hall at the smallest size: the tiles' names and "кнопка работает".
void TestAudienceScreen::layoutAtEverySize()
{
    QFETCH(QSize, size);

    const AudienceLayout layout = LayoutAudience(size);
    const QList<QRectF> parts = partsOf(layout);
    const QRectF window(QPointF(0, 0), size);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QVERIFY(window.contains(parts[i]));
        for (qsizetype j = i + 1; j < parts.size(); ++j)
            QVERIFY2(!parts[i].intersects(parts[j]),
                     qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
    }
    for (const AudienceLayout::Tile &tile : layout.tiles) {
        for (const QRectF &inner : {tile.name, tile.score, tile.check})
            QVERIFY(tile.frame.contains(inner));
        QVERIFY(!tile.name.intersects(tile.score) && !tile.score.intersects(tile.check));
    }
    // At 640x360 the names are 18 px high or more, "кнопка работает" 14 px; larger in
    // proportion.
    const qreal unit = qMin(size.width() / 16.0, size.height() / 9.0);
    const QFont name =
        FittedFont(QFont("Arial"), QStringLiteral("Команда 1"), layout.tiles[0].name);
    const QFont check =
        FittedFont(QFont("Arial"), QStringLiteral("кнопка работает"), layout.tiles[0].check);
    const QFont clock = FittedFont(QFont("Arial"), QStringLiteral("60"), layout.clock);
    QVERIFY2(name.pixelSize() >= qFloor(0.45 * unit),
             qPrintable(QString::number(name.pixelSize())));
    QVERIFY2(check.pixelSize() >= qFloor(0.35 * unit),
             qPrintable(QString::number(check.pixelSize())));
    QVERIFY(clock.pixelSize() >= 2.5 * unit);
    QVERIFY(layout.pressed.contains(layout.answerClock));

    // The standings: inside the window, clear of each other, names and scores on their bands.
    const StandingsLayout standings = LayoutStandings(size);
    QList<QRectF> rows{standings.title};
    for (const StandingsLayout::Row &row : standings.rows) {
        rows << row.place << row.band;
        QVERIFY(row.band.contains(row.name) && row.band.contains(row.score));
        QVERIFY(!row.name.intersects(row.score));
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QVERIFY(window.contains(rows[i]));
        for (qsizetype j = i + 1; j < rows.size(); ++j)
            QVERIFY2(!rows[i].intersects(rows[j]),
                     qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
    }
}

void TestAudienceScreen::drawing_data()
{
    QTest::addColumn<QSize>("size");

    QTest::newRow("640x360") << QSize(640, 360);
    QTest::newRow("3840x2160") << QSize(3840, 2160);
}

// The colours where they belong, and a long name shrunk to its box rather than cut.
void TestAudienceScreen::drawing()
{
    QFETCH(QSize, size);

    AudienceScreen screen;
    screen.resize(size);
    AudienceView view = sampleView();
    view.tiles[0].name = QStringLiteral("Очень длинное название команды знатоков из Тулы");
    screen.setView(view);
    const QImage image = screen.grab().toImage();
    const AudienceLayout layout = LayoutAudience(size);
    auto colourAt = [&](QPointF point) { return image.pixelColor(point.toPoint()).name(); };
    auto inside = [](const QRectF &box) { return box.topLeft() + QPointF(3, 3); };

    QCOMPARE(colourAt(QPointF(1, 1)), "#101418");
    QCOMPARE(colourAt(inside(layout.pressed)), "#43a047");
    QCOMPARE(colourAt(inside(layout.tiles[0].frame)), "#e53935");
    QCOMPARE(colourAt(inside(layout.tiles[1].frame)), "#43a047");
    // The tile lit by the button check has a light frame.
    QCOMPARE(colourAt(layout.tiles[2].frame.topLeft() + QPointF(1, 1)), "#f0f0f0");

    // The type is there: light pixels on the dark ground and on these team colours.
    auto inked = [&](const QRectF &box) {
        int count = 0;
        const QRect area = box.toAlignedRect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                count += image.pixelColor(x, y).lightness() > 200;
        }
        return double(count) / (area.width() * area.height());
    };
    for (const QRectF &box : {layout.clock, layout.value, layout.followers, layout.pressed})
        QVERIFY(inked(box) > 0.03);
    for (const AudienceLayout::Tile &tile : layout.tiles)
        QVERIFY(inked(tile.name) > 0.01 && inked(tile.score) > 0.03);
    QVERIFY(inked(layout.tiles[2].check) > 0.03);
    QCOMPARE(inked(layout.tiles[1].check), 0.0);

    const QFont fitted = FittedFont(QFont("Arial"), view.tiles[0].name, layout.tiles[0].name);
    QVERIFY(QFontMetricsF(fitted).horizontalAdvance(view.tiles[0].name) <=
            layout.tiles[0].name.width());
    QVERIFY(fitted.pixelSize() < layout.tiles[0].name.height() * 0.8);
}

void TestAudienceScreen::outTimeUpAnswerClockAndStandingsDrawn_data()
{
    QTest::addColumn<QSize>("size");

    QTest::newRow("640x360") << QSize(640, 360);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

// A team out of the question on a dimmed tile with its words, "Время вышло" in amber, the answer
// clock in the band beside the name; then the standings in place of all of it.
void TestAudienceScreen::outTimeUpAnswerClockAndStandingsDrawn()
{
    QFETCH(QSize, size);

    AudienceScreen screen;
    screen.resize(size);
    AudienceView view = sampleView();
    view.tiles[2].checked = false;
    view.tiles[0].out = true;
    view.timeUp = true;
    view.answerClock = QStringLiteral("7");
    screen.setView(view);
    QImage image = screen.grab().toImage();
    const AudienceLayout layout = LayoutAudience(size);
    auto share = [&](const QRectF &box, auto test) {
        int count = 0;
        const QRect area = box.toAlignedRect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                count += test(image.pixelColor(x, y));
        }
        return double(count) / (area.width() * area.height());
    };
    auto light = [](const QColor &c) { return c.lightness() > 120; };
    const QPoint corner = layout.tiles[0].frame.topLeft().toPoint() + QPoint(3, 3);
    const QColor out = image.pixelColor(corner);
    QVERIFY2(out.lightness() < QColor("#E53935").lightness() / 2, qPrintable(out.name()));
    QVERIFY(out.red() > out.green() && out.red() > out.blue());
    QVERIFY(share(layout.tiles[0].check, light) > 0.03);
    QCOMPARE(share(layout.tiles[1].check, light), 0.0);
    QVERIFY(share(layout.clock, [](const QColor &c) {
                return c.red() > 200 && c.green() > 120 && c.green() < 220 && c.blue() < 80;
            }) > 0.03);
    QVERIFY(share(layout.answerClock, light) > 0.03);

    view.standings = {{1, QStringLiteral("Лисы"), QStringLiteral("#1E88E5"), 30},
                      {1, QStringLiteral("Совы"), QStringLiteral("#E53935"), 30},
                      {3, QStringLiteral("Ёжики"), QStringLiteral("#43A047"), -10}};
    screen.setView(view);
    image = screen.grab().toImage();
    const StandingsLayout standings = LayoutStandings(size);
    const QStringList bands{"#1e88e5", "#e53935", "#43a047"};
    for (size_t i = 0; i < standings.rows.size(); ++i) {
        const StandingsLayout::Row &row = standings.rows[i];
        QCOMPARE(image.pixelColor(row.band.topLeft().toPoint() + QPoint(3, 3)).name(),
                 bands[qsizetype(i)]);
        QVERIFY(share(row.place, light) > 0.03);
        QVERIFY(share(row.name, light) > 0.03 && share(row.score, light) > 0.03);
    }
    QVERIFY(share(standings.title, light) > 0.03);
}

// A tick draws the clock again, a press the team's band, a second of the answer clock its own
// box: never the whole screen, but for the standings.
void TestAudienceScreen::onlyWhatChangedIsDrawn()
{
    AudienceScreen screen;
    screen.resize(1280, 720);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    const AudienceLayout layout = LayoutAudience(screen.size());
    PaintSpy spy(&screen);

    AudienceView view = screen.view();
    view.clock = QStringLiteral("59");
    screen.setView(view);
    QTRY_COMPARE(spy.regions.size(), 1);
    QCOMPARE(spy.regions[0], QRegion(layout.clock.toAlignedRect()));

    view.pressed = 1;
    view.pressedName = QStringLiteral("Совы");
    view.pressedColour = QStringLiteral("#E53935");
    screen.setView(view);
    QTRY_COMPARE(spy.regions.size(), 2);
    QCOMPARE(spy.regions[1], QRegion(layout.pressed.toAlignedRect()));

    screen.setView(view);
    QCoreApplication::processEvents();
    QCOMPARE(spy.regions.size(), 2);

    // The answer clock: the band once as it makes room, then its own box each second.
    view.answerClock = QStringLiteral("7");
    screen.setView(view);
    QTRY_COMPARE(spy.regions.size(), 3);
    QCOMPARE(spy.regions[2], QRegion(layout.pressed.toAlignedRect()));
    view.answerClock = QStringLiteral("6");
    screen.setView(view);
    QTRY_COMPARE(spy.regions.size(), 4);
    QCOMPARE(spy.regions[3], QRegion(layout.answerClock.toAlignedRect()));

    // The standings: the whole screen; the game going on under them, nothing.
    view.standings = {{1, QStringLiteral("Совы"), QStringLiteral("#E53935"), 0}};
    screen.setView(view);
    QTRY_COMPARE(spy.regions.size(), 5);
    QCOMPARE(spy.regions[4], QRegion(screen.rect()));
    view.clock = QStringLiteral("58");
    screen.setView(view);
    QCoreApplication::processEvents();
    QCOMPARE(spy.regions.size(), 5);
}

void TestAudienceScreen::fullScreenOnTheOtherScreen_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("fullScreen");

    QTest::newRow("first time") << ""
                                << "projector" << true;
    QTest::newRow("projector remembered") << "projector"
                                          << "projector" << true;
    QTest::newRow("a screen no longer there") << "HDMI-2"
                                              << "projector" << true;
    QTest::newRow("the host's own screen") << "host"
                                           << "host" << false;
}

// With a second screen the audience screen fills it; on the host's own screen it is an
// ordinary window. Where it was is kept for the next start.
void TestAudienceScreen::fullScreenOnTheOtherScreen()
{
    QFETCH(QString, remembered);
    QFETCH(QString, screen);
    QFETCH(bool, fullScreen);

    PtyPair pty;
    const QByteArray settings = "[setting]\ncom=" + pty.slavePath().toUtf8() +
                                "\n[audience]\nopen=0\nscreen=" + remembered.toUtf8() + "\n";
    TestWindow<TForm1> w(settings);
    control<QAction>(&w.form, "AudienceAction")->trigger();
    AudienceScreen *shown = audience();
    QVERIFY(shown);
    QCOMPARE(shown->screen()->name(), screen);
    QTRY_COMPARE(shown->isFullScreen(), fullScreen);
    if (fullScreen)
        QTRY_COMPARE(shown->geometry(), shown->screen()->geometry());
    else
        QVERIFY(shown->screen()->geometry().contains(shown->geometry()));
    QVERIFY(w.settingsBytes().endsWith("[audience]\nopen=1\nscreen=" + screen.toUtf8() + "\n"));
    shown->close();
}

void TestAudienceScreen::besideTheHostsWindow_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("host"); // the host's window with its frame
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("beside"); // else behind the host's window, clear of its buttons

    const QSize hostSize(546, 242);
    auto centred = [&](const QRect &available) {
        QRect host(QPoint(), hostSize);
        host.moveCenter(available.center());
        return host;
    };
    const QRect laptop(0, 0, 1280, 800);
    QTest::newRow("centred on a laptop") << laptop << centred(laptop) << QSize(424, 239) << true;
    QTest::newRow("in a corner of 1920x1080")
        << QRect(0, 0, 1920, 1050) << QRect(QPoint(0, 0), hostSize) << QSize(933, 525) << true;
    QTest::newRow("near the right edge")
        << laptop << QRect(QPoint(1000, 100), hostSize) << QSize(640, 360) << true;
    const QRect second(1280, 0, 1920, 1050);
    QTest::newRow("on a screen right of another")
        << second << centred(second) << QSize(671, 377) << true;
    const QRect small(0, 0, 800, 600);
    QTest::newRow("centred on 800x600") << small << centred(small) << QSize(320, 180) << false;
    QTest::newRow("filling the screen") << small << small << QSize(320, 180) << false;
}

// On the host's own screen the audience window goes where a click meant for the host's window
// still lands on it: beside it, 16:9, as large as there is room for up to half the screen;
// where there is none, small and clear of the host's buttons.
void TestAudienceScreen::besideTheHostsWindow()
{
    QFETCH(QRect, available);
    QFETCH(QRect, host);
    QFETCH(QSize, size);
    QFETCH(bool, beside);

    const QRect place = AudienceWindowBeside(available, host, QSize(320, 180));
    QCOMPARE(place.size(), size);
    // Room for the window manager's frame as well.
    QVERIFY(available.contains(place.adjusted(-8, -32, 8, 8)));
    if (beside)
        QVERIFY(!place.adjusted(-8, -32, 8, 8).intersects(host));
    else if (host != available)
        QVERIFY(!place.intersects(QRect(host.topLeft() + QPoint(371, 75), QSize(151, 135))));
}

void TestAudienceScreen::sizeIsHeld_data()
{
    QTest::addColumn<bool>("bySystem");
    QTest::newRow("by the program") << false;
    QTest::newRow("by the window system") << true;
}

// A window made 10000x10000 stays within 3840x2160, the largest screen here being smaller.
void TestAudienceScreen::sizeIsHeld()
{
    QFETCH(bool, bySystem);

    AudienceScreen screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    if (bySystem)
        screen.windowHandle()->resize(10000, 10000);
    else
        screen.resize(10000, 10000);
    QTRY_COMPARE(screen.size(), QSize(3840, 2160));
    QCOMPARE(screen.grab().size(), QSize(3840, 2160));
}

int main(int argc, char *argv[])
{
    // The host's screen and a projector to its right.
    QTemporaryFile screens;
    if (!screens.open())
        return 1;
    screens.write(R"({"screens": [
        {"name": "host", "x": 0, "y": 0, "width": 1280, "height": 800},
        {"name": "projector", "x": 1280, "y": 0, "width": 1920, "height": 1080}]})");
    screens.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    TestAudienceScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_audiencescreen.moc"
