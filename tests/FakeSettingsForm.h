#pragma once

#include "base/AppError.h"
#include "settings/SettingsForm.h"

#include <QStringList>

// Stands in for the main window: keeps the two texts, records every call in order and can
// fail closing or opening the port as the serial layer would.
class FakeSettingsForm : public SettingsForm
{
public:
    QString portText;
    QString timeText;
    bool closeFails = false;
    bool openFails = false;
    QStringList calls;

    void clearPortBox() override
    {
        calls << QStringLiteral("clearPortBox");
        portText.clear();
    }
    void setPortBoxText(const QString &text) override
    {
        calls << QStringLiteral("setPortBoxText ") + text;
        portText = text;
    }
    QString portBoxText() const override { return portText; }
    QString timeFieldText() const override { return timeText; }
    void closePort() override
    {
        calls << QStringLiteral("closePort");
        if (closeFails)
            throw AppError(QStringLiteral("close failed"));
    }
    void setPortName(const QString &name) override
    {
        calls << QStringLiteral("setPortName ") + name;
    }
    void openPort() override
    {
        calls << QStringLiteral("openPort");
        if (openFails)
            throw AppError(QStringLiteral("open failed"));
    }
};
