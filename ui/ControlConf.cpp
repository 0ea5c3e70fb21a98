/*
 * Fills the main form's controls from the game state at start-up, and wraps opening and closing
 * the serial port and refreshing the port list.
 */
#include "ControlConf.h"

#include "Main.h"
#include "game/Question.h"
#include "link/PortList.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

void SetupWindow(TForm1 &form, GameState &state)
{
    form.Panel1->move(-173, 0);
    form.Panel6->move(552, 0);
    form.Panel4->move(0, -73);
    form.Panel5->move(0, 255);
    // The port name is read back from the port box, so the state follows whatever text that box
    // holds.
    state.ComPortName = form.ComboBox1->currentText();
    form.Edit1->setText(QString::number(state.TimeLimit));
    // Checking a radio button runs its handler, which normalises the value.
    if (state.GameType == 1)
        form.RadioButton5->setChecked(true);
    else
        form.RadioButton6->setChecked(true);
    if (state.SoundOn == 1)
        form.RadioButton1->setChecked(true);
    else
        form.RadioButton2->setChecked(true);
    form.setCaption(Caption::Label6, ClockText(state.TimeLimit));
    form.BComPort1->SetPort(state.ComPortName);
    SetupQuestion(state);
}

void OpenPort(ComPort &port)
{
    port.Open();
}

void ClosePort(ComPort &port)
{
    port.Close();
}

void ListPortsInto(QComboBox *portBox)
{
    QStringList items;
    ListSerialPorts(items);
    const QString text = portBox->currentText();
    portBox->clear();
    portBox->addItems(items);
    // With no item selected, the text read before clear() is put back as edit text, even when that
    // port is no longer listed.
    portBox->setCurrentIndex(-1);
    portBox->setEditText(text);
}
