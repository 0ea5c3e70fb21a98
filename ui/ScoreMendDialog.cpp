/*
 * Builds the score mend form: team, add or set, points and reason. openFor keeps one dialog per
 * owner and clears it for each new mend; accepting reads the form through mend, applies it with
 * MendScore and closes.
 */
#include "ScoreMendDialog.h"

#include "ErrorBox.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Sets the object name and returns the widget, so each control is made and named in one
// expression.
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

ScoreMendDialog::ScoreMendDialog(QWidget *owner, GameState &state, Effects &effects)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("ScoreMendDialog"));
    setWindowTitle(QStringLiteral("Поправить счет"));

    m_team = named(new QComboBox, "MendTeam");
    // Teams are listed from 1; mend adds 1 back to the combo's zero-based index.
    for (int team = 1; team <= TeamCount; ++team)
        m_team->addItem(QStringLiteral("Команда %1").arg(team));

    auto *set = named(new QRadioButton(QStringLiteral("Сделать равным")), "MendSet");
    auto *add = named(new QRadioButton(QStringLiteral("Прибавить")), "MendAdd");
    // Adding is the way checked when the dialog is made.
    add->setChecked(true);
    m_way = new QButtonGroup(this);
    // Button ids are the Way values, so mend turns checkedId straight back into a Way.
    m_way->addButton(set, int(ScoreMend::Way::Set));
    m_way->addButton(add, int(ScoreMend::Way::Add));
    auto *ways = new QHBoxLayout;
    ways->addWidget(add);
    ways->addWidget(set);

    m_value = named(new QSpinBox, "MendValue");
    // Symmetric range, so adding can also take points away.
    m_value->setRange(-ScoreLimit, ScoreLimit);
    m_reason = named(new QLineEdit, "MendReason");

    auto *buttons = named(new QDialogButtonBox, "MendButtons");
    QPushButton *apply =
        buttons->addButton(QStringLiteral("Поправить"), QDialogButtonBox::AcceptRole);
    apply->setObjectName(QStringLiteral("MendApply"));
    apply->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("MendCancel"));

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Команда"), m_team);
    form->addRow(QString(), ways);
    form->addRow(QStringLiteral("Очки"), m_value);
    form->addRow(QStringLiteral("Причина"), m_reason);
    form->addRow(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, Guarded([this, &state, &effects] {
                MendScore(state, effects, mend());
                // Accepted only after MendScore returns, so the dialog closes once the mend has
                // been applied.
                accept();
            }));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ScoreMendDialog::openFor(QWidget *owner, GameState &state, Effects &effects)
{
    // Only direct children of owner are searched.
    auto *dialog = owner->findChild<ScoreMendDialog *>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog)
        dialog = new ScoreMendDialog(owner, state, effects);
    // Each mend starts afresh; one under way stays as the host left it.
    if (!dialog->isVisible()) {
        // A hidden dialog starts the next mend with zero points and no reason; team and way keep
        // their last choice.
        dialog->m_value->setValue(0);
        dialog->m_reason->clear();
        dialog->m_value->setFocus();
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

ScoreMend ScoreMendDialog::mend() const
{
    // The reason is trimmed of surrounding white space.
    return {m_team->currentIndex() + 1, ScoreMend::Way(m_way->checkedId()), m_value->value(),
            m_reason->text().trimmed()};
}
