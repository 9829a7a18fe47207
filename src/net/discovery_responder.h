#pragma once

#include "net/discovery_message.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QUdpSocket>

#include <deque>

// A hosting game's answer to the search for games on the local network: while it runs it answers
// every well-formed query on its UDP port with the host's name, TCP port and program version.
//
// It helps no attacker: only a well-formed query is answered, the answer is never larger than the
// query, at most kMaxPerSource answers a second go to one address and kMaxAnswers in all, and
// every other datagram is dropped without a trace (one over discovery::kMaxDatagram bytes unread).
// A flood is read in batches, so the event loop stays free for the game.
//
// Several hosts on one machine share the port (address reuse): a broadcast or multicast query
// reaches each of them, a unicast one only the last that bound.
class DiscoveryResponder : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxPerSource = 10;
    static constexpr int kMaxAnswers = 100;
    static constexpr int kWindowMs = 1000;
    static constexpr int kBatch = 64;

    explicit DiscoveryResponder(QObject* parent = nullptr);

    // Starts answering on udpPort for the host described; false when the port cannot be bound.
    bool start(quint16 udpPort, const discovery::HostAnswer& host);
    void stop();
    bool isActive() const { return m_socket.state() == QAbstractSocket::BoundState; }

    // Whether an answer may go to this source: never to a broadcast or multicast address, which a
    // forged query would use to make the host answer a whole network.
    bool isAnswerable(const QHostAddress& source) const;

    // Answers sent since the start.
    qint64 answersSent() const { return m_answersSent; }

private:
    void readBatch();
    void handle(const QByteArray& datagram, const QHostAddress& sender, quint16 senderPort);
    // Whether another answer to this address keeps within the limits; records it if so.
    bool withinLimits(const QHostAddress& sender);

    struct Sent {
        qint64 at;
        QHostAddress to;
    };

    QUdpSocket m_socket;
    discovery::HostAnswer m_host;
    QList<QHostAddress> m_broadcasts; // this machine's, read at start()
    QElapsedTimer m_clock;
    // The answers of the last kWindowMs, oldest first; never more than kMaxAnswers.
    std::deque<Sent> m_recent;
    qint64 m_answersSent = 0;
};
