#pragma once

#include "app/port_opener.h"

#include <QHostAddress>
#include <QString>

#include <chrono>

// The blocking talk with a router, run on a worker thread only: nothing here touches a QObject.

struct RouterSettings;

// One forwarding the router made, enough to renew it and to take it back.
struct RouterMapping {
    enum class Via { None, Upnp, NatPmp };
    Via via = Via::None;
    quint16 port = 0;
    QString controlUrl; // UPnP
    QString serviceType; // UPnP
    QString lanAddress; // UPnP: this machine's address toward the router
    QHostAddress gateway; // NAT-PMP; null: the default gateway
    int leaseSeconds = 0;
};

struct RouterTalkResult {
    RouterAnswer answer;
    RouterMapping mapping; // Via::None unless the answer is Open
};

// Asks for TCP `port` to be forwarded here; gives up on NAT-PMP at `deadline`.
RouterTalkResult mapRouterPort(
    const RouterSettings& settings, quint16 port, std::chrono::steady_clock::time_point deadline);
// Asks again for the same forwarding with a fresh lease; false if the router said no.
bool renewRouterMapping(const RouterMapping& mapping, std::chrono::steady_clock::time_point deadline);
// Takes the forwarding back.
void removeRouterMapping(const RouterMapping& mapping, std::chrono::steady_clock::time_point deadline);

// The router's outside address is of no use to players outside: shared (100.64.0.0/10) or private.
bool isSharedOutsideAddress(const QHostAddress& address);
// A router's own text made safe to show: printable characters only, cut short.
QString routerText(const char* text, std::size_t limit);
