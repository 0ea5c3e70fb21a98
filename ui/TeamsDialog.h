#pragma once

#include "game/Teams.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Названия команд": the three teams' names and colours, as the host gives them. A name left
// empty is the team's default ("Команда 1"), shown greyed in its field.
class TeamsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TeamsDialog(QWidget *owner);

    // The fields as teams has them.
    void fill(const Teams &teams);
    Teams teams() const;

signals:
    // "Сохранить", with the teams as the dialog has them.
    void saved(const Teams &teams);

private:
    void pickColour(int team);
    void showColour(int team, const QString &colour);

    QLineEdit *m_names[TeamCount];
    QPushButton *m_colours[TeamCount];
    Teams m_teams;
};
