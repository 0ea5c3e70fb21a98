#include "PhoneButtons.h"

#include "AudienceControl.h"
#include "PressInbox.h"
#include "phones/LocalNetwork.h"
#include "phones/QrCode.h"
#include "settings/ExtraSettings.h"
#include "storage/EIniFileException.h"

using Result = ButtonServer::Result;
using TeamState = ButtonServer::TeamState;

namespace {

// What a press of team would do in the game as it stands.
TeamState stateOf(const GameState &state, int team)
{
    if (state.DialogTeam == team)
        return TeamState::Answering;
    const bool question = state.AcceptPresses == 1 || state.DialogTeam != 0;
    if (question && state.TeamArmed[team] != 1)
        return TeamState::Out;
    return state.AcceptPresses == 1 ? TeamState::Open : TeamState::Closed;
}

// What became of a press of team that found the game as state is: the game takes the first
// armed press while it takes presses (ReceivePress), and drops every other.
Result outcomeOf(const GameState &state, int team)
{
    switch (stateOf(state, team)) {
    case TeamState::Open:
        return Result::First;
    case TeamState::Out:
        return Result::Out;
    case TeamState::Answering:
        return Result::Late;
    case TeamState::Closed:
        break;
    }
    return state.DialogTeam != 0 ? Result::Late : Result::Closed;
}

} // namespace

PhoneButtons::PhoneButtons(const GameState &state, GameEvents &events, PressInbox &inbox,
                           AudienceControl &audience, QString settingsPath, QObject *parent)
    : QObject(parent), m_state(state), m_inbox(inbox), m_audience(audience),
      m_settingsPath(std::move(settingsPath)), m_service(this)
{
    setObjectName(QStringLiteral("PhoneButtons"));
    events.subscribe(*this);
    connect(&m_service, &ButtonService::pressed, this, &PhoneButtons::pressed);
    connect(&m_service, &ButtonService::phonesChanged, this, [this] {
        holdForDelays();
        emit phonesChanged();
    });
    connect(&m_audience, &AudienceControl::joinChanged, this, [this](bool shown) {
        m_joinShown = shown;
        emit joinChanged(shown);
    });
}

QString PhoneButtons::load(const PhoneChoice &choice)
{
    m_choice = choice;
    return m_choice.on ? setOn(true) : QString();
}

QString PhoneButtons::setOn(bool on)
{
    if (on && !isOn()) {
        const QString failure = m_service.start(quint16(m_choice.port));
        if (!failure.isEmpty()) {
            emit onChanged(false);
            return QStringLiteral("Кнопки-телефоны не включились: ") + failure;
        }
        m_address = RoomAddresses().value(0);
        sendStates();
    } else if (!on && isOn()) {
        showJoin(false);
        m_service.stop();
        m_inbox.setHoldNs(0);
    }
    // A settings file that cannot be written keeps the choice for this run only.
    try {
        SavePhonesOn(m_settingsPath, on);
    } catch (const EIniFileException &) {
    }
    m_choice.on = on;
    emit onChanged(on);
    return {};
}

QString PhoneButtons::pageAddress() const
{
    if (!isOn())
        return {};
    return QStringLiteral("http://%1:%2/").arg(m_address.toString()).arg(m_service.port());
}

void PhoneButtons::setAddress(const QHostAddress &address)
{
    m_address = address;
    if (m_joinShown)
        showJoinNow();
}

void PhoneButtons::showJoin(bool shown)
{
    if (shown && isOn())
        showJoinNow();
    else if (m_joinShown)
        m_audience.setJoin({}, {}, {});
}

void PhoneButtons::showJoinNow()
{
    const QString address = pageAddress();
    m_audience.setJoin(address, QrEncode(address), m_service.code());
}

void PhoneButtons::byteRead(const Press &press)
{
    if (press.button != 0)
        m_outcomes.emplace_back(press.button, outcomeOf(m_state, press.byte));
}

void PhoneButtons::arrivalHandled()
{
    for (const auto &[button, outcome] : m_outcomes)
        m_service.answer(button, outcome);
    m_outcomes.clear();
    statesSoon();
}

void PhoneButtons::started()
{
    showJoin(false);
    statesSoon();
}

// Stamped on arrival by the service; the delay made up for, where the host wants it. A phone's
// presses keep their own order whatever its round trip does meanwhile, so that each result goes
// back to the press it is for.
void PhoneButtons::pressed(int number, int team, qint64 arrivalNs, qint64 delayNs)
{
    const qint64 delay = m_choice.compensate ? delayNs : 0;
    qint64 &last = m_lastStamps[number];
    last = std::max(last, arrivalNs - delay);
    m_inbox.add({team, last, arrivalNs, number});
}

void PhoneButtons::holdForDelays()
{
    m_inbox.setHoldNs(m_choice.compensate ? m_service.longestDelayNs() : 0);
}

void PhoneButtons::statesSoon()
{
    if (m_statesPending || !isOn())
        return;
    m_statesPending = true;
    QMetaObject::invokeMethod(this, &PhoneButtons::sendStates, Qt::QueuedConnection);
}

void PhoneButtons::sendStates()
{
    m_statesPending = false;
    for (int team = 1; team <= TeamCount; ++team)
        m_service.setTeamState(team, stateOf(m_state, team));
}
