#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <type_traits>

// A control of a window by its design name, which is its object name: how the checks, the
// benchmark and the tools reach the windows' insides. A dialog is a child of its window; a
// widget is taken only from the window asked for, so the window's Label1 is never the
// dialog's. Every caller names a control of the design, so one that is missing stops the
// program.
template <typename T> T *control(const QObject *window, const QString &name)
{
    const QList<T *> found = window->findChildren<T *>(name);
    for (T *candidate : found) {
        if constexpr (std::is_base_of_v<QWidget, T>) {
            if (candidate->window() != window)
                continue;
        }
        return candidate;
    }
    qFatal("%s has no %s named %s", qPrintable(window->objectName()),
           T::staticMetaObject.className(), qPrintable(name));
}
