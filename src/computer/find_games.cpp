/*
 * Implements --find. It checks the discovery port and addresses, runs a DiscoveryBrowser for
 * kFindMs, and prints each game found as a tab-separated line of name, address and TCP port. It
 * then leaves the event loop with status 0. Bad input prints one error to stderr and returns 2
 * without searching.
 */
#include "computer/find_games.h"

#include "app/dev_hooks.h"
#include "net/discovery_browser.h"
#include "net/host_addresses.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimer>

#include <cstdio>

namespace computer {

namespace {

void printLine(FILE* stream, const QString& text)
{
    // Flushed at once, so a reader at the other end of a pipe sees each line as soon as it is
    // printed.
    std::fputs(qPrintable(text + QLatin1Char('\n')), stream);
    std::fflush(stream);
}

std::optional<QList<QHostAddress>> targetsOf(const QStringList& addresses)
{
    QList<QHostAddress> targets;
    for (const QString& text : addresses) {
        if (text == QStringLiteral("localhost")) {
            targets << DiscoverySettings().searchAddresses; // every game on this computer
            continue;
        }
        const QHostAddress address(text);
        // One unparsable address rejects the whole list; host names other than localhost are not
        // resolved.
        if (address.isNull())
            return std::nullopt;
        targets << address;
    }
    return targets;
}

} // namespace

std::optional<quint16> portNumber(const QString& text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    // Non-integer text, 0, and values above 65535 such as 70000 give no port.
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

int findGames(const QStringList& addresses, const QString& discoveryPort)
{
    const std::optional<quint16> port = portNumber(discoveryPort);
    const std::optional<QList<QHostAddress>> targets = targetsOf(addresses);
    if (!port || !targets) {
        printLine(stderr, QStringLiteral("kelvex-computer: --find takes numeric addresses (or localhost), "
                                         "--discovery-port a number from 1 to 65535"));
        return 2;
    }
    DiscoverySettings settings;
    settings.port = *port;
    // No address: the local network and this computer, as the setup screen searches.
    settings.searchNetwork = targets->isEmpty() && !dev_hooks::searchOnlyThisComputer();
    if (!targets->isEmpty())
        settings.searchAddresses = *targets;
    DiscoveryBrowser search(settings, Timing());
    QSet<QString> printed;
    QObject::connect(&search, &DiscoveryBrowser::gamesChanged, &search, [&search, &printed] {
        for (const DiscoveryBrowser::FoundGame& game : search.games()) {
            const QString address = host_addresses::forPlayers(game.address, 0, 0);
            // The key is the address and port, so a game that reappears in later gamesChanged
            // updates is printed only once.
            const QString key = QStringLiteral("%1 %2").arg(address).arg(game.tcpPort);
            if (printed.contains(key))
                continue;
            printed.insert(key);
            printLine(stdout, QStringLiteral("%1\t%2\t%3").arg(game.name, address).arg(game.tcpPort));
        }
    });
    // The timer ends the event loop after kFindMs, whatever has been found, and exec then returns
    // 0.
    QTimer::singleShot(kFindMs, qApp, [] { QCoreApplication::exit(0); });
    search.start();
    return QCoreApplication::exec();
}

} // namespace computer
