#pragma once

#include "game/Effects.h"
#include "game/GameState.h"
#include "game/ScoreMend.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QSpinBox;

// "Поправить счет": the host sets a team's score or adds to it, with a reason. Modeless, so
// that the game goes on behind it; "Поправить" applies the mend (MendScore) and closes it.
class ScoreMendDialog : public QDialog
{
    Q_OBJECT

public:
    ScoreMendDialog(QWidget *owner, GameState &state, Effects &effects);

    // Shows the one dialog of owner, made on the first call, or brings it to the front.
    static void openFor(QWidget *owner, GameState &state, Effects &effects);

    ScoreMend mend() const;

private:
    QComboBox *m_team;
    QButtonGroup *m_way;
    QSpinBox *m_value;
    QLineEdit *m_reason;
};
