#pragma once

#include "AppError.h"

#include <QString>

// The application title: the executable's file name without its folder, cut before its
// first ".", with every character after the first in lower case ("QUORVEX.EXE" -> "Quorvex").
QString ApplicationTitle(const QString &executablePath);

// The error box's text: the message with "." appended when its last character comes after
// "." in the character table, so "Нет порта" gets one and "Готово." or "Ой!" do not.
QString ErrorBoxText(const QString &message);

// Shows an error raised by a handler, a timer tick or the window's creation: a modal box
// with the application title as caption, the stop icon and one "OK" button.
void ShowException(const AppError &error);

// Wraps a handler so that an error it raises is shown in the error box and the program
// goes on; the rest of the handler is skipped. Errors are caught here, in the main window's
// close, which stays open when the port cannot be closed, and in the console's press
// handler, which drops them without a box.
template <typename Handler> auto Guarded(Handler handler)
{
    return [handler] {
        try {
            handler();
        } catch (const AppError &error) {
            ShowException(error);
        }
    };
}
