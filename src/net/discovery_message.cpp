/*
 * Builds and checks the datagrams of game discovery. header() writes the magic, a kind byte and a
 * version byte. query() pads to kQuerySize, and readQuery() accepts only that exact size: version
 * 1 with a zero body, or version 2 with a non-zero token and zero padding. answer() and
 * readAnswer() write and check the port and the length-prefixed name and version. takeNext() pulls
 * one datagram under the size cap, and cleanName() gives names the same treatment on both sides.
 */
#include "net/discovery_message.h"

#include "common/windows1252.h"
#include "net/chat_log.h"
#include "net/role.h"

#include <QRandomGenerator>
#include <QUdpSocket>

#include <algorithm>

namespace discovery {

namespace {

const QByteArray kMagic = QByteArrayLiteral("KELVEX");
constexpr char kQueryKind = 'Q';
constexpr char kAnswerKind = 'A';
// Six bytes of magic, one kind byte and one version byte.
constexpr qsizetype kHeaderSize = 8; // magic, kind, version

QByteArray header(char kind, quint8 version)
{
    QByteArray bytes = kMagic;
    bytes.append(kind);
    bytes.append(char(version));
    return bytes;
}

bool hasHeader(const QByteArray& datagram, char kind, quint8 version)
{
    return datagram.size() >= kHeaderSize && datagram.startsWith(header(kind, version));
}

bool allZero(QByteArrayView bytes)
{
    // An empty range counts as all zero.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

bool isPrintableAscii(const QByteArray& bytes)
{
    // Bytes of 0x80 and above fail either way: below 0x20 when char is signed, above 0x7e when it
    // is not.
    for (const char c : bytes) {
        if (c < 0x20 || c > 0x7e)
            return false;
    }
    return true;
}

// The answer's longest possible size must stay below the query's.
static_assert(kHeaderSize + kTokenSize + 2 + 1 + kMaxPlayerName + 1 + kMaxProgramVersion <= kQuerySize);

} // namespace

QByteArray newToken()
{
    QByteArray token;
    while (token.size() < kTokenSize)
        token.append(char(QRandomGenerator::system()->bounded(256)));
    // An all-zero token would read as no token at all.
    if (allZero(token))
        token[0] = 1;
    return token;
}

QByteArray query(const QByteArray& token)
{
    QByteArray bytes = header(kQueryKind, token.isEmpty() ? kUntokenedVersion : kVersion);
    bytes.append(token.left(kTokenSize));
    // Eight header bytes and eight token bytes, then 48 zero bytes up to 64.
    bytes.append(kQuerySize - bytes.size(), '\0');
    return bytes;
}

std::optional<QByteArray> readQuery(const QByteArray& datagram)
{
    if (datagram.size() != kQuerySize)
        return std::nullopt;
    const QByteArrayView body = QByteArrayView(datagram).sliced(kHeaderSize);
    // An empty token, unlike nullopt, means a valid version 1 query.
    if (hasHeader(datagram, kQueryKind, kUntokenedVersion) && allZero(body))
        return QByteArray();
    const QByteArrayView token = body.first(kTokenSize);
    // A version 2 query needs a non-zero token and nothing but zeros after it; anything else is no
    // query.
    if (!hasHeader(datagram, kQueryKind, kVersion) || allZero(token) || !allZero(body.sliced(kTokenSize)))
        return std::nullopt;
    return token.toByteArray();
}

bool isQuery(const QByteArray& datagram) { return readQuery(datagram).has_value(); }

QString cleanName(const QString& name)
{
    // Round trip through the code page: what the lobby would show of this name.
    const QString carried = windows1252::decode(windows1252::encode(name.left(kMaxPlayerName)));
    return ChatLog::oneLine(carried);
}

QByteArray answer(const HostAnswer& host, const QByteArray& token)
{
    // Windows-1252 is a single-byte code, so the length byte is the byte count of the cleaned
    // name.
    const QByteArray name = windows1252::encode(cleanName(host.name));
    const QByteArray version = host.programVersion.left(kMaxProgramVersion).toLatin1();
    QByteArray bytes = header(kAnswerKind, token.isEmpty() ? kUntokenedVersion : kVersion);
    bytes.append(token.left(kTokenSize));
    // Big-endian: port 5000 (0x1388) is written as 0x13 then 0x88.
    bytes.append(char(host.tcpPort >> 8));
    bytes.append(char(host.tcpPort & 0xff));
    bytes.append(char(name.size()));
    bytes.append(name);
    bytes.append(char(version.size()));
    bytes.append(version);
    return bytes;
}

std::optional<HostAnswer> readAnswer(const QByteArray& datagram, const QByteArray& token)
{
    // Only version 2 answers carrying exactly this search's token pass; version 1 answers are
    // never read.
    if (datagram.size() > kMaxDatagram || datagram.size() < kHeaderSize + kTokenSize || token.size() != kTokenSize
        || !hasHeader(datagram, kAnswerKind, kVersion) || QByteArrayView(datagram).sliced(kHeaderSize, kTokenSize) != token)
        return std::nullopt;
    qsizetype at = kHeaderSize + kTokenSize;
    const auto byteAt = [&datagram](qsizetype i) { return quint8(datagram[i]); };
    // Two port bytes and the name length byte must be present.
    if (datagram.size() < at + 3)
        return std::nullopt;
    HostAnswer host;
    host.tcpPort = quint16(byteAt(at) << 8 | byteAt(at + 1));
    const qsizetype nameLength = byteAt(at + 2);
    at += 3;
    // Port 0 is refused, and the name must leave room for the version length byte after it.
    if (host.tcpPort == 0 || nameLength > kMaxPlayerName || datagram.size() < at + nameLength + 1)
        return std::nullopt;
    // The name is cleaned again on receipt, so a forged answer gets the same limits as a real one.
    host.name = cleanName(windows1252::decode(datagram.mid(at, nameLength)));
    at += nameLength;
    const qsizetype versionLength = byteAt(at);
    ++at;
    const QByteArray version = datagram.mid(at, versionLength);
    // The version must end the datagram exactly; trailing bytes or non-printable characters reject
    // the whole answer.
    if (versionLength > kMaxProgramVersion || datagram.size() != at + versionLength || !isPrintableAscii(version))
        return std::nullopt;
    host.programVersion = QString::fromLatin1(version);
    return host;
}

std::optional<Datagram> takeNext(QUdpSocket& socket)
{
    const qint64 size = socket.pendingDatagramSize();
    // A negative size means nothing could be read; reading zero bytes discards the datagram so the
    // next one can be reached.
    if (size < 0 || size > kMaxDatagram) {
        socket.readDatagram(nullptr, 0);
        return std::nullopt;
    }
    Datagram datagram { QByteArray(size, Qt::Uninitialized), {}, 0 };
    // A short or failed read yields no datagram.
    if (socket.readDatagram(datagram.bytes.data(), size, &datagram.sender, &datagram.senderPort) != size)
        return std::nullopt;
    return datagram;
}

QString programVersion()
{
    return QStringLiteral(KELVEX_VERSION);
}

} // namespace discovery
