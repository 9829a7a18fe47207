#pragma once

#include "net/discovery_responder.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

// The game's socket: one TCP link to one peer. The host listens and takes exactly one peer, then
// stops listening, so a third program that tries to join is refused. The joiner connects.
//
// A host that checks its guests (checkGuests()) keeps listening after it takes a connection, until
// the owner has seen a game's greeting on it and calls confirmPeer(). Until then the connection is a
// guest: a newer connection replaces it (a silent stray cannot hold the port), and its end, whatever
// the cause, is guestGone() and never closed(), cutOff() or socketError().
//
// Each link ends in exactly one event: closed() when the peer closed it (also when the socket
// reports the remote close as an error), cutOff() when this side ended it because of the peer, or
// socketError() for any other failure, a failed join included. A local close() raises no event,
// and nothing is emitted after it.
//
// A peer that crashed, lost its cable or connected only to say nothing looks like a quiet one, so
// a link without a sign of life (noteLife(): the owner has received a whole, well-formed message;
// bare bytes are no sign) for the silence limit is dead: cutOff(kSilentLink, ...). The
// limit is counted in kSilenceChecks checks rather than one long timer, so that a program that was
// busy for a while (a stalled event loop) never mistakes its own stall for a silent peer.
class Connection : public QObject {
    Q_OBJECT

public:
    // The number Winsock gives a link that timed out.
    static constexpr int kSilentLink = 10060;
    static constexpr int kSilenceChecks = 6;

    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    // Host. Port 0 picks a free port (see serverPort()). False when the system refuses at once
    // (port in use, no permission); errorString() then says why, in words for the player.
    // `loopbackOnly` when the peer is on this machine (practice): nobody else can reach the game.
    bool listen(quint16 port, bool loopbackOnly = false);
    quint16 serverPort() const { return m_server.serverPort(); }
    QHostAddress serverAddress() const { return m_server.serverAddress(); }
    bool isListening() const { return m_server.isListening(); }
    QString errorString() const { return m_errorString; }
    // The last listen failed because something else listens on the port (another copy, most often).
    bool portInUse() const { return m_portInUse; }

    // While listening, answer the search for games on the local network on udpPort under this
    // name (from the next listen() on); the answering stops when a peer is taken or on close().
    void announce(quint16 udpPort, const QString& hostName);
    bool isAnnouncing() const { return m_responder.isActive(); }

    // From the next listen() on: every peer taken is a guest until confirmPeer().
    void checkGuests(bool check) { m_checkGuests = check; }
    bool hasGuest() const { return m_socket && m_guest; }
    // The guest's first bytes are a game's greeting, "[Name]", or its start: a newer connection is
    // turned away rather than put in its place, so a stream of strays cannot keep a joining game out.
    bool guestIsGreeting() const;
    // The guest greeted as a game: it is the peer, and nobody else is taken or answered.
    void confirmPeer();
    // The guest is not a game: closed, and the host goes on listening.
    void dropGuest();

    // Join. The outcome arrives as connected() or socketError(); a host that gives no answer within
    // the join limit (0, the default, waits for the system) is a socketError(kNoAnswer, ...).
    void connectTo(const QString& host, quint16 port);
    // Winsock's number for a join that timed out, as for a silent link.
    static constexpr int kNoAnswer = kSilentLink;
    void setJoinLimit(int ms) { m_joinLimitMs = ms; }

    // The longest a live link may stay silent; 0 (the default) waits forever. Applies from the next
    // link on.
    void setSilenceLimit(int ms) { m_silenceLimitMs = ms; }
    // The peer has shown that it lives: the silence is counted from now.
    void noteLife() { m_silentChecks = 0; }

    // Dropped when there is no link.
    void send(const QByteArray& bytes);
    // Stops listening and closes the link; bytes already sent are still delivered.
    void close();
    bool isConnected() const;

    // Whether a match is under way on this link (the design's socket Tag, "1"/"0"). A new link
    // starts without one; close() leaves it, so the owner can still read it after the link ends.
    bool matchUnderWay() const { return m_matchUnderWay; }
    void setMatchUnderWay(bool underWay) { m_matchUnderWay = underWay; }

Q_SIGNALS:
    void connected();
    void dataArrived(const QByteArray& bytes);
    void closed();
    // This side ended the link because of what the peer did (here: its silence).
    void cutOff(int number, const QString& description);
    void socketError(int number, const QString& description);
    // The guest closed, failed or was dropped; the host still listens.
    void guestGone();

private:
    void accept();
    void adopt(QTcpSocket* socket);
    void readAvailable();
    void peerClosed();
    void failed(QAbstractSocket::SocketError error);
    void startListeningForSilence();
    void checkSilence();
    // Detaches the socket so that it raises nothing more; flush lets written bytes leave first.
    void dropSocket(bool flush);
    // The end of the link, or of a guest: a guest's end is only guestGone().
    bool endedGuest();
    void joinTimedOut();

    QTcpServer m_server;
    DiscoveryResponder m_responder;
    quint16 m_announcePort = 0;
    QString m_announceName;
    QTcpSocket* m_socket = nullptr; // a child of this object
    QTimer m_silenceCheck;
    QTimer m_joinLimit;
    int m_joinLimitMs = 0;
    bool m_checkGuests = false;
    bool m_guest = false;
    QByteArray m_guestOpening; // the guest's first bytes, as many as a greeting's tag
    int m_silenceLimitMs = 0;
    int m_silentChecks = 0;
    QString m_errorString;
    bool m_portInUse = false;
    bool m_matchUnderWay = false;
};
