#include "fake_router.h"

#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>

#include <cstring>

namespace {

// Namespace of every SOAP response element; the description advertises the same service type.
const QString kService = QStringLiteral("urn:schemas-upnp-org:service:WANIPConnection:1");
constexpr quint16 kNatPmpPort = 5351;

QByteArray description()
{
    // A three-level device tree whose one WANIPConnection service is controlled at /ctl/IPConn.
    return QByteArrayLiteral(
        "<?xml version=\"1.0\"?>\r\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\">"
        "<specVersion><major>1</major><minor>0</minor></specVersion><device>"
        "<deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType>"
        "<friendlyName>Test router</friendlyName><deviceList><device>"
        "<deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType><deviceList><device>"
        "<deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType><serviceList><service>"
        "<serviceType>urn:schemas-upnp-org:service:WANIPConnection:1</serviceType>"
        "<serviceId>urn:upnp-org:serviceId:WANIPConn1</serviceId>"
        "<controlURL>/ctl/IPConn</controlURL><eventSubURL>/evt/IPConn</eventSubURL>"
        "<SCPDURL>/WANIPCn.xml</SCPDURL></service></serviceList></device></deviceList>"
        "</device></deviceList></device></root>\r\n");
}

QByteArray http(int status, const QByteArray& body)
{
    const QByteArray reason = status == 200 ? "OK" : "Internal Server Error";
    // Connection: close and an exact Content-Length mark where the body ends. Any status but 200
    // is labelled a server error.
    return "HTTP/1.1 " + QByteArray::number(status) + " " + reason
        + "\r\nContent-Type: text/xml; charset=\"utf-8\"\r\nConnection: close\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray soap(const QByteArray& inner)
{
    return "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body>"
        + inner + "</s:Body></s:Envelope>\r\n";
}

QByteArray soapAnswer(const QString& action, const QByteArray& values)
{
    // The response element is the action's name plus Response, e.g. AddPortMappingResponse, in the
    // service namespace.
    const QByteArray name = action.toLatin1() + "Response";
    return http(200, soap("<u:" + name + " xmlns:u=\"" + kService.toLatin1() + "\">" + values + "</u:" + name + ">"));
}

QByteArray soapFault(int code, const QByteArray& words)
{
    return http(500,
        soap("<s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring><detail>"
             "<UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\"><errorCode>"
            + QByteArray::number(code) + "</errorCode><errorDescription>" + words
            + "</errorDescription></UPnPError></detail></s:Fault>"));
}

QString argument(const QByteArray& body, const QString& name)
{
    // Takes the first element with that exact name; an absent element gives an empty string.
    const QRegularExpression pattern(QStringLiteral("<%1>([^<]*)</%1>").arg(name));
    return pattern.match(QString::fromLatin1(body)).captured(1);
}

// Bytes that are not an answer, with a tag miniupnpc looks for holding far more than an address.
QByteArray garbage()
{
    // 300 random bytes, drawn afresh on every call, go both inside the tag and after it.
    QByteArray bytes(300, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return "\x01\xff<NewExternalIPAddress>" + bytes + "</NewExternalIPAddress>" + bytes;
}

} // namespace

// The router's sockets, made and dropped on its own thread.
class FakeRouterHost : public QObject {
public:
    FakeRouterHost(FakeRouter& router, FakeRouter::Mode mode, FakeRouter::Speaks speaks)
        : router_(router)
        , mode_(mode)
        , speaks_(speaks)
    {
    }

    bool listen()
    {
        // Listens on any free port. The URL is published before the NatPmpOnly close, so it then
        // points at a port nobody answers.
        if (!http_.listen(QHostAddress::LocalHost))
            return false;
        router_.descriptionUrl_ = QStringLiteral("http://127.0.0.1:%1/rootDesc.xml").arg(http_.serverPort());
        if (speaks_ == FakeRouter::Speaks::NatPmpOnly)
            http_.close(); // nothing answers there
        // Sockets are parented to the host, so they are destroyed with it on this thread.
        connect(&http_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = http_.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readHttp(socket); });
            }
        });
        for (int attempt = 0; attempt < 50; ++attempt) {
            auto* random = QRandomGenerator::global();
            // A random 127.77.x.y with y in 1..254, e.g. x = 5 and y = 9 give 127.77.5.9. Up to 50
            // addresses are tried, since another test may hold port 5351 on one of them.
            const QHostAddress address(
                (127u << 24) | (77u << 16) | (random->bounded(256u) << 8) | (1 + random->bounded(254u)));
            if (natPmp_.bind(address, kNatPmpPort)) {
                router_.natPmpGateway_ = address;
                if (mode_ == FakeRouter::Mode::Huge)
                    natPmp_.close(); // only UPnP answers, and with far too much
                connect(&natPmp_, &QUdpSocket::readyRead, this, &FakeRouterHost::readNatPmp);
                return true;
            }
        }
        // With no free address, the thread's run() returns instead of entering the event loop.
        return false;
    }

private:
    void readHttp(QTcpSocket* socket)
    {
        // Bytes arrive in pieces, so each socket's input is kept until a whole request is there.
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end);
        const QRegularExpression lengthPattern(QStringLiteral("(?i)content-length:\\s*(\\d+)"));
        // A head without Content-Length reads as length 0. With the blank line at end = 100 and
        // length 50, 154 bytes are needed.
        const qsizetype length = lengthPattern.match(QString::fromLatin1(head)).captured(1).toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        const QByteArray body = buffer.mid(end + 4, length);
        buffers_.remove(socket);
        // Silent drops the HTTP request before answer(), so the UPnP request is not recorded
        // either.
        if (mode_ == FakeRouter::Mode::Silent)
            return;
        const QByteArray reply = answer(head, body);
        // Slow delays only the control calls, by a second; the description GET is answered at
        // once.
        const int late = mode_ == FakeRouter::Mode::Slow && !head.startsWith("GET ") ? 1000 : 0;
        // The socket is the timer's context, so a reply for a socket already gone is never sent.
        QTimer::singleShot(late, socket, [socket, reply] {
            socket->write(reply);
            socket->disconnectFromHost();
        });
    }

    QByteArray answer(const QByteArray& head, const QByteArray& body)
    {
        if (head.startsWith("GET ")) {
            if (mode_ == FakeRouter::Mode::Huge)
                return http(200, "<root>" + QByteArray(10 * 1024 * 1024, 'x') + "</root>");
            return http(200, description());
        }
        // The action is the word after the # in the SOAPAction header, with or without quotes.
        const QRegularExpression actionPattern(QStringLiteral("(?i)soapaction:\\s*\"?[^#\"]*#(\\w+)"));
        const QString action = actionPattern.match(QString::fromLatin1(head)).captured(1);
        FakeRouter::Request request;
        request.via = QStringLiteral("UPnP");
        request.action = action;
        request.port = argument(body, QStringLiteral("NewExternalPort")).toUShort();
        request.protocol = argument(body, QStringLiteral("NewProtocol"));
        request.internalClient = argument(body, QStringLiteral("NewInternalClient"));
        const QString lease = argument(body, QStringLiteral("NewLeaseDuration"));
        request.lease = lease.isEmpty() ? -1 : lease.toInt();
        request.description = argument(body, QStringLiteral("NewPortMappingDescription"));
        // Recorded before the mode picks the answer, so Garbage still shows what was asked.
        router_.record(request);
        if (mode_ == FakeRouter::Mode::Garbage)
            return http(200, garbage());
        return control(action, request);
    }

    QByteArray control(const QString& action, const FakeRouter::Request& request)
    {
        using Mode = FakeRouter::Mode;
        if (action == QLatin1String("GetExternalIPAddress")) {
            const QByteArray outside
                = mode_ == Mode::SharedAddress ? "100.64.7.9" : FakeRouter::kOutside.toString().toLatin1();
            return soapAnswer(action, "<NewExternalIPAddress>" + outside + "</NewExternalIPAddress>");
        }
        if (action == QLatin1String("GetSpecificPortMappingEntry")) {
            // Outside PortTaken, every lookup answers with a fault, so the port reads as unmapped.
            if (mode_ != Mode::PortTaken)
                return soapFault(714, "NoSuchEntryInArray");
            // PortTaken reports the asked port as already forwarded to another client,
            // 192.168.1.99.
            return soapAnswer(action,
                "<NewInternalPort>" + QByteArray::number(request.port)
                    + "</NewInternalPort><NewInternalClient>192.168.1.99</NewInternalClient><NewEnabled>1</NewEnabled>"
                      "<NewPortMappingDescription>Other</NewPortMappingDescription><NewLeaseDuration>0</"
                      "NewLeaseDuration>");
        }
        // Refuses faults only AddPortMapping; deletes and lookups are answered as usual.
        if (action == QLatin1String("AddPortMapping") && mode_ == Mode::Refuses)
            return soapFault(606, "Action not authorized");
        if (action == QLatin1String("AddPortMapping") || action == QLatin1String("DeletePortMapping"))
            return soapAnswer(action, {});
        return soapFault(401, "Invalid Action");
    }

    void readNatPmp()
    {
        // Reads every queued datagram, so none is left waiting for another readyRead.
        while (natPmp_.hasPendingDatagrams()) {
            QHostAddress sender;
            quint16 senderPort = 0;
            QByteArray datagram(static_cast<qsizetype>(natPmp_.pendingDatagramSize()), '\0');
            natPmp_.readDatagram(datagram.data(), datagram.size(), &sender, &senderPort);
            const QByteArray reply = natPmpAnswer(datagram, sender);
            if (!reply.isEmpty())
                natPmp_.writeDatagram(reply, sender, senderPort);
        }
    }

    QByteArray natPmpAnswer(const QByteArray& datagram, const QHostAddress& sender)
    {
        using Mode = FakeRouter::Mode;
        // Anything shorter than two bytes, or with a version byte other than 0, is ignored and not
        // recorded.
        if (datagram.size() < 2 || datagram[0] != 0)
            return {};
        const auto opcode = static_cast<quint8>(datagram[1]);
        FakeRouter::Request request;
        request.via = QStringLiteral("NAT-PMP");
        request.internalClient = sender.toString();
        // Opcode 0, or a request too short to hold a mapping's fields, is recorded as the address
        // request.
        if (opcode != 0 && datagram.size() >= 12) {
            request.protocol = opcode == 2 ? QStringLiteral("TCP") : QStringLiteral("UDP");
            // The port is read from bytes 6–7 and the lease from bytes 8–11, both big-endian. A
            // lease of 0 is recorded as DeletePortMapping.
            request.port = qFromBigEndian<quint16>(datagram.constData() + 6);
            request.lease = static_cast<int>(qFromBigEndian<quint32>(datagram.constData() + 8));
            request.action
                = request.lease == 0 ? QStringLiteral("DeletePortMapping") : QStringLiteral("AddPortMapping");
        } else {
            request.action = QStringLiteral("GetExternalIPAddress");
        }
        router_.record(request);
        if (mode_ == Mode::Silent)
            return {};
        if (mode_ == Mode::Garbage || mode_ == Mode::Huge)
            return garbage();
        // Refuses puts result 2 only in mapping replies; address requests still succeed.
        const quint16 result = mode_ == Mode::Refuses && opcode != 0 ? 2 : 0;
        QByteArray reply(opcode == 0 ? 12 : 16, '\0');
        // The reply opcode is the request's plus 128, e.g. 130 for a TCP mapping. Bytes 4–7 hold
        // 1000.
        reply[1] = static_cast<char>(128 + opcode);
        qToBigEndian<quint16>(result, reply.data() + 2);
        qToBigEndian<quint32>(1000, reply.data() + 4);
        if (opcode == 0) {
            const QHostAddress outside
                = mode_ == Mode::SharedAddress ? QHostAddress(QStringLiteral("100.64.7.9")) : FakeRouter::kOutside;
            qToBigEndian<quint32>(outside.toIPv4Address(), reply.data() + 8);
        } else {
            memcpy(reply.data() + 8, datagram.constData() + 4, 4); // private and public port
            // The granted lifetime echoes the one asked for.
            qToBigEndian<quint32>(static_cast<quint32>(request.lease), reply.data() + 12);
        }
        return reply;
    }

    FakeRouter& router_;
    const FakeRouter::Mode mode_;
    const FakeRouter::Speaks speaks_;
    QTcpServer http_;
    QUdpSocket natPmp_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

class FakeRouter::Thread : public QThread {
public:
    Thread(FakeRouter& router, Mode mode, Speaks speaks)
        : router_(router)
        , mode_(mode)
        , speaks_(speaks)
    {
    }

protected:
    void run() override
    {
        // Made on this thread, so its sockets belong to it and are destroyed here when run() ends.
        FakeRouterHost host(router_, mode_, speaks_);
        const bool listening = host.listen();
        // Released whether or not listening succeeded, so the constructor never waits forever.
        router_.ready_.release();
        if (listening)
            exec();
    }

private:
    FakeRouter& router_;
    const Mode mode_;
    const Speaks speaks_;
};

FakeRouter::FakeRouter(Mode mode, Speaks speaks)
    : thread_(std::make_unique<Thread>(*this, mode, speaks))
{
    thread_->start();
    // Blocks until the host has bound. The semaphore also orders the writes of descriptionUrl_ and
    // natPmpGateway_ before this thread reads them.
    ready_.acquire();
}

FakeRouter::~FakeRouter()
{
    // Ends the event loop and waits, so the host and its sockets are gone before the router they
    // refer to.
    thread_->quit();
    thread_->wait();
}

QList<FakeRouter::Request> FakeRouter::requests() const
{
    // record() runs on the router thread, so the list is copied out under the lock.
    const std::lock_guard guard(lock_);
    return requests_;
}

QList<FakeRouter::Request> FakeRouter::requests(const QString& action) const
{
    QList<Request> found;
    // Filters one snapshot, keeping the order the requests arrived in.
    for (const Request& request : requests())
        if (request.action == action)
            found.append(request);
    return found;
}

void FakeRouter::record(const Request& request)
{
    const std::lock_guard guard(lock_);
    requests_.append(request);
}
