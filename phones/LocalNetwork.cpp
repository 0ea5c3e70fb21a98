/*
 * Answers two questions from Qt's list of the machine's network interfaces: which peers are on the
 * room's network, and which addresses to show a phone. Every walk of the interfaces skips those
 * that are not both up and running. IsLocalPeer takes the list LocalSubnets built, so a caller can
 * build it once and test many peers against it. Addresses are compared in plain form, so an IPv4
 * peer seen through an IPv6 socket as ::ffff:a.b.c.d still matches IPv4 subnets.
 */
#include "LocalNetwork.h"

#include <QNetworkInterface>
#include <algorithm>

namespace {

QHostAddress plain(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4) : address;
}

bool isPrivate(const QHostAddress &address)
{
    return address.isInSubnet(QHostAddress(QStringLiteral("10.0.0.0")), 8) ||
           address.isInSubnet(QHostAddress(QStringLiteral("172.16.0.0")), 12) ||
           address.isInSubnet(QHostAddress(QStringLiteral("192.168.0.0")), 16);
}

bool isUp(const QNetworkInterface &interface)
{
    const auto up = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
    // Both flags must be set: an interface that is up but has no link is skipped.
    return (interface.flags() & up) == up;
}

} // namespace

QString AddressText(const QHostAddress &address)
{
    return plain(address).toString();
}

QList<Subnet> LocalSubnets()
{
    QList<Subnet> subnets;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        if (!isUp(interface))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            // A negative prefix length means the netmask is unknown, so the entry cannot describe
            // a subnet and is left out.
            if (entry.prefixLength() >= 0)
                subnets.append({entry.ip(), entry.prefixLength()});
        }
    }
    return subnets;
}

bool IsLocalPeer(const QHostAddress &peer, const QList<Subnet> &subnets)
{
    const QHostAddress address = plain(peer);
    // A peer with no address is never local.
    if (address.isNull())
        return false;
    // Loopback and link-local peers count without any subnet, since link-local addresses are not
    // routed beyond the local link.
    if (address.isLoopback() || address.isLinkLocal())
        return true;
    return std::any_of(subnets.cbegin(), subnets.cend(), [&address](const Subnet &subnet) {
        // Only subnets of the peer's own protocol are tried, so an IPv4 peer is checked against
        // IPv4 entries alone.
        return subnet.first.protocol() == address.protocol() &&
               address.isInSubnet(subnet.first, subnet.second);
    });
}

QList<QHostAddress> RoomAddresses()
{
    struct Candidate
    {
        int rank;
        QHostAddress address;
    };
    QList<Candidate> candidates;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        if (!isUp(interface) || interface.type() == QNetworkInterface::Loopback)
            continue;
        const int kind = interface.type() == QNetworkInterface::Wifi       ? 0
                         : interface.type() == QNetworkInterface::Ethernet ? 1
                                                                           : 2;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress &ip = entry.ip();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol || ip.isLoopback() ||
                ip.isLinkLocal())
                continue;
            candidates.append({kind * 2 + (isPrivate(ip) ? 0 : 1), ip});
        }
    }
    // A stable sort keeps Qt's interface order among addresses of equal rank.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.rank < b.rank; });
    QList<QHostAddress> addresses;
    for (const Candidate &candidate : candidates)
        addresses.append(candidate.address);
    // With no usable address the list holds only the loopback address, so callers never get an
    // empty list.
    if (addresses.isEmpty())
        addresses.append(QHostAddress(QHostAddress::LocalHost));
    return addresses;
}
