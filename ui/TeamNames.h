#pragma once

#include "game/GameEvents.h"
#include "game/Teams.h"

#include <QObject>
#include <QPointer>

class QAction;
class QWidget;
class TeamsDialog;

// The host names the teams through the action's dialog: the names go to the audience screen,
// the record and the verdict dialog's title at once, and to the settings' [teams].
class TeamNames : public QObject, public GameObserver
{
    Q_OBJECT

public:
    // owner: the main window, which the dialog belongs to. settingsPath: the settings file
    // with the [teams] section.
    TeamNames(GameEvents &events, QString settingsPath, QAction &action, QWidget &owner);

    void teamsNamed(const Teams &teams) override { m_teams = teams; }

private:
    void open();
    void save(const Teams &teams);

    GameEvents &m_events;
    QString m_settingsPath;
    QWidget &m_owner;
    Teams m_teams;
    QPointer<TeamsDialog> m_dialog;
};
