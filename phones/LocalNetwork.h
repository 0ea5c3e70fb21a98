#pragma once

#include <QHostAddress>
#include <QList>
#include <utility>

// The room's network as this machine sees it: the networks of its own interfaces.
using Subnet = std::pair<QHostAddress, int>; // an address of the machine and its prefix length

// address as people write it: an IPv4 address reached over IPv6 as IPv4 ("192.168.1.20").
QString AddressText(const QHostAddress &address);
// The networks of the machine's interfaces that are up, loopback included.
QList<Subnet> LocalSubnets();
// Whether peer is this machine or on one of subnets (an IPv4 peer reached over IPv6 counts by
// its IPv4 address), or an IPv6 link-local neighbour.
bool IsLocalPeer(const QHostAddress &peer, const QList<Subnet> &subnets);
// The machine's addresses a phone in the room may reach it at, best first: IPv4 addresses of
// wireless, then wired, then other interfaces, private ones before the others; loopback only
// when there is nothing else.
QList<QHostAddress> RoomAddresses();
