#pragma once

#include "testsupport/Controls.h"
#include "testsupport/Files.h"
#include "testsupport/PtyPair.h"
#include "ui/ErrorBox.h"
#include "ui/Main.h"
#include "ui/QweshF.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

// A main window (TForm1 or a probing subclass) and its dialog as start-up makes them, with a
// settings file in a fresh folder; by default the file names a pseudo-terminal as the button
// console's port. The window's insides are reached by their design names.
template <typename Form> struct TestWindow
{
    explicit TestWindow(const QByteArray &settings = {})
    {
        const QByteArray ini =
            settings.isEmpty() ? "[setting]\ncom=" + pty.slavePath().toUtf8() + "\n" : settings;
        if (!writeAll(path(), ini))
            qFatal("cannot write %s", qPrintable(path()));
        Guarded([this] { form.FormCreate(); })();
    }
    QString path() const { return dir.filePath(QStringLiteral("Quorvex.ini")); }
    QByteArray settingsBytes() const { return readAll(path()); }

    template <typename T = QWidget> T *find(const QString &name) const
    {
        return control<T>(&form, name);
    }
    QPushButton *button(const QString &name) const { return find<QPushButton>(name); }
    QLabel *label(const QString &name) const { return find<QLabel>(name); }
    QRadioButton *radio(const QString &name) const { return find<QRadioButton>(name); }
    QFrame *panel(const QString &name) const { return find<QFrame>(name); }
    QLineEdit *timeField() const { return find<QLineEdit>("Edit1"); }
    QComboBox *portBox() const { return find<QComboBox>("ComboBox1"); }
    QTimer *timer(int number) const { return find<QTimer>(QStringLiteral("Timer%1").arg(number)); }
    ComPort *port() const { return find<ComPort>("BComPort1"); }
    QPushButton *dialogButton(const QString &name) const
    {
        return control<QPushButton>(dialog, name);
    }
    QLabel *dialogLabel(const QString &name) const { return control<QLabel>(dialog, name); }

    PtyPair pty;
    QTemporaryDir dir;
    GameState state;
    Form form{state, path()};
    TForm2 *dialog = form.template findChild<TForm2 *>();
};
