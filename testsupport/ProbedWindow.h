#pragma once

#include "testsupport/TestWindow.h"
#include "ui/Main.h"

#include <QStringList>

// The real main window with two probes: it counts the bytes the press logic takes from the
// port, and notes every showing of the verdict dialog that no armed team's press caused.
class ProbedForm : public TForm1
{
public:
    ProbedForm(GameState &state, const QString &settingsPath)
        : TForm1(state, settingsPath), m_probedState(state)
    {
    }

protected:
    int readByte() override
    {
        const int byte = TForm1::readByte();
        if (byte >= 0)
            ++bytesTaken;
        return byte;
    }
    void showDialog() override
    {
        ++dialogShows;
        const int team = m_probedState.PressedButton;
        if (team < 1 || team > 3 || m_probedState.TeamArmed[team] != 1 ||
            m_probedState.AcceptPresses != 1)
            wrongShows << QStringLiteral("dialog shown for byte %1").arg(team);
        TForm1::showDialog();
    }

public:
    qint64 bytesTaken = 0;
    int dialogShows = 0;
    QStringList wrongShows;

private:
    GameState &m_probedState;
};

// The probed window with its dialog, its settings naming a pseudo-terminal as the port.
using ProbedWindow = TestWindow<ProbedForm>;
