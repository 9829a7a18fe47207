#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QtGlobal>

#include <optional>

// The datagrams of the search for games on the local network. They travel beside the game's
// TCP link (UDP, port 3456 by default) and never on it; the link's messages do not change.
//
//   query:  "KELVEX" 'Q' version, then zero bytes up to kQuerySize
//   answer: "KELVEX" 'A' version, TCP port (2 bytes, big-endian),
//           name length (1 byte) and name (Windows-1252),
//           program version length (1 byte) and program version (ASCII)
//
// A query carries padding so that an answer is never larger than the query that asked for it: a
// forged source address cannot turn a host into an amplifier. Anything that does not fit exactly
// is no message at all.
class QUdpSocket;

namespace discovery {

inline constexpr quint8 kVersion = 1;
inline constexpr qsizetype kQuerySize = 64;
// Larger datagrams are dropped unread.
inline constexpr qsizetype kMaxDatagram = 512;
inline constexpr qsizetype kMaxProgramVersion = 16;

struct HostAnswer {
    QString name;
    quint16 tcpPort = 0;
    QString programVersion;
};

QByteArray query();
bool isQuery(const QByteArray& datagram);

// The name is cleaned first (see cleanName); the program version is cut to its limit.
QByteArray answer(const HostAnswer& host);
std::optional<HostAnswer> readAnswer(const QByteArray& datagram);

struct Datagram {
    QByteArray bytes;
    QHostAddress sender;
    quint16 senderPort = 0;
};

// Takes the next datagram waiting on the socket; nullopt when it is over kMaxDatagram bytes (dropped
// unread) or could not be read.
std::optional<Datagram> takeNext(QUdpSocket& socket);

// What a name may look like on the network: what Windows-1252 carries, control characters as
// spaces, at most the setup screen's name length.
QString cleanName(const QString& name);

// The version this program announces.
QString programVersion();

} // namespace discovery
