#pragma once

#include <QString>

class QWidget;

// Asks the host a question in a modal box captioned with the application title, with the
// buttons "Да" and "Нет". Enter, and the first focus, go to "Нет" unless yesByDefault.
// True when the host answered "Да".
bool AskYesNo(QWidget *parent, const QString &text, bool yesByDefault);
