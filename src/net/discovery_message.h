#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QtGlobal>

#include <optional>

// The datagrams of the search for games on the local network. They travel beside the game's
// TCP link (UDP, port 3456 by default) and never on it; the link's messages do not change.
//
//   query:  "KELVEX" 'Q' 2, token (kTokenSize random bytes), then zero bytes up to kQuerySize
//   answer: "KELVEX" 'A' 2, the query's token, TCP port (2 bytes, big-endian),
//           name length (1 byte) and name (Windows-1252),
//           program version length (1 byte) and program version (ASCII)
//
// The token lets a search take only answers to its own queries: an answer nobody asked for, or
// one to another search, cannot enter its list. Version 1 has no token (the query is zero bytes
// after its header, the answer has no token field); hosts still answer it, searches never send it.
//
// A query carries padding so that an answer is never larger than the query that asked for it: a
// forged source address cannot turn a host into an amplifier. Anything that does not fit exactly
// is no message at all.
class QUdpSocket;

namespace discovery {

inline constexpr quint8 kVersion = 2;
inline constexpr quint8 kUntokenedVersion = 1;
inline constexpr qsizetype kQuerySize = 64;
inline constexpr qsizetype kTokenSize = 8;
// Larger datagrams are dropped unread.
inline constexpr qsizetype kMaxDatagram = 512;
inline constexpr qsizetype kMaxProgramVersion = 16;

struct HostAnswer {
    QString name;
    quint16 tcpPort = 0;
    QString programVersion;
};

// A fresh random token for one search.
QByteArray newToken();
// A query carrying `token` (kTokenSize bytes); an empty token makes a version 1 query.
QByteArray query(const QByteArray& token);
// The token a query carries, empty for version 1; nullopt when the datagram is no query.
std::optional<QByteArray> readQuery(const QByteArray& datagram);
bool isQuery(const QByteArray& datagram);

// The answer to a query with `token` (empty: a version 1 answer). The name is cleaned first (see
// cleanName); the program version is cut to its limit.
QByteArray answer(const HostAnswer& host, const QByteArray& token);
// Only a version 2 answer that carries `token`.
std::optional<HostAnswer> readAnswer(const QByteArray& datagram, const QByteArray& token);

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
