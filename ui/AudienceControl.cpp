/*
 * Owns the audience window through a guarded pointer and feeds it views that AudienceContent
 * builds from the teams kept here. Game events only ask for a queued refresh, and a pending flag
 * folds many of them into one. refresh draws the view and arms a single-shot timer for the next
 * timed change. When the window closes itself, the standings and the invitation are cleared.
 */
#include "AudienceControl.h"

#include "AudienceScreen.h"
#include "base/MonotonicClock.h"
#include "settings/ExtraSettings.h"
#include "storage/EIniFileException.h"

#include <QScreen>
#include <QWidget>

AudienceControl::AudienceControl(const GameState &state, GameEvents &events, QWidget &host,
                                 QString settingsPath)
    : QObject(&host), m_host(host), m_settingsPath(std::move(settingsPath)),
      m_content(state, events), m_unlight(this)
{
    setObjectName(QStringLiteral("AudienceControl"));
    events.subscribe(*this);
    m_unlight.setObjectName(QStringLiteral("AudienceUnlight"));
    m_unlight.setSingleShot(true);
    connect(&m_unlight, &QTimer::timeout, this, &AudienceControl::refresh);
}

AudienceControl::~AudienceControl()
{
    delete m_screen;
}

void AudienceControl::load(const Teams &teams)
{
    m_teams = teams;
    if (LoadAudiencePlace(m_settingsPath).open)
        setOpen(true);
}

void AudienceControl::setOpen(bool open)
{
    if (open == isOpen())
        return;
    if (!open) {
        // Closing goes through the window's own close, so screenClosed does the cleanup and emits
        // the signals, and m_screen stays set until then.
        m_screen->close();
        return;
    }
    m_screen = new AudienceScreen;
    connect(m_screen, &AudienceScreen::closed, this, &AudienceControl::screenClosed);
    m_screen->showOn(AudienceScreenFor(LoadAudiencePlace(m_settingsPath).screen, m_host.screen()),
                     m_host);
    refresh();
    // Saved only after showOn, since keepPlace reads the screen the window actually landed on.
    keepPlace(true);
    emit openChanged(true);
}

void AudienceControl::setStandingsShown(bool shown)
{
    if (shown)
        setOpen(true);
    if (shown == m_content.standingsShown())
        return;
    m_content.setStandingsShown(shown);
    refresh();
    emit standingsChanged(shown);
}

void AudienceControl::setJoin(const QString &address, const QrModules &qr, const QString &code)
{
    const bool shown = !address.isEmpty();
    if (shown)
        setOpen(true);
    const bool wasShown = m_content.joinShown();
    m_content.setJoin(address, qr, code);
    refresh();
    if (shown != wasShown)
        emit joinChanged(shown);
}

void AudienceControl::setAnswerClock(qint32 left)
{
    m_content.setAnswerLeft(left);
    refreshSoon();
}

void AudienceControl::closing()
{
    if (!m_screen)
        return;
    keepPlace(true);
    // Disconnected first so no closed signal from the window reaches screenClosed, which would
    // save the place as closed.
    disconnect(m_screen, nullptr, this, nullptr);
    delete m_screen;
}

void AudienceControl::screenClosed()
{
    keepPlace(false);
    // deleteLater, because this runs from the closed signal emitted inside the window's own close
    // event.
    m_screen->deleteLater();
    m_screen = nullptr;
    m_unlight.stop();
    emit openChanged(false);
    setStandingsShown(false);
    setJoin({}, {}, {});
}

// A settings file that cannot be written keeps the screen's place for this run only: not
// worth a box in the middle of a game.
void AudienceControl::keepPlace(bool open)
{
    try {
        SaveAudiencePlace(m_settingsPath, {open, m_screen->screen()->name()});
    } catch (const EIniFileException &) {
    }
}

void AudienceControl::refreshSoon()
{
    if (!m_screen || m_refreshPending)
        return;
    m_refreshPending = true;
    // Queued, so the draw happens after the current handler returns, and several events in one
    // handler cost one draw.
    QMetaObject::invokeMethod(this, &AudienceControl::refresh, Qt::QueuedConnection);
}

void AudienceControl::refresh()
{
    m_refreshPending = false;
    if (!m_screen)
        return;
    const qint64 now = MonotonicNs();
    m_screen->setView(m_content.view(m_teams, now));
    const qint64 next = m_content.nextChange(now);
    if (next >= 0)
        m_unlight.start(int((next - now + 999'999) / 1'000'000));
}
