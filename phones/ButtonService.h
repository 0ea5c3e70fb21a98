#pragma once

#include "ButtonServer.h"

#include <QObject>
#include <QThread>

// The network buttons' service (ButtonServer) in a thread of its own, so that its sockets and
// its messages to the buttons never hold up the thread that owns this (the window's, and with
// it the console's presses), and a press is stamped on its arrival whatever that thread is
// doing. Called from the owner's thread only: start and stop wait for the service; what the
// buttons are told goes to it in order and at once, without waiting; what the service knows of
// them comes back as it changes.
class ButtonService : public QObject
{
    Q_OBJECT

public:
    explicit ButtonService(QObject *parent = nullptr);
    ~ButtonService() override;

    // As ButtonServer's.
    QString start(quint16 port);
    void stop();
    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    const QString &code() const { return m_code; }
    void setTeams(const Teams &teams);
    void setTeamState(int team, ButtonServer::TeamState state);
    void answer(int number, ButtonServer::Result result);

    // As the service told last.
    const QList<ButtonServer::Phone> &phones() const { return m_phones; }
    qint64 longestDelayNs() const { return m_longestDelayNs; }

signals:
    // Button number of team pressed; arrivalNs on the monotonic clock, delayNs the button's
    // delay as ButtonServer::delayNs gave it then.
    void pressed(int number, int team, qint64 arrivalNs, qint64 delayNs);
    // phones() or longestDelayNs() have changed.
    void phonesChanged();

private:
    // Runs call in the service's thread, and waits for it when wait.
    template <typename Call> void inService(Call call, bool wait = false);
    // In the service's thread: what it knows of the buttons, to the owner's, once for the
    // changes that come together.
    void tellPhones();

    QThread m_thread;
    ButtonServer *m_server;       // lives in m_thread once started
    bool m_phonesPending = false; // the service's thread's own
    quint16 m_port = 0;
    QString m_code;
    QList<ButtonServer::Phone> m_phones;
    qint64 m_longestDelayNs = 0;
};
