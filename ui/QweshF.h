#pragma once

#include "game/Effects.h"
#include "game/GameState.h"

#include <QHash>
#include <QSize>
#include <QWidget>

class QLabel;
class QPushButton;

// The verdict dialog: names the pressed button and takes the host's "Нет" or "Да".
// Modeless, owned by the main window; its close box hides it without a verdict. Its controls
// are its own, under their design names, which are also their object names.
class TForm2 : public QWidget
{
    Q_OBJECT

public:
    TForm2(QWidget *owner, GameState &state, Effects &effects);

    void setLine(const QString &text);
    // Shows the dialog, or brings it to the front when it is already up. The first showing
    // is centred on the desktop; later ones come up where the host left it.
    void showVerdict();
    // The title bar, blank by design, may name the team whose answer awaits the verdict
    // (empty: none) and show the answer clock's seconds left ("7 c"; -1: none).
    void setTeamName(const QString &name);
    void setAnswerClock(qint32 left);

private:
    void showTitle();
    void Button1Click();
    void Button2Click();

    QLabel *Label1;
    QLabel *Label2;
    QPushButton *Button1;
    QPushButton *Button2;

    GameState &m_state;
    Effects &m_effects;
    bool m_placed = false;
    QString m_teamName;
    qint32 m_answerLeft = -1;
    // The size of Label2 for each line it has shown.
    QHash<QString, QSize> m_lineSizes;
};
