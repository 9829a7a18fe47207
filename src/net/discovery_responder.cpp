#include "net/discovery_responder.h"

#include <QNetworkInterface>

#include <algorithm>

DiscoveryResponder::DiscoveryResponder(QObject* parent)
    : QObject(parent)
{
    m_clock.start();
    connect(&m_socket, &QUdpSocket::readyRead, this, &DiscoveryResponder::readBatch);
}

bool DiscoveryResponder::start(quint16 udpPort, const discovery::HostAnswer& host)
{
    stop();
    m_host = host;
    m_broadcasts = { QHostAddress(QHostAddress::Broadcast) };
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (!entry.broadcast().isNull())
                m_broadcasts.append(entry.broadcast());
        }
    }
    // Shared, so that several hosts on one machine each hear a broadcast query.
    return m_socket.bind(QHostAddress::Any, udpPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
}

void DiscoveryResponder::stop()
{
    m_socket.close();
    m_recent.clear();
}

void DiscoveryResponder::readBatch()
{
    // The rest of a flood waits for the next round of the event loop: the socket reports again.
    for (int i = 0; i < kBatch && m_socket.hasPendingDatagrams(); ++i) {
        if (const auto datagram = discovery::takeNext(m_socket))
            handle(datagram->bytes, datagram->sender, datagram->senderPort);
    }
}

void DiscoveryResponder::handle(const QByteArray& datagram, const QHostAddress& sender, quint16 senderPort)
{
    const std::optional<QByteArray> token = discovery::readQuery(datagram);
    if (!token || senderPort == 0 || !isAnswerable(sender))
        return;
    // Each answer echoes its query's token; an old query without one still gets the old answer.
    const QByteArray answer = discovery::answer(m_host, *token);
    if (answer.size() > datagram.size() || !withinLimits(sender))
        return;
    if (m_socket.writeDatagram(answer, sender, senderPort) == answer.size())
        ++m_answersSent;
}

bool DiscoveryResponder::isAnswerable(const QHostAddress& source) const
{
    bool isV4 = false;
    const QHostAddress plain(source.toIPv4Address(&isV4));
    const QHostAddress& address = isV4 ? plain : source;
    if (address.isNull() || address.isMulticast() || address == QHostAddress(QHostAddress::AnyIPv4)
        || address == QHostAddress(QHostAddress::AnyIPv6))
        return false;
    return !m_broadcasts.contains(address);
}

bool DiscoveryResponder::withinLimits(const QHostAddress& sender)
{
    const qint64 now = m_clock.elapsed();
    // Whole milliseconds: only an answer more than a full window old is forgotten.
    while (!m_recent.empty() && now - m_recent.front().at > kWindowMs)
        m_recent.pop_front();
    if (qsizetype(m_recent.size()) >= kMaxAnswers)
        return false;
    const auto toSender = std::count_if(m_recent.begin(), m_recent.end(),
        [&sender](const Sent& sent) { return sent.to.isEqual(sender, QHostAddress::TolerantConversion); });
    if (toSender >= kMaxPerSource)
        return false;
    m_recent.push_back({ now, sender });
    return true;
}
