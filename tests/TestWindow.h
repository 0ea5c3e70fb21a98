#pragma once

#include "testsupport/PtyPair.h"
#include "ui/ErrorBox.h"
#include "ui/Main.h"
#include "ui/QweshF.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

// A main window (TForm1 or a probing subclass) and its dialog as start-up makes them, with a
// settings file in a fresh folder; by default the file names a pseudo-terminal as the button
// console's port.
template <typename Form> struct TestWindow
{
    explicit TestWindow(const QByteArray &settings = {})
    {
        const QByteArray ini =
            settings.isEmpty() ? "[setting]\ncom=" + pty.slavePath().toUtf8() + "\n" : settings;
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.write(ini);
        file.close();
        Guarded([this] { form.FormCreate(); })();
        form.setDialog(dialog);
    }
    QString path() const { return dir.filePath(QStringLiteral("Quorvex.ini")); }
    QByteArray settingsBytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    PtyPair pty;
    QTemporaryDir dir;
    GameState state;
    Form form{state, path()};
    TForm2 *dialog = new TForm2(&form, state, form);
};
