/*
 * Runs the search side of game discovery. start() binds a fresh UDP socket, draws a token and
 * starts three timers: the refresh timer resends queries, the sweep timer drops hosts not heard
 * within the expiry, and the single-shot wait lets nothingFound() report. Answers go from
 * readyRead through readAnswers() to takeAnswer(), which updates or appends an entry and emits
 * gamesChanged(). stop() stops all of this and empties the list.
 */
#include "net/discovery_browser.h"

#include "net/host_addresses.h"

#include <QNetworkInterface>

#include <algorithm>

namespace {

// Answers are small; anything bigger is no answer.
constexpr int kBatch = 64;

} // namespace

DiscoveryBrowser::DiscoveryBrowser(const DiscoverySettings& settings, const Timing& timing, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_expiryMs(timing.interval(kExpiryMs))
{
    m_clock.start();
    m_refresh.setInterval(timing.interval(kRefreshMs));
    connect(&m_refresh, &QTimer::timeout, this, &DiscoveryBrowser::sendQueries);
    m_sweep.setInterval(timing.interval(kSweepMs));
    connect(&m_sweep, &QTimer::timeout, this, &DiscoveryBrowser::dropSilent);
    m_wait.setSingleShot(true);
    m_wait.setInterval(timing.interval(kNothingFoundMs));
    // The list has not changed, but the signal makes a view read nothingFound() again now that the
    // wait is over.
    connect(&m_wait, &QTimer::timeout, this, [this] {
        m_waited = true;
        Q_EMIT gamesChanged();
    });
}

void DiscoveryBrowser::start()
{
    // A second start() keeps the running search, its token and its list.
    if (m_searching)
        return;
    // A fresh port for every search, dual-stack, so that answers come back over IPv4 and IPv6.
    auto socket = std::make_unique<QUdpSocket>();
    // On a failed bind nothing is started and m_searching stays false, so a later start() can try
    // again.
    if (!socket->bind(QHostAddress::Any, 0))
        return;
    m_socket = std::move(socket);
    connect(m_socket.get(), &QUdpSocket::readyRead, this, &DiscoveryBrowser::readAnswers);
    m_searching = true;
    // A new token per search, so answers to an earlier search's queries no longer match.
    m_token = discovery::newToken();
    m_waited = false;
    m_ownAddresses = host_addresses::ofThisMachine();
    m_wait.start();
    m_refresh.start();
    m_sweep.start();
    // The first query goes out at once instead of after the first refresh interval.
    sendQueries();
}

void DiscoveryBrowser::stop()
{
    if (!m_searching)
        return;
    m_searching = false;
    m_refresh.stop();
    m_sweep.stop();
    m_wait.stop();
    m_socket.reset();
    m_token.clear();
    // gamesChanged() only when there was something to clear.
    if (!m_games.isEmpty()) {
        m_games.clear();
        Q_EMIT gamesChanged();
    }
}

void DiscoveryBrowser::sendQueries()
{
    // Network targets are worked out again every round, so an interface that comes up during the
    // search is queried too.
    QList<QHostAddress> targets = m_settings.searchAddresses;
    if (m_settings.searchNetwork)
        targets += networkTargets();
    const QByteArray query = discovery::query(m_token);
    for (const QHostAddress& target : targets)
        m_socket->writeDatagram(query, target, m_settings.port);
}

void DiscoveryBrowser::readAnswers()
{
    // At most kBatch datagrams per call, so a flood cannot hold the event loop in one call.
    for (int i = 0; i < kBatch && m_socket->hasPendingDatagrams(); ++i) {
        if (const auto datagram = discovery::takeNext(*m_socket))
            takeAnswer(datagram->bytes, datagram->sender);
    }
}

void DiscoveryBrowser::takeAnswer(const QByteArray& datagram, const QHostAddress& sender)
{
    const std::optional<discovery::HostAnswer> host = discovery::readAnswer(datagram, m_token);
    // readAnswer() already insists on the current token; the empty-token check also turns away
    // answers once the search has stopped.
    if (!host || sender.isNull() || m_token.isEmpty())
        return;
    const qint64 now = m_clock.elapsed();
    const bool here = isThisComputer(sender);
    const QHostAddress address = here ? QHostAddress(QHostAddress::LocalHost) : sender;
    for (FoundGame& game : m_games) {
        // TolerantConversion makes an IPv4-mapped IPv6 sender from the dual-stack socket equal its
        // plain IPv4 address.
        if (game.address.isEqual(address, QHostAddress::TolerantConversion) && game.tcpPort == host->tcpPort) {
            game.lastHeard = now;
            // lastHeard is always refreshed; the signal fires only when the shown details changed.
            if (game.name != host->name || game.programVersion != host->programVersion) {
                game.name = host->name;
                game.programVersion = host->programVersion;
                Q_EMIT gamesChanged();
            }
            return;
        }
    }
    const auto fromSender = std::count_if(m_games.begin(), m_games.end(), [&address](const FoundGame& game) {
        return game.address.isEqual(address, QHostAddress::TolerantConversion);
    });
    // Full limits refuse only new entries; known ones are still refreshed above. With
    // kMaxPerSender 2, a third port from one address is ignored.
    if (m_games.size() >= kMaxGames || fromSender >= kMaxPerSender)
        return;
    m_games.append({ host->name, address, host->tcpPort, host->programVersion, now, here });
    Q_EMIT gamesChanged();
}

bool DiscoveryBrowser::isThisComputer(const QHostAddress& sender) const
{
    if (sender.isLoopback())
        return true;
    return std::any_of(m_ownAddresses.begin(), m_ownAddresses.end(),
        [&sender](const QHostAddress& own) { return own.isEqual(sender, QHostAddress::TolerantConversion); });
}

void DiscoveryBrowser::dropSilent()
{
    const qint64 now = m_clock.elapsed();
    // With a 6000 ms expiry, a host last heard at 1000 ms is removed by the first sweep at or
    // after 7000 ms.
    const qsizetype removed
        = m_games.removeIf([this, now](const FoundGame& game) { return now - game.lastHeard >= m_expiryMs; });
    if (removed > 0)
        Q_EMIT gamesChanged();
}

QList<QHostAddress> DiscoveryBrowser::networkTargets()
{
    QList<QHostAddress> targets;
    // The IPv6 all-nodes group is link-local, so it is sent once per interface with that interface
    // as its scope.
    const QHostAddress allNodes(QStringLiteral("ff02::1"));
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp))
            continue;
        const bool loopback = flags.testFlag(QNetworkInterface::IsLoopBack);
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            // Broadcast only works for IPv4, and only on interfaces that report a broadcast
            // address.
            if (!loopback && entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.broadcast().isNull())
                targets.append(entry.broadcast());
        }
        if (flags.testFlag(QNetworkInterface::CanMulticast)) {
            QHostAddress group = allNodes;
            group.setScopeId(interface.name());
            targets.append(group);
        }
    }
    return targets;
}
