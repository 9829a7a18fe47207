/*
 * Owns one TCP link, either as host through a QTcpServer that may also answer discovery searches,
 * or as joiner through a socket it makes itself. It reports through signals. While m_checkGuests
 * is set, the host keeps its server open and treats each arrival as a guest until confirmPeer. A
 * newer arrival replaces a guest whose first bytes are not yet a match for the start of the
 * greeting tag. A single-shot timer limits how long a join waits. A repeating timer cuts the link
 * once kSilenceChecks ticks have been counted since startListeningForSilence. Every teardown
 * passes through dropSocket, which clears m_socket first, so later socket events are ignored.
 */
#include "net/connection.h"

#include "net/message_catalogue.h"

#include <QTcpSocket>

#include <utility>

namespace {

// A game's first message: the greeting with its name.
const QByteArray& greetingTag()
{
    static const QByteArray tag = tagText(MessageTag::Name).toLatin1();
    return tag;
}

} // namespace


Connection::Connection(QObject* parent)
    : QObject(parent)
{
    // The server queues at most one pending connection at a time.
    m_server.setMaxPendingConnections(1);
    connect(&m_server, &QTcpServer::newConnection, this, &Connection::accept);
    connect(&m_server, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError error) {
        Q_EMIT socketError(int(error), m_server.errorString());
    });
    connect(&m_silenceCheck, &QTimer::timeout, this, &Connection::checkSilence);
    m_joinLimit.setSingleShot(true);
    connect(&m_joinLimit, &QTimer::timeout, this, &Connection::joinTimedOut);
}

Connection::~Connection()
{
    // Signals from the server are cut first, so none can call back into this object while it is
    // torn down. dropSocket(false) aborts instead of waiting for a graceful close.
    m_server.disconnect(this);
    dropSocket(false);
}

bool Connection::listen(quint16 port, bool loopbackOnly)
{
    // listen always starts from a closed state, so any earlier socket, server or responder goes
    // first.
    close();
    m_matchUnderWay = false;
    m_errorString.clear();
    m_portInUse = false;
    if (m_server.listen(loopbackOnly ? QHostAddress::LocalHost : QHostAddress::Any, port)) {
        // A host that cannot answer the search is still reached by its address.
        if (m_announcePort != 0)
            m_responder.start(m_announcePort, { m_announceName, m_server.serverPort(), discovery::programVersion() });
        return true;
    }
    // Address-in-use is kept apart from other errors in m_portInUse. For port 5000 the text reads
    // "Port 5000 is in use by another program".
    m_portInUse = m_server.serverError() == QAbstractSocket::AddressInUseError;
    m_errorString = m_portInUse
        ? QStringLiteral("Port %1 is in use by another program").arg(port)
        : QStringLiteral("Port %1 cannot be used (%2)").arg(port).arg(m_server.errorString());
    return false;
}

void Connection::announce(quint16 udpPort, const QString& hostName)
{
    // These values take effect on the next listen. A server that is already listening is not
    // announced again.
    m_announcePort = udpPort;
    m_announceName = hostName;
}

void Connection::connectTo(const QString& host, quint16 port)
{
    close();
    m_matchUnderWay = false;
    auto* socket = new QTcpSocket(this);
    adopt(socket);
    connect(socket, &QTcpSocket::connected, this, [this] {
        m_joinLimit.stop();
        startListeningForSilence();
        Q_EMIT connected();
    });
    // A limit of zero or less starts no timer, so the join waits only on the socket's own outcome.
    if (m_joinLimitMs > 0)
        m_joinLimit.start(m_joinLimitMs);
    socket->connectToHost(host, port);
}

void Connection::joinTimedOut()
{
    // The timer may fire after the socket has connected or been dropped. In that case nothing
    // happens.
    if (!m_socket || isConnected())
        return;
    dropSocket(false);
    Q_EMIT socketError(kNoAnswer, QStringLiteral("the other computer did not answer"));
}

void Connection::confirmPeer()
{
    if (!hasGuest())
        return;
    // The socket stays, but new arrivals and searches are no longer answered. With m_guest
    // cleared, later failures take the normal path instead of endedGuest.
    m_guest = false;
    m_server.close();
    m_responder.stop();
}

void Connection::dropGuest()
{
    if (!hasGuest())
        return;
    dropSocket(false);
    m_guest = false;
    Q_EMIT guestGone();
}

// Returns true only when a guest was dropped, so the caller skips its usual closed, cutOff or
// socketError signal.
bool Connection::endedGuest()
{
    if (!hasGuest())
        return false;
    dropGuest();
    return true;
}

void Connection::send(const QByteArray& bytes)
{
    // Bytes given while not connected are discarded.
    if (isConnected())
        m_socket->write(bytes);
}

void Connection::close()
{
    m_guest = false;
    m_joinLimit.stop();
    m_server.close();
    m_responder.stop();
    // Passing true here means a connected socket gets a graceful disconnect instead of an abort.
    dropSocket(true);
}

bool Connection::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void Connection::accept()
{
    QTcpSocket* peer = m_server.nextPendingConnection();
    if (m_checkGuests) {
        if (!peer)
            return;
        // A guest whose opening bytes so far match the start of the greeting tag keeps its place,
        // and the newcomer is aborted and deleted. An empty or non-matching opening lets the
        // newcomer replace the guest.
        if (guestIsGreeting()) {
            peer->abort();
            delete peer;
            return;
        }
        // The newer connection replaces a guest that has not begun to greet.
        dropSocket(false);
        m_guest = true;
        m_guestOpening.clear();
    } else {
        // One peer per link: from now on a joiner finds nobody listening, and no search finds this host.
        m_server.close();
        m_responder.stop();
        // The server is closed even when no pending connection came back.
        if (!peer)
            return;
    }
    // Reparenting ties the accepted socket to this object, as for sockets made in connectTo.
    peer->setParent(this);
    adopt(peer);
    startListeningForSilence();
    Q_EMIT connected();
}

bool Connection::guestIsGreeting() const
{
    return hasGuest() && !m_guestOpening.isEmpty() && greetingTag().startsWith(m_guestOpening);
}

void Connection::adopt(QTcpSocket* socket)
{
    m_socket = socket;
    connect(socket, &QTcpSocket::readyRead, this, &Connection::readAvailable);
    connect(socket, &QTcpSocket::disconnected, this, &Connection::peerClosed);
    connect(socket, &QTcpSocket::errorOccurred, this, &Connection::failed);
}

void Connection::readAvailable()
{
    if (!m_socket)
        return;
    const QByteArray bytes = m_socket->readAll();
    if (bytes.isEmpty())
        return;
    // Only the first greetingTag().size() bytes of a guest are kept. If the tag is 6 bytes and 4
    // have arrived, at most 2 more are added.
    if (m_guest && m_guestOpening.size() < greetingTag().size())
        m_guestOpening += bytes.left(greetingTag().size() - m_guestOpening.size());
    Q_EMIT dataArrived(bytes);
}

void Connection::startListeningForSilence()
{
    m_silentChecks = 0;
    if (m_silenceLimitMs <= 0)
        return;
    // The limit is split into kSilenceChecks ticks, each at least 1 ms.
    m_silenceCheck.setInterval(qMax(1, m_silenceLimitMs / kSilenceChecks));
    m_silenceCheck.start();
}

void Connection::checkSilence()
{
    if (!m_socket) {
        m_silenceCheck.stop();
        return;
    }
    // When the count is reached, a guest is dropped with guestGone instead of cutOff.
    if (++m_silentChecks < kSilenceChecks || endedGuest())
        return;
    dropSocket(false);
    Q_EMIT cutOff(kSilentLink, QStringLiteral("the peer has gone silent"));
}

void Connection::peerClosed()
{
    // The socket is kept aside because the handlers of dataArrived, run by readAvailable, may
    // close or replace the link.
    QTcpSocket* const socket = m_socket;
    if (!socket)
        return;
    // The peer's last bytes come before the news that it left.
    readAvailable();
    if (m_socket != socket || endedGuest())
        return; // the owner closed the link while reading them, or a guest left
    dropSocket(false);
    Q_EMIT closed();
}

void Connection::failed(QAbstractSocket::SocketError error)
{
    if (!m_socket)
        return;
    // The socket reports a peer that closed normally as an error, then disconnects: one event, closed().
    if (error == QAbstractSocket::RemoteHostClosedError) {
        peerClosed();
        return;
    }
    if (endedGuest())
        return;
    // The error text is read before dropSocket gives up the socket.
    const QString description = m_socket->errorString();
    dropSocket(false);
    Q_EMIT socketError(int(error), description);
}

void Connection::dropSocket(bool flush)
{
    m_silenceCheck.stop();
    m_joinLimit.stop();
    // m_socket is cleared before anything else, so a re-entrant call or a late signal finds no
    // socket.
    QTcpSocket* const socket = std::exchange(m_socket, nullptr);
    if (!socket)
        return;
    socket->disconnect(this);
    if (flush && socket->state() == QAbstractSocket::ConnectedState) {
        // In the flush case the socket deletes itself once the graceful disconnect completes.
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
        // If the disconnect finished at once, the socket is already unconnected and is deleted
        // below. Otherwise it stays alive until disconnected.
        if (socket->state() != QAbstractSocket::UnconnectedState)
            return;
    } else {
        // abort closes at once and discards any unsent data.
        socket->abort();
    }
    socket->deleteLater();
}
