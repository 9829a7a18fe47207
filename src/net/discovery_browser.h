#pragma once

#include "app/platform.h"
#include "net/discovery_message.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

#include <memory>

// The search for games on the local network and on this computer: while it runs it sends a query
// every kRefreshMs to its targets and keeps a list of the hosts that answered. A game that answers
// from a loopback address or one of this machine's own is on this computer, listed once however
// many of its addresses answered. A host that stays silent for
// kExpiryMs leaves the list; the list holds at most kMaxGames, so a flood of forged answers
// cannot make it grow. It sends nothing while stopped.
//
// Every search draws a random token that its queries carry; only answers echoing it are taken, so
// nobody who has not heard a query can put a game in the list. One sender address fills at most
// kMaxPerSender entries, so one machine cannot hide the others.
class DiscoveryBrowser : public QObject {
    Q_OBJECT

public:
    static constexpr int kRefreshMs = 2000;
    static constexpr int kExpiryMs = 6000;
    static constexpr int kMaxGames = 32;
    static constexpr int kMaxPerSender = 2;
    static constexpr int kSweepMs = 500;
    // How long a search waits for a first answer before it says nothing was found.
    static constexpr int kNothingFoundMs = 4000;

    struct FoundGame {
        QString name;
        QHostAddress address;
        quint16 tcpPort = 0;
        QString programVersion;
        qint64 lastHeard = 0;
        bool thisComputer = false; // then address is 127.0.0.1, whichever answered
    };

    // Queries settings.searchAddresses on settings.port, and with settings.searchNetwork also the
    // local network (see networkTargets()). Intervals go through timing.
    DiscoveryBrowser(const DiscoverySettings& settings, const Timing& timing, QObject* parent = nullptr);

    void start();
    void stop();
    bool isSearching() const { return m_searching; }
    // The search has waited kNothingFoundMs and the list is empty.
    bool nothingFound() const { return m_searching && m_waited && m_games.isEmpty(); }

    const QList<FoundGame>& games() const { return m_games; }

    // One answer as it arrived; public so that a screen can be shown with games in its list.
    void takeAnswer(const QByteArray& datagram, const QHostAddress& sender);
    // What this search's queries carry (and its answers must); empty while stopped.
    QByteArray token() const { return m_token; }

    // The broadcast address of every up, non-loopback IPv4 interface and the IPv6 all-nodes group
    // on every up interface that can multicast.
    static QList<QHostAddress> networkTargets();

Q_SIGNALS:
    void gamesChanged();

private:
    void sendQueries();
    void readAnswers();
    void dropSilent();
    bool isThisComputer(const QHostAddress& sender) const;

    DiscoverySettings m_settings;
    std::unique_ptr<QUdpSocket> m_socket; // one per search
    QTimer m_refresh;
    QTimer m_sweep;
    QTimer m_wait; // until nothingFound() may say so
    bool m_waited = false;
    QList<QHostAddress> m_ownAddresses; // read at start()
    QElapsedTimer m_clock;
    int m_expiryMs;
    QList<FoundGame> m_games;
    bool m_searching = false;
    QByteArray m_token; // drawn at start()
};
