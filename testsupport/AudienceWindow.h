#pragma once

#include "ui/AudienceScreen.h"

#include <QApplication>

// The audience screen while it is open: a window of its own among the program's windows.
inline AudienceScreen *audience()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *screen = qobject_cast<AudienceScreen *>(window); screen && screen->isVisible())
            return screen;
    }
    return nullptr;
}
