#pragma once

#include "LargeText.h"
#include "game/AudienceView.h"

#include <QWidget>

class QScreen;

// The audience screen, for a projector or a TV: draws an AudienceView large on a dark ground
// and nothing else. Esc closes it.
class AudienceScreen : public QWidget
{
    Q_OBJECT

public:
    AudienceScreen();

    // Repaints only when the view differs from the one shown.
    void setView(const AudienceView &view);
    const AudienceView &view() const { return m_view; }

    // Shows the screen on `screen`: full-screen when that is not the host's own screen,
    // otherwise as an ordinary window beside the host's.
    void showOn(QScreen *screen, const QScreen *hostScreen);

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void drawText(QPainter &painter, const QRectF &box, const QString &text, const QColor &colour);

    AudienceView m_view;
    LargeText m_text;
};

// The screen for the audience: the one named, when there is one of that name, another than
// the host's when several have it; else the first that is not the host's; else the host's own.
QScreen *AudienceScreenFor(const QString &name, QScreen *hostScreen);
