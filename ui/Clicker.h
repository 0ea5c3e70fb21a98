#pragma once

#include "settings/SettingKeys.h"

#include <QObject>

class QAction;
class QPushButton;
class QWidget;

// The keys of [keys], such as a presenter's clicker sends, in every window of the program:
// start acts as a click of "Старт/Пауза" while that button is enabled, yes and no as a click of
// "Да" and "Нет" while the verdict dialog is up, audience as F5 does. A key the program has a
// use for already stays with that use and is not taken: Enter, Return and Space (the focused
// button), Tab and Shift+Tab (the focus), the audience screen's Esc and F11, the keys of the
// window's menu, and a key given to an earlier of start, yes, no and audience. A text field
// with the focus keeps the keys it types, as it keeps Ctrl+Z.
class Clicker : public QObject
{
    Q_OBJECT

public:
    // window: the main window, with its menu; start: its "Старт/Пауза"; dialog: the verdict
    // dialog; audience: the menu's action for the audience screen.
    Clicker(const ClickerKeys &keys, QWidget &window, QPushButton &start, QWidget &dialog,
            QAction &audience);
};
