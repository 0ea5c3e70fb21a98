#include "TeamNames.h"

#include "ErrorBox.h"
#include "TeamsDialog.h"
#include "settings/ExtraSettings.h"

#include <QAction>

TeamNames::TeamNames(GameEvents &events, QString settingsPath, QAction &action, QWidget &owner)
    : QObject(&action), m_events(events), m_settingsPath(std::move(settingsPath)), m_owner(owner)
{
    events.subscribe(*this);
    connect(&action, &QAction::triggered, this, &TeamNames::open);
}

// One dialog; opened again while it is up, it comes to the front as the host left it.
void TeamNames::open()
{
    if (!m_dialog) {
        m_dialog = new TeamsDialog(&m_owner);
        connect(m_dialog, &TeamsDialog::saved, this, &TeamNames::save);
    }
    if (!m_dialog->isVisible())
        m_dialog->fill(m_teams);
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

// Shown at once; a settings file that cannot be written keeps the names for this run, and
// says so, as the host asked for them to be kept.
void TeamNames::save(const Teams &teams)
{
    m_events.teamsNamed(teams);
    Guarded([this, &teams] { SaveTeams(m_settingsPath, teams); })();
}
