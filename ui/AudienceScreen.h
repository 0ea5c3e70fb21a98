#pragma once

#include "LargeText.h"
#include "game/AudienceView.h"

#include <QWidget>

class QAction;
class QScreen;

// The audience screen, for a projector or a TV: draws an AudienceView large on a dark ground
// and nothing else: the game, or the standings in its place. Esc closes it; F11, or "Во весь экран"
// in its right-click menu, makes it fill the screen it is on and back.
class AudienceScreen : public QWidget
{
    Q_OBJECT

public:
    // Its own keys: closing it, and full screen and back.
    static constexpr Qt::Key closeKey = Qt::Key_Escape;
    static constexpr Qt::Key fullScreenKey = Qt::Key_F11;

    AudienceScreen();

    // Repaints only when the view differs from the one shown.
    void setView(const AudienceView &view);
    const AudienceView &view() const { return m_view; }

    // Shows the screen on `screen`: full-screen when that is not the screen of host, the
    // host's window; otherwise as an ordinary window beside it, or, where there is no room,
    // behind it.
    void showOn(QScreen *screen, QWidget &host);
    void setFullScreen(bool on);

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void limitSize();
    void paintStandings(QPainter &painter);
    void paintJoin(QPainter &painter);
    void drawText(QPainter &painter, const QRectF &box, const QString &text, const QColor &colour);

    AudienceView m_view;
    LargeText m_text;
    QAction *m_fullScreen;
};

// The screen for the audience: the one named, when there is one of that name, another than
// the host's when several have it; else the first that is not the host's; else the host's own.
QScreen *AudienceScreenFor(const QString &name, QScreen *hostScreen);
