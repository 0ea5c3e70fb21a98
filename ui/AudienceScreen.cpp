#include "AudienceScreen.h"

#include "AudienceLayout.h"
#include "AudiencePlace.h"
#include "QrPicture.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>

namespace {

const QColor ground(16, 20, 24);
const QColor ink(240, 240, 240);
const QColor dimInk(150, 160, 170);
const QColor alarmGround(255, 179, 0); // amber: unlike the teams' usual colours

// A team's colour faded most of the way into the ground: its tile while it is out of the
// question.
QColor faded(const QColor &colour)
{
    constexpr qreal kept = 0.3;
    return QColor::fromRgbF(colour.redF() * kept + ground.redF() * (1 - kept),
                            colour.greenF() * kept + ground.greenF() * (1 - kept),
                            colour.blueF() * kept + ground.blueF() * (1 - kept));
}

// Black or white, whichever reads better on the colour.
QColor inkOn(const QColor &colour)
{
    const qreal luminance =
        0.299 * colour.redF() + 0.587 * colour.greenF() + 0.114 * colour.blueF();
    return luminance > 0.6 ? Qt::black : Qt::white;
}

// A plain bold sans: Arial, or Liberation Sans in its place on Linux.
QFont baseFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    return font;
}

QString followersText(const QList<AudienceView::Follower> &followers)
{
    QStringList after;
    for (const AudienceView::Follower &follower : followers)
        after << follower.name + u' ' + follower.delay;
    return after.join(QStringLiteral("    "));
}

} // namespace

AudienceScreen::AudienceScreen()
{
    setObjectName(QStringLiteral("AudienceScreen"));
    setWindowTitle(QStringLiteral("Quorvex: экран для зрителей"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 180);
    limitSize();
    auto *escape = new QShortcut(QKeySequence(closeKey), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    m_fullScreen = new QAction(QStringLiteral("Во весь экран"), this);
    m_fullScreen->setObjectName(QStringLiteral("FullScreenAction"));
    m_fullScreen->setShortcut(QKeySequence(fullScreenKey));
    m_fullScreen->setCheckable(true);
    connect(m_fullScreen, &QAction::triggered, this, &AudienceScreen::setFullScreen);
    addAction(m_fullScreen);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Only the parts that changed are drawn again: a full-screen 4K window takes far longer to
// draw whole, and a press arriving meanwhile would wait for it.
void AudienceScreen::setView(const AudienceView &view)
{
    if (view == m_view)
        return;
    const AudienceLayout layout = LayoutAudience(size());
    QRegion changed;
    auto changedIf = [&](bool differs, const QRectF &box) {
        if (differs)
            changed += box.toAlignedRect();
    };
    changedIf(view.clock != m_view.clock || view.timeUp != m_view.timeUp, layout.clock);
    changedIf(view.value != m_view.value, layout.value);
    // The name makes room for the answer clock while it runs.
    changedIf(view.pressed != m_view.pressed || view.pressedName != m_view.pressedName ||
                  view.pressedColour != m_view.pressedColour ||
                  view.answerClock.isEmpty() != m_view.answerClock.isEmpty(),
              layout.pressed);
    changedIf(view.answerClock != m_view.answerClock, layout.answerClock);
    changedIf(view.followers != m_view.followers || view.consoleMissing != m_view.consoleMissing,
              layout.followers);
    for (size_t i = 0; i < layout.tiles.size(); ++i)
        changedIf(view.tiles[i] != m_view.tiles[i], layout.tiles[i].frame);
    // The standings and the invitation share no part with the game: shown, taken down or
    // changed, they are drawn whole; the game going on under them draws nothing.
    const bool wholeChanged = view.standings != m_view.standings ||
                              view.joinAddress != m_view.joinAddress ||
                              view.joinCode != m_view.joinCode;
    m_view = view;
    if (wholeChanged)
        update();
    else if (m_view.standings.isEmpty() && m_view.joinAddress.isEmpty())
        update(changed);
}

void AudienceScreen::showOn(QScreen *screen, QWidget &host)
{
    setScreen(screen);
    limitSize();
    if (screen != host.screen()) {
        setGeometry(screen->geometry());
        showFullScreen();
        return;
    }
    setGeometry(
        AudienceWindowBeside(screen->availableGeometry(), host.frameGeometry(), minimumSize()));
    showNormal();
    if (geometry().intersects(host.frameGeometry()))
        host.raise();
}

void AudienceScreen::setFullScreen(bool on)
{
    limitSize();
    if (on)
        showFullScreen();
    else
        showNormal();
}

// No larger than a 4K television or the largest screen there is: beyond, its pixels would
// only cost memory (10000x10000 took some 400 MB).
void AudienceScreen::limitSize()
{
    QSize largest(3840, 2160);
    for (const QScreen *screen : QGuiApplication::screens())
        largest = largest.expandedTo(screen->size());
    setMaximumSize(largest);
}

void AudienceScreen::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRegion dirty = event->region();
    for (const QRect &part : dirty)
        painter.fillRect(part, ground);
    if (!m_view.joinAddress.isEmpty()) {
        paintJoin(painter);
        return;
    }
    if (!m_view.standings.isEmpty()) {
        paintStandings(painter);
        return;
    }
    const AudienceLayout layout = LayoutAudience(size());
    auto needs = [&](const QRectF &box) { return dirty.intersects(box.toAlignedRect()); };

    if (needs(layout.clock)) {
        if (m_view.timeUp)
            drawText(painter, layout.clock, QStringLiteral("Время вышло"), alarmGround);
        else
            drawText(painter, layout.clock, m_view.clock, ink);
    }
    if (needs(layout.valueCaption))
        drawText(painter, layout.valueCaption, QStringLiteral("цена вопроса"), dimInk);
    if (needs(layout.value))
        drawText(painter, layout.value, QString::number(m_view.value), ink);
    if (m_view.pressed != 0 && needs(layout.pressed)) {
        const QColor colour(m_view.pressedColour);
        const qreal margin = layout.pressed.height() * 0.2;
        QRectF name = layout.pressed.adjusted(margin, 0, -margin, 0);
        painter.fillRect(layout.pressed, colour);
        if (!m_view.answerClock.isEmpty()) {
            name.setRight(layout.answerClock.left());
            drawText(painter, layout.answerClock.adjusted(0, 0, -margin, 0), m_view.answerClock,
                     inkOn(colour));
        }
        drawText(painter, name, m_view.pressedName, inkOn(colour));
    }
    // The console's absence takes the followers' row until it is back.
    if (m_view.consoleMissing && needs(layout.followers)) {
        painter.fillRect(layout.followers, alarmGround);
        drawText(painter, layout.followers,
                 QStringLiteral("Пульт не подключен — ожидание подключения"), inkOn(alarmGround));
    } else if (!m_view.followers.isEmpty() && needs(layout.followers)) {
        drawText(painter, layout.followers, followersText(m_view.followers), ink);
    }

    for (size_t i = 0; i < layout.tiles.size(); ++i) {
        const AudienceLayout::Tile &box = layout.tiles[i];
        const AudienceView::Tile &tile = m_view.tiles[i];
        if (!needs(box.frame))
            continue;
        const QColor colour = tile.out ? faded(QColor(tile.colour)) : QColor(tile.colour);
        const QColor tileInk = tile.out ? dimInk : inkOn(colour);
        painter.fillRect(box.frame, colour);
        drawText(painter, box.name, tile.name, tileInk);
        drawText(painter, box.score, QString::number(tile.score), tileInk);
        // The check's second outshines "вне игры": a press while the question is paused.
        if (tile.checked) {
            const qreal edge = box.frame.height() * 0.05;
            painter.setPen(QPen(ink, edge, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.drawRect(box.frame.adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2));
            drawText(painter, box.check, QStringLiteral("кнопка работает"), tileInk);
        } else if (tile.out) {
            drawText(painter, box.check, QStringLiteral("вне игры"), tileInk);
        }
    }
}

void AudienceScreen::paintStandings(QPainter &painter)
{
    const StandingsLayout layout = LayoutStandings(size());
    drawText(painter, layout.title, QStringLiteral("Турнирная таблица"), dimInk);
    for (qsizetype i = 0; i < m_view.standings.size(); ++i) {
        const AudienceView::Placed &placed = m_view.standings[i];
        const StandingsLayout::Row &row = layout.rows[size_t(i)];
        const QColor colour(placed.colour);
        drawText(painter, row.place, QString::number(placed.place), ink);
        painter.fillRect(row.band, colour);
        drawText(painter, row.name, placed.name, inkOn(colour));
        drawText(painter, row.score, QString::number(placed.score), inkOn(colour));
    }
}

void AudienceScreen::paintJoin(QPainter &painter)
{
    const JoinLayout layout = LayoutJoin(size());
    drawText(painter, layout.title, QStringLiteral("Кнопки на телефонах"), dimInk);
    const QImage code = QrPicture(m_view.joinQr);
    if (!code.isNull()) {
        // Whole pixels a module on a white square, so the camera sees sharp edges.
        const QRectF square = layout.code;
        const int module = qMax(1, int(square.width() / code.width()));
        const QSizeF side(code.width() * module, code.height() * module);
        const QRectF placed(square.center() - QPointF(side.width(), side.height()) / 2, side);
        painter.drawImage(placed.toAlignedRect(), code);
    }
    drawText(painter, layout.addressCaption, QStringLiteral("откройте на телефоне"), dimInk);
    drawText(painter, layout.address, m_view.joinAddress, ink);
    drawText(painter, layout.roomCodeCaption, QStringLiteral("и введите код"), dimInk);
    drawText(painter, layout.roomCode, m_view.joinCode, ink);
}

void AudienceScreen::drawText(QPainter &painter, const QRectF &box, const QString &text,
                              const QColor &colour)
{
    m_text.draw(painter, box, FittedFont(baseFont(), text, box), colour, text);
}

void AudienceScreen::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}

// The window system may make it larger all the same (an X server without a window manager
// knows no limit): back within it before it is drawn.
void AudienceScreen::resizeEvent(QResizeEvent *event)
{
    const QSize held = event->size().boundedTo(maximumSize());
    if (held != event->size())
        resize(held);
}

void AudienceScreen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange)
        m_fullScreen->setChecked(isFullScreen());
    QWidget::changeEvent(event);
}

QScreen *AudienceScreenFor(const QString &name, QScreen *hostScreen)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // Screens may share a name (the X screens of one display do): the host's own is taken
    // only when no other has it.
    QScreen *named = nullptr;
    for (QScreen *screen : screens) {
        if (name.isEmpty() || screen->name() != name)
            continue;
        if (screen != hostScreen)
            return screen;
        named = screen;
    }
    if (named)
        return named;
    for (QScreen *screen : screens) {
        if (screen != hostScreen)
            return screen;
    }
    return hostScreen;
}
