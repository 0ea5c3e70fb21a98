#pragma once

#include <QApplication>
#include <functional>

// The application object of a measured program, with a look at every event it delivers:
// `before` runs as an event is about to reach its receiver, `after` once the receiver and
// everything it did in turn (painting, nested events) has returned. Between the two the event
// takes Qt's own path unchanged; the hooks cost a function call each.
// The hooks see the user-interface thread's events only; Qt calls notify() in the program's
// other threads too (the audio thread), which the measurements leave alone.
// `after` gets the receiver only to compare: a deferred delete has destroyed it by then.
class ProbeApplication : public QApplication
{
public:
    ProbeApplication(int &argc, char **argv);

    std::function<void(QObject *receiver, QEvent *event)> before;
    std::function<void(const QObject *receiver, QEvent::Type type)> after;

    bool notify(QObject *receiver, QEvent *event) override;

private:
    const Qt::HANDLE m_userInterfaceThread;
};
