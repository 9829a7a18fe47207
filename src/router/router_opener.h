#pragma once

#include "app/port_opener.h"

#include <QHostAddress>
#include <QString>

#include <memory>

// Where the opener looks for the router and how long it waits.
struct RouterSettings {
    // The program searches the local network (UPnP) and asks the default gateway (NAT-PMP). Without
    // the search, only the description URL and the NAT-PMP gateway below are asked, if given.
    bool search = false;
    QString descriptionUrl; // a UPnP device description, reached directly
    QHostAddress natPmpGateway; // a NAT-PMP gateway (IPv4), asked on its fixed port
    int giveUpMs = 3000; // open() answers within this time, whatever the router does
    int leaseSeconds = 3600; // renewed at half the lease while open
};

// Asks the router through UPnP IGD first, then NAT-PMP; the first that answers wins.
std::unique_ptr<PortOpener> makeRouterOpener(const RouterSettings& settings);
// The programs' opener: the router the search finds, or under the developer hooks only a fake one on
// loopback (none when no fake is named), so no test or benchmark ever asks a real router.
std::unique_ptr<PortOpener> makeProgramRouterOpener();
