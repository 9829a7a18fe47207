/*
 * Talks to the router on the calling thread and blocks while doing so. mapRouterPort first looks
 * for a UPnP IGD and, if one answers as a router, checks its outside address and asks it for the
 * forwarding. Only when no IGD is found does it try NAT-PMP: through the default gateway when
 * searching, or through a named IPv4 gateway otherwise. Each path returns a RouterAnswer and, when
 * the port is open, a RouterMapping that holds what renewRouterMapping and removeRouterMapping
 * need to ask the same router again. Text from the router passes through routerText before it is
 * kept.
 */
#include "router/router_talk.h"

#include "router/router_opener.h"

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#include <natpmp.h>
#include <poll.h>

#include <arpa/inet.h>
#include <sys/time.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;
using Outcome = RouterAnswer::Outcome;

constexpr std::size_t kDetailLimit = 80;
const char* const kTcp = "TCP";
const char* const kDescription = "Kelvex";

RouterTalkResult answerOnly(Outcome outcome, const QString& how, const QString& detail = {})
{
    RouterTalkResult result;
    result.answer.outcome = outcome;
    result.answer.how = how;
    result.answer.detail = detail;
    return result;
}

// What miniupnpc wrote into a fixed buffer, read no further than the buffer.
template <std::size_t N> QString bufferText(const std::array<char, N>& buffer)
{
    // strnlen stops at N, so a buffer the library left unterminated is still read only within its
    // bounds.
    return QString::fromLatin1(buffer.data(), static_cast<qsizetype>(strnlen(buffer.data(), N)));
}

QHostAddress ipv4(const QString& text)
{
    const QHostAddress address(text);
    if (address.protocol() != QAbstractSocket::IPv4Protocol || address.toIPv4Address() == 0)
        return {};
    return address;
}

// ---- UPnP IGD -------------------------------------------------------------------------------------

struct Igd {
    UPNPUrls urls {};
    IGDdatas data {};
    std::array<char, 64> lanAddress {};
    bool found = false;
    Igd() = default;
    Igd(const Igd&) = delete;
    Igd& operator=(const Igd&) = delete;
    ~Igd()
    {
        // Frees the URLs only while found is set; findIgd clears found itself after freeing them,
        // so they are not freed twice.
        if (found)
            FreeUPNPUrls(&urls);
    }
};

// Finds the router's control point: by its description URL, or by a search of the local network.
void findIgd(const RouterSettings& settings, Igd& igd)
{
    if (!settings.descriptionUrl.isEmpty()) {
        const QByteArray url = settings.descriptionUrl.toUtf8();
        // Only a return of 1 counts as found. The size passed is one short of the buffer, so its
        // last zero byte stays.
        igd.found = UPNP_GetIGDFromUrl(url.constData(), &igd.urls, &igd.data, igd.lanAddress.data(),
                        static_cast<int>(igd.lanAddress.size()) - 1)
            == 1;
        return;
    }
    if (!settings.search)
        return;
    int error = 0;
    // Half the give-up time goes to discovery, kept within 100..2000 ms: the default 3000 ms gives
    // 1500 ms.
    const int delayMs = std::clamp(settings.giveUpMs / 2, 100, 2000);
    // Any local port, IPv4 only, and a multicast TTL of 2.
    UPNPDev* devices = upnpDiscover(delayMs, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error);
    if (devices == nullptr)
        return;
    const int valid = UPNP_GetValidIGD(
        devices, &igd.urls, &igd.data, igd.lanAddress.data(), static_cast<int>(igd.lanAddress.size()) - 1);
    // The device list is freed at once; the URLs and data that UPNP_GetValidIGD filled in stay
    // with igd.
    freeUPNPDevlist(devices);
    if (valid == 0)
        return;
    igd.found = true;
    if (valid > 2) { // an answer, but no gateway: nothing to ask
        FreeUPNPUrls(&igd.urls);
        igd.found = false;
    }
}

QString upnpError(int code)
{
    const char* text = strupnperror(code);
    // An unknown code still shows as "error (code)"; a known one shows as the library's words, cut
    // to 80 characters, then the code.
    const QString words = text != nullptr ? routerText(text, kDetailLimit) : QStringLiteral("error");
    return QStringLiteral("%1 (%2)").arg(words).arg(code);
}

int addUpnpMapping(const RouterMapping& mapping)
{
    const QByteArray control = mapping.controlUrl.toLatin1();
    const QByteArray service = mapping.serviceType.toLatin1();
    const QByteArray port = QByteArray::number(mapping.port);
    const QByteArray client = mapping.lanAddress.toLatin1();
    const QByteArray lease = QByteArray::number(mapping.leaseSeconds);
    // Asks for the same port outside and inside, forwarded to this machine's LAN address, with no
    // remote-host limit and the stored lease; renewal calls this again.
    return UPNP_AddPortMapping(control.constData(), service.constData(), port.constData(), port.constData(),
        client.constData(), kDescription, kTcp, nullptr, lease.constData());
}

// The port is forwarded to another machine already.
bool takenByAnother(const RouterMapping& mapping)
{
    const QByteArray control = mapping.controlUrl.toLatin1();
    const QByteArray service = mapping.serviceType.toLatin1();
    const QByteArray port = QByteArray::number(mapping.port);
    std::array<char, 128> client {}, internalPort {}, description {}, enabled {}, lease {};
    const int status = UPNP_GetSpecificPortMappingEntry(control.constData(), service.constData(), port.constData(),
        kTcp, nullptr, client.data(), internalPort.data(), description.data(), enabled.data(), lease.data());
    // Any failure, including no entry for the port, counts as not taken, and the add that follows
    // then gets the router's own answer.
    if (status != UPNPCOMMAND_SUCCESS)
        return false;
    const QString holder = bufferText(client);
    // An entry that already points at this machine is not in the way; adding it again renews it.
    return !holder.isEmpty() && holder != mapping.lanAddress;
}

// nullopt: no IGD answered, so NAT-PMP may try.
std::optional<RouterTalkResult> mapWithUpnp(const RouterSettings& settings, quint16 port, bool& sawGarbage)
{
    const QString how = QStringLiteral("UPnP");
    Igd igd;
    findIgd(settings, igd);
    if (!igd.found)
        return std::nullopt;
    RouterMapping mapping;
    mapping.via = RouterMapping::Via::Upnp;
    mapping.port = port;
    mapping.leaseSeconds = settings.leaseSeconds;
    // Router text is filtered and bounded before it is stored, because it is sent back to the
    // router in later calls.
    mapping.controlUrl = routerText(igd.urls.controlURL, MINIUPNPC_URL_MAXSIZE);
    mapping.serviceType = routerText(igd.data.first.servicetype, MINIUPNPC_URL_MAXSIZE);
    mapping.lanAddress = bufferText(igd.lanAddress);
    // When any of the three is missing, sawGarbage is set and NAT-PMP still gets its turn.
    if (mapping.serviceType.isEmpty() || mapping.controlUrl.isEmpty() || ipv4(mapping.lanAddress).isNull()) {
        sawGarbage = true; // something answered, but not as a router
        return std::nullopt;
    }
    std::array<char, 64> outsideText {};
    const int status = UPNP_GetExternalIPAddress(
        mapping.controlUrl.toLatin1().constData(), mapping.serviceType.toLatin1().constData(), outsideText.data());
    // A failed query and an unusable address both end as a null address.
    const QHostAddress outside = status == UPNPCOMMAND_SUCCESS ? ipv4(bufferText(outsideText)) : QHostAddress();
    if (outside.isNull())
        return answerOnly(Outcome::Broken, how, QStringLiteral("no outside address"));
    // Checked before any forwarding is asked for: behind a shared or private outside address a
    // forwarding is of no use, so none is made.
    if (isSharedOutsideAddress(outside)) {
        RouterTalkResult result = answerOnly(Outcome::SharedAddress, how);
        result.answer.outside = outside;
        return result;
    }
    // Returns before adding, so the other machine's forwarding is left alone.
    if (takenByAnother(mapping))
        return answerOnly(Outcome::PortTaken, how);
    if (const int refusal = addUpnpMapping(mapping); refusal != UPNPCOMMAND_SUCCESS)
        return answerOnly(Outcome::Refused, how, upnpError(refusal));
    RouterTalkResult result = answerOnly(Outcome::Open, how);
    result.answer.outside = outside;
    result.answer.port = port;
    result.mapping = mapping;
    return result;
}

// ---- NAT-PMP -------------------------------------------------------------------------------------

class NatPmp {
public:
    explicit NatPmp(const QHostAddress& gateway)
    {
        const bool forced = !gateway.isNull();
        // A given gateway is forced and passed in network byte order; with a null one, the library
        // finds the default gateway.
        const in_addr_t address = forced ? htonl(gateway.toIPv4Address()) : 0;
        m_ready = initnatpmp(&m_natpmp, forced ? 1 : 0, address) == 0;
    }
    NatPmp(const NatPmp&) = delete;
    NatPmp& operator=(const NatPmp&) = delete;
    ~NatPmp()
    {
        if (m_ready)
            closenatpmp(&m_natpmp);
    }
    bool ready() const { return m_ready; }
    natpmp_t* get() { return &m_natpmp; }

    // The answer to the request just sent, or the library's error; NATPMP_TRYAGAIN at the deadline.
    int answer(natpmpresp_t& response, Clock::time_point deadline)
    {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            // At the deadline this returns TRYAGAIN, which natPmpFailure reads as no router.
            if (left.count() <= 0)
                return NATPMP_TRYAGAIN;
            timeval wait {};
            getnatpmprequesttimeout(&m_natpmp, &wait);
            // Waits for the library's retry timeout or the time left, whichever is shorter. The
            // poll rounds up to whole milliseconds, so 250 µs left still waits 1 ms instead of
            // spinning at 0.
            const long long waitUs = std::min<long long>(wait.tv_sec * 1000000LL + wait.tv_usec, left.count());
            // poll, not select: a descriptor past FD_SETSIZE must not write outside an fd_set.
            pollfd readable { m_natpmp.s, POLLIN, 0 };
            ::poll(&readable, 1, static_cast<int>((waitUs + 999) / 1000));
            // On TRYAGAIN the library may resend the request once its own timeout has run out, so
            // the loop keeps trying until the deadline.
            const int status = readnatpmpresponseorretry(&m_natpmp, &response);
            if (status != NATPMP_TRYAGAIN)
                return status;
        }
    }

private:
    natpmp_t m_natpmp {};
    bool m_ready = false;
};

Outcome natPmpFailure(int status)
{
    // Refusals that the gateway itself sent become Refused, protocol trouble becomes Broken, and
    // everything else, such as silence or a failed send, becomes NoRouter.
    switch (status) {
    case NATPMP_ERR_NOTAUTHORIZED:
    case NATPMP_ERR_NETWORKFAILURE:
    case NATPMP_ERR_OUTOFRESOURCES:
        return Outcome::Refused;
    case NATPMP_ERR_UNSUPPORTEDVERSION:
    case NATPMP_ERR_UNSUPPORTEDOPCODE:
    case NATPMP_ERR_UNDEFINEDERROR:
        return Outcome::Broken;
    default:
        return Outcome::NoRouter;
    }
}

QString natPmpWords(int status)
{
    switch (status) {
    case NATPMP_ERR_NOTAUTHORIZED:
        return QStringLiteral("not authorized");
    case NATPMP_ERR_NETWORKFAILURE:
        return QStringLiteral("network failure");
    case NATPMP_ERR_OUTOFRESOURCES:
        return QStringLiteral("out of resources");
    default:
        return QStringLiteral("error %1").arg(status);
    }
}

// `answeredBefore`: the gateway answered an earlier request, so silence now makes no sense.
RouterTalkResult natPmpFailureResult(int status, bool answeredBefore)
{
    Outcome outcome = natPmpFailure(status);
    // Example: TRYAGAIN on the mapping request, after the public address has already come back,
    // becomes Broken instead of NoRouter.
    if (outcome == Outcome::NoRouter && answeredBefore)
        outcome = Outcome::Broken;
    return answerOnly(outcome, QStringLiteral("NAT-PMP"), natPmpWords(status));
}

int sendNatPmpMapping(NatPmp& natPmp, quint16 port, int lifetime, natpmpresp_t& response, Clock::time_point deadline)
{
    // Asks for the same private and public port. A lifetime of 0 asks the gateway to drop the
    // forwarding, and removal relies on that.
    if (sendnewportmappingrequest(natPmp.get(), NATPMP_PROTOCOL_TCP, port, port, static_cast<uint32_t>(lifetime)) < 0)
        return NATPMP_ERR_SENDERR;
    const int status = natPmp.answer(response, deadline);
    // A reply of any other type is treated as an undefined error.
    if (status == 0 && response.type != NATPMP_RESPTYPE_TCPPORTMAPPING)
        return NATPMP_ERR_UNDEFINEDERROR;
    return status;
}

RouterTalkResult mapWithNatPmp(const RouterSettings& settings, quint16 port, Clock::time_point deadline)
{
    // A search always asks the default gateway; otherwise the named one, which mapRouterPort has
    // already checked is IPv4.
    const QHostAddress gateway = settings.search ? QHostAddress() : settings.natPmpGateway;
    NatPmp natPmp(gateway);
    if (!natPmp.ready() || sendpublicaddressrequest(natPmp.get()) < 0)
        return natPmpFailureResult(NATPMP_ERR_NOGATEWAYSUPPORT, false);
    natpmpresp_t response {};
    int status = natPmp.answer(response, deadline);
    if (status == 0 && response.type != NATPMP_RESPTYPE_PUBLICADDRESS)
        status = NATPMP_ERR_UNDEFINEDERROR;
    if (status != 0)
        return natPmpFailureResult(status, false);
    // The library holds the address in network order, and QHostAddress takes host order.
    const QHostAddress outside(ntohl(response.pnu.publicaddress.addr.s_addr));
    const QString how = QStringLiteral("NAT-PMP");
    if (outside.toIPv4Address() == 0)
        return answerOnly(Outcome::Broken, how, QStringLiteral("no outside address"));
    if (isSharedOutsideAddress(outside)) {
        RouterTalkResult result = answerOnly(Outcome::SharedAddress, how);
        result.answer.outside = outside;
        return result;
    }
    status = sendNatPmpMapping(natPmp, port, settings.leaseSeconds, response, deadline);
    if (status != 0)
        return natPmpFailureResult(status, true);
    RouterTalkResult result = answerOnly(Outcome::Open, how);
    result.answer.outside = outside;
    // The gateway may grant a public port other than the one asked for. The answer shows the
    // granted port, while the mapping keeps the requested port for renewal and removal.
    result.answer.port = response.pnu.newportmapping.mappedpublicport;
    result.mapping.via = RouterMapping::Via::NatPmp;
    result.mapping.port = port;
    // Null when searching, so later renewals and removals ask the default gateway again.
    result.mapping.gateway = gateway;
    result.mapping.leaseSeconds = settings.leaseSeconds;
    return result;
}

bool natPmpLease(const RouterMapping& mapping, int lifetime, Clock::time_point deadline)
{
    NatPmp natPmp(mapping.gateway);
    natpmpresp_t response {};
    return natPmp.ready() && sendNatPmpMapping(natPmp, mapping.port, lifetime, response, deadline) == 0;
}

} // namespace

RouterTalkResult mapRouterPort(const RouterSettings& settings, quint16 port, Clock::time_point deadline)
{
    bool sawGarbage = false;
    // A found IGD ends the talk whatever it said; NAT-PMP is asked only when no IGD answered as a
    // router.
    if (auto upnp = mapWithUpnp(settings, port, sawGarbage))
        return *upnp;
    // NAT-PMP is tried only when searching or when an IPv4 gateway was named.
    const bool natPmp = settings.search || settings.natPmpGateway.protocol() == QAbstractSocket::IPv4Protocol;
    RouterTalkResult result = natPmp ? mapWithNatPmp(settings, port, deadline) : answerOnly(Outcome::NoRouter, {});
    // Nothing else answered, and what UPnP said was not a router's answer.
    if (result.answer.outcome == Outcome::NoRouter && sawGarbage)
        return answerOnly(Outcome::Broken, QStringLiteral("UPnP"), QStringLiteral("not a router's answer"));
    return result;
}

bool renewRouterMapping(const RouterMapping& mapping, Clock::time_point deadline)
{
    switch (mapping.via) {
    case RouterMapping::Via::Upnp:
        // A UPnP renewal repeats the add with the same lease; the deadline plays no part in it.
        return addUpnpMapping(mapping) == UPNPCOMMAND_SUCCESS;
    case RouterMapping::Via::NatPmp:
        return natPmpLease(mapping, mapping.leaseSeconds, deadline);
    case RouterMapping::Via::None:
        break;
    }
    return false;
}

void removeRouterMapping(const RouterMapping& mapping, Clock::time_point deadline)
{
    if (mapping.via == RouterMapping::Via::Upnp) {
        const QByteArray port = QByteArray::number(mapping.port);
        // The router's answer is not checked.
        UPNP_DeletePortMapping(mapping.controlUrl.toLatin1().constData(), mapping.serviceType.toLatin1().constData(),
            port.constData(), kTcp, nullptr);
    } else if (mapping.via == RouterMapping::Via::NatPmp) {
        // A zero lifetime asks the gateway to take the forwarding back.
        natPmpLease(mapping, 0, deadline);
    }
}

bool isSharedOutsideAddress(const QHostAddress& address)
{
    static const std::array<std::pair<QHostAddress, int>, 4> shared { {
        { QHostAddress(QStringLiteral("100.64.0.0")), 10 },
        { QHostAddress(QStringLiteral("10.0.0.0")), 8 },
        { QHostAddress(QStringLiteral("172.16.0.0")), 12 },
        { QHostAddress(QStringLiteral("192.168.0.0")), 16 },
    } };
    return std::any_of(shared.begin(), shared.end(), [&](const auto& subnet) { return address.isInSubnet(subnet); });
}

QString routerText(const char* text, std::size_t limit)
{
    if (text == nullptr)
        return {};
    QString shown;
    const std::size_t length = strnlen(text, limit);
    // Keeps only printable ASCII, 0x20..0x7e, so a line break inside router text is dropped. The
    // limit counts input bytes, so the result is never longer than the limit.
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c >= 0x20 && c < 0x7f)
            shown.append(QLatin1Char(c));
    }
    return shown;
}
