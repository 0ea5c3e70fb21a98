#pragma once

#include "TestWindow.h"
#include "ui/Main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

// The real main window with two probes: it counts the bytes the press logic takes from the
// port, and notes every showing of the verdict dialog that no armed team's press caused.
class ProbedForm : public TForm1
{
public:
    ProbedForm(GameState &state, const QString &settingsPath)
        : TForm1(state, settingsPath), m_probedState(state)
    {
    }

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

    qint64 bytesTaken = 0;
    int dialogShows = 0;
    QStringList wrongShows;

private:
    GameState &m_probedState;
};

// The probed window with its dialog, its settings naming a pseudo-terminal as the port.
using ProbedWindow = TestWindow<ProbedForm>;

// While it lives, answers every modal message box with the button of the given text (the
// first button when none has it) and keeps the boxes' texts. Handlers show their boxes in an
// event loop of their own, where this runs.
class BoxAnswerer
{
public:
    explicit BoxAnswerer(QString answer) : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answerBox(); });
        m_timer.start(0);
    }

    QStringList texts;

private:
    void answerBox()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == m_answered)
            return;
        m_answered = box;
        texts << box->text();
        const QList<QAbstractButton *> buttons = box->buttons();
        for (QAbstractButton *button : buttons) {
            if (button->text() == m_answer) {
                button->click();
                return;
            }
        }
        buttons.front()->click();
    }

    QString m_answer;
    QTimer m_timer;
    QPointer<QMessageBox> m_answered;
};
