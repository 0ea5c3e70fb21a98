#include "ButtonService.h"

#include <utility>

ButtonService::ButtonService(QObject *parent) : QObject(parent), m_server(new ButtonServer)
{
    m_thread.setObjectName(QStringLiteral("ButtonService"));
    // Both in the service's thread, where the button's delay is known.
    connect(m_server, &ButtonServer::pressed, m_server,
            [this](int number, int team, qint64 arrivalNs) {
                const qint64 delayNs = m_server->delayNs(number);
                QMetaObject::invokeMethod(this, [this, number, team, arrivalNs, delayNs] {
                    emit pressed(number, team, arrivalNs, delayNs);
                });
            });
    connect(m_server, &ButtonServer::phonesChanged, m_server, [this] {
        if (std::exchange(m_phonesPending, true))
            return;
        QMetaObject::invokeMethod(
            m_server, [this] { tellPhones(); }, Qt::QueuedConnection);
    });
}

ButtonService::~ButtonService()
{
    if (!m_thread.isRunning()) {
        delete m_server;
        return;
    }
    // The server goes while its thread still runs: what it and its sockets leave to be deleted
    // later is deleted then, which a thread that has finished no longer does.
    inService([this] { delete m_server; }, true);
    m_thread.quit();
    m_thread.wait();
}

template <typename Call> void ButtonService::inService(Call call, bool wait)
{
    QMetaObject::invokeMethod(m_server, std::move(call),
                              wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

QString ButtonService::start(quint16 port)
{
    // The thread starts with the first start, so that phones left off cost nothing: till then
    // the server, which does nothing, stays in the owner's thread.
    if (!m_thread.isRunning()) {
        m_server->moveToThread(&m_thread);
        m_thread.start();
    }
    QString failure;
    inService(
        [&] {
            failure = m_server->start(port);
            m_port = m_server->port();
            m_code = m_server->code();
        },
        true);
    return failure;
}

void ButtonService::stop()
{
    if (!m_thread.isRunning())
        return;
    inService([this] { m_server->stop(); }, true);
    m_port = 0;
    m_code.clear();
}

void ButtonService::setTeams(const Teams &teams)
{
    inService([this, teams] { m_server->setTeams(teams); });
}

void ButtonService::setTeamState(int team, ButtonServer::TeamState state)
{
    inService([this, team, state] { m_server->setTeamState(team, state); });
}

void ButtonService::answer(int number, ButtonServer::Result result)
{
    inService([this, number, result] { m_server->answer(number, result); });
}

void ButtonService::tellPhones()
{
    m_phonesPending = false;
    QMetaObject::invokeMethod(
        this, [this, phones = m_server->phones(), longest = m_server->longestDelayNs()] {
            m_phones = phones;
            m_longestDelayNs = longest;
            emit phonesChanged();
        });
}
