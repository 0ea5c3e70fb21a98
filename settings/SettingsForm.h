#pragma once

#include <QString>

// What loading and applying the settings need of the main window.
class SettingsForm
{
public:
    virtual ~SettingsForm() = default;

    // Empties the port box (ComboBox1): its text and its list.
    virtual void clearPortBox() = 0;
    virtual void setPortBoxText(const QString &text) = 0;
    virtual QString portBoxText() const = 0;
    // The time field's (Edit1) text.
    virtual QString timeFieldText() const = 0;
    // ClosePort: closes the console port; nothing happens when it is closed.
    virtual void closePort() = 0;
    // Gives the serial component (BComPort1) its port name.
    virtual void setPortName(const QString &name) = 0;
    // OpenPort: opens the console port.
    virtual void openPort() = 0;
};
