/*
 * Lays out one row per team, a name field and a colour button, over a Teams copy that fill
 * replaces and the colour picker edits. teams() returns that copy with the fields' trimmed names
 * set. Сохранить closes the dialog before emitting saved with that result, and Отмена only closes
 * it.
 */
#include "TeamsDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

TeamsDialog::TeamsDialog(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TeamsDialog"));
    setWindowTitle(QStringLiteral("Названия команд"));

    auto *grid = new QGridLayout(this);
    // Teams is indexed from 1 and the widget arrays from 0, hence team - 1.
    for (int team = 1; team <= TeamCount; ++team) {
        const QString number = QString::number(team);
        grid->addWidget(new QLabel(QStringLiteral("Команда %1").arg(team)), team - 1, 0);
        QLineEdit *name = m_names[team - 1] = new QLineEdit;
        name->setObjectName(QStringLiteral("TeamName") + number);
        name->setPlaceholderText(Teams()[team].name);
        grid->addWidget(name, team - 1, 1);
        QPushButton *colour = m_colours[team - 1] = new QPushButton;
        colour->setObjectName(QStringLiteral("TeamColour") + number);
        // Otherwise a focused colour button would take Enter instead of the default Сохранить.
        colour->setAutoDefault(false);
        connect(colour, &QPushButton::clicked, this, [this, team] { pickColour(team); });
        grid->addWidget(colour, team - 1, 2);
    }

    auto *buttons = new QDialogButtonBox;
    QPushButton *save =
        buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("TeamsSave"));
    save->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("TeamsCancel"));
    grid->addWidget(buttons, TeamCount, 0, 1, 3);

    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        accept();
        emit saved(teams());
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TeamsDialog::fill(const Teams &teams)
{
    m_teams = teams;
    for (int team = 1; team <= TeamCount; ++team) {
        // An unnamed team's field stays empty so that its greyed default shows.
        m_names[team - 1]->setText(teams[team].named ? teams[team].name : QString());
        showColour(team, teams[team].colour);
    }
}

Teams TeamsDialog::teams() const
{
    Teams teams = m_teams;
    for (int team = 1; team <= TeamCount; ++team)
        teams.setName(team, m_names[team - 1]->text().trimmed());
    return teams;
}

void TeamsDialog::pickColour(int team)
{
    // A cancelled picker returns an invalid colour, which leaves the team's colour unchanged.
    const QColor picked = QColorDialog::getColor(QColor(m_teams[team].colour), this,
                                                 QStringLiteral("Цвет: Команда %1").arg(team));
    if (picked.isValid())
        showColour(team, picked.name(QColor::HexRgb).toUpper());
}

void TeamsDialog::showColour(int team, const QString &colour)
{
    // The copy is updated here too, so teams() carries the picked colour.
    m_teams[team].colour = colour;
    QPixmap swatch(24, 14);
    swatch.fill(QColor(colour));
    m_colours[team - 1]->setIcon(swatch);
    m_colours[team - 1]->setText(colour);
}
