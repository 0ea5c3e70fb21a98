#pragma once

#include "game/AudienceContent.h"
#include "game/GameEvents.h"
#include "game/Teams.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class AudienceScreen;
class QWidget;

// The audience screen's controller: opens and closes the screen, keeps its place in the
// settings' [audience], and draws the game on it anew once the handler that changed the game
// is done, never during it.
class AudienceControl : public QObject, public GameObserver
{
    Q_OBJECT

public:
    // host: the main window, which the screen goes beside. settingsPath: the settings file
    // with the [audience] section.
    AudienceControl(const GameState &state, GameEvents &events, QWidget &host,
                    QString settingsPath);
    ~AudienceControl() override;

    // The teams it shows, and the screen as the host left it.
    void load(const Teams &teams);

    bool isOpen() const { return !m_screen.isNull(); }
    void setOpen(bool open);
    // The standings in place of the game, opening the screen when it is closed; or the game
    // again. Closing the screen ends them.
    void setStandingsShown(bool shown);
    // The invitation for phones in place of the game (and of the standings), opening the
    // screen when it is closed; an empty address takes it down. Closing the screen ends it.
    void setJoin(const QString &address, const QrModules &qr, const QString &code);
    // The answer clock's seconds left; -1 while it does not run.
    void setAnswerClock(qint32 left);

    void arrivalHandled() override { refreshSoon(); }
    void verdictDialogShown(bool) override { refreshSoon(); }
    void scoresChanged() override { refreshSoon(); }
    void clockOrScoresShown() override { refreshSoon(); }
    void newGame() override { refreshSoon(); }
    void consoleMissing(bool) override { refreshSoon(); }
    // For the countdown run out: the host's next click ends it.
    void started() override { refreshSoon(); }
    void paused() override { refreshSoon(); }
    void stopped() override { refreshSoon(); }
    void teamsNamed(const Teams &teams) override
    {
        m_teams = teams;
        refreshSoon();
    }
    // The screen's place is kept as open for the next run.
    void closing() override;

signals:
    // The screen has been opened or closed, by the host or by its own close.
    void openChanged(bool open);
    // The standings have been shown or taken down.
    void standingsChanged(bool shown);
    // The invitation for phones has been shown or taken down.
    void joinChanged(bool shown);

private:
    void screenClosed();
    void keepPlace(bool open);
    void refreshSoon();
    void refresh();

    QWidget &m_host;
    QString m_settingsPath;
    Teams m_teams;
    AudienceContent m_content;
    QPointer<AudienceScreen> m_screen;
    bool m_refreshPending = false;
    QTimer m_unlight; // for the next lit tile of the button check to go dark
};
