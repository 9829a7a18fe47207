#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Addresses as a player reads and types them.
namespace host_addresses {

// "192.168.1.5", or with a port other than usualPort "192.168.1.5:4000" and "[fe80::1%eth0]:4000".
// An IPv4 address mapped into IPv6 is shown as IPv4.
QString forPlayers(const QHostAddress& address, quint16 port, quint16 usualPort);

// The addresses another player can type to reach this machine: IPv4 first, then IPv6;
// "localhost" when there is none.
QStringList joinable(const QList<QHostAddress>& addresses, quint16 port, quint16 usualPort);
// The global IPv6 addresses among `addresses` (not link-local, not unique-local fc00::/7, not loopback),
// as "[2001:db8::1]:3456": reachable from the internet without a router's help.
QStringList globalIPv6(const QList<QHostAddress>& addresses, quint16 port);
// The up, non-loopback addresses of this machine's interfaces.
QList<QHostAddress> ofThisMachine();

// "host", "host:port", "[v6]:port" or a bare IPv6 address: the host and its port (usualPort when
// none or not a port).
std::pair<QString, quint16> splitHostAndPort(const QString& text, quint16 usualPort);
// What is wrong with a typed address, for the player; nullopt when it can be joined as typed
// (whether anybody hosts there is another matter).
std::optional<QString> problemWith(const QString& text);

} // namespace host_addresses
