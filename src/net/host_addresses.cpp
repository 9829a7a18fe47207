/*
 * Turns addresses into the text players read and type, and checks and splits what a player types.
 * ofThisMachine gathers addresses from interfaces; joinable and globalIPv6 filter them, format
 * each through forPlayers and drop repeated texts. splitHostAndPort and problemWith read the same
 * typed forms: a host with one colon, bracketed IPv6 with an optional port, and a bare IPv6
 * address.
 */
#include "net/host_addresses.h"

#include <QNetworkInterface>

#include <optional>

namespace host_addresses {

namespace {

bool isIPv4(const QHostAddress& address)
{
    bool mapped = false;
    address.toIPv4Address(&mapped);
    return mapped;
}

// Only a whole number from 1 to 65535 passes: empty or non-numeric text fails toUInt, and 0 or
// 70000 fail the range check.
std::optional<quint16> portOf(QStringView text)
{
    bool ok = false;
    const uint port = text.toUInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

} // namespace

QString forPlayers(const QHostAddress& address, quint16 port, quint16 usualPort)
{
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    const QString text = mapped ? QHostAddress(v4).toString() : address.toString();
    if (port == usualPort)
        return text;
    // Only IPv6 text gets brackets, so its own colons stay apart from the port's: fe80::1 with
    // port 4000 and usual port 3456 gives [fe80::1]:4000.
    return (mapped ? text : QStringLiteral("[%1]").arg(text)) + QStringLiteral(":%1").arg(port);
}

QStringList joinable(const QList<QHostAddress>& addresses, quint16 port, quint16 usualPort)
{
    QStringList v4;
    QStringList v6;
    for (const QHostAddress& address : addresses) {
        if (address.isLoopback() || address.isNull())
            continue;
        // Mapped addresses join the IPv4 list, as forPlayers prints them as IPv4; an address
        // listed both plainly and mapped gives the same text, so the contains check keeps one.
        QStringList& list = isIPv4(address) ? v4 : v6;
        const QString text = forPlayers(address, port, usualPort);
        if (!list.contains(text))
            list.append(text);
    }
    if (v4.isEmpty() && v6.isEmpty())
        return { port == usualPort ? QStringLiteral("localhost") : QStringLiteral("localhost:%1").arg(port) };
    return v4 + v6;
}

QStringList globalIPv6(const QList<QHostAddress>& addresses, quint16 port)
{
    QStringList global;
    for (const QHostAddress& address : addresses) {
        if (address.protocol() != QAbstractSocket::IPv6Protocol || isIPv4(address) || !address.isGlobal()
            || address.isUniqueLocalUnicast() || address.isSiteLocal())
            continue;
        QHostAddress plain(address);
        // Cleared so the shown text carries no %interface suffix.
        plain.setScopeId({});
        // A usual port of 0 makes any nonzero port appear, as in [2001:db8::1]:3456.
        const QString text = forPlayers(plain, port, 0);
        if (!global.contains(text))
            global.append(text);
    }
    return global;
}

QList<QHostAddress> ofThisMachine()
{
    QList<QHostAddress> addresses;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        // Down and loopback interfaces are skipped whole; each address entry of a kept interface
        // is appended, repeats included.
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            addresses.append(entry.ip());
    }
    return addresses;
}

std::pair<QString, quint16> splitHostAndPort(const QString& text, quint16 usualPort)
{
    // Only [host] or [host]:port with a valid port is split; other text after the bracket, or no
    // closing bracket, returns the whole text with usualPort.
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close > 0) {
            const QString host = text.mid(1, close - 1);
            const QStringView rest = QStringView(text).mid(close + 1);
            if (rest.isEmpty())
                return { host, usualPort };
            if (rest.startsWith(u':')) {
                if (const auto port = portOf(rest.mid(1)))
                    return { host, *port };
            }
        }
        return { text, usualPort };
    }
    const qsizetype colon = text.indexOf(u':');
    // Exactly one colon means host:port; two or more are read as a bare IPv6 address, so
    // 2001:db8::1 keeps usualPort instead of splitting at its last colon.
    if (colon < 0 || colon != text.lastIndexOf(u':'))
        return { text, usualPort }; // no port, or a bare IPv6 address
    if (const auto port = portOf(QStringView(text).mid(colon + 1)))
        return { text.left(colon), *port };
    return { text, usualPort };
}

std::optional<QString> problemWith(const QString& text)
{
    const QString badPort = QStringLiteral("The port after the colon must be a number from 1 to 65535.");
    const QString inBrackets = QStringLiteral("Write an IPv6 address with a port in brackets, like [2001:db8::1]:3456.");
    // Bracketed text must close and hold something QHostAddress reads as IPv6; after the bracket
    // only nothing, or a colon and a valid port, may follow.
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0 || QHostAddress(text.mid(1, close - 1)).protocol() != QAbstractSocket::IPv6Protocol)
            return inBrackets;
        const QStringView rest = QStringView(text).mid(close + 1);
        if (rest.isEmpty())
            return std::nullopt;
        if (!rest.startsWith(u':'))
            return inBrackets;
        return portOf(rest.mid(1)) ? std::nullopt : std::optional(badPort);
    }
    const qsizetype colons = text.count(u':');
    if (colons == 1 && text.indexOf(u':') == 0)
        return QStringLiteral("Write the other computer's name or address before the colon.");
    if (colons == 1)
        return portOf(QStringView(text).mid(text.indexOf(u':') + 1)) ? std::nullopt : std::optional(badPort);
    // Several colons pass only as a bare IPv6 address, so a:b:c is asked for brackets; text with
    // no colon is never reported.
    if (colons > 1 && QHostAddress(text).protocol() != QAbstractSocket::IPv6Protocol)
        return inBrackets;
    return std::nullopt;
}

} // namespace host_addresses
