/*
 * Turns a RouterAnswer into what a waiting host shows about internet players: a sentence for each
 * outcome, a joinable address, and a shortened router detail. of() switches on the outcome and
 * uses address() for Open. Broken, and Open without an outside address, fall through to the
 * closing "made no sense" line.
 */
#include "lobby/internet_line.h"

#include "net/chat_log.h"
#include "net/host_addresses.h"

namespace internet_line {

namespace {

// A nonzero router port wins. With answer.port 0 and port 3456, the result is 3456.
quint16 outsidePort(const RouterAnswer& answer, quint16 port) { return answer.port != 0 ? answer.port : port; }

// " (the router said: ...)" or nothing.
QString saying(const RouterAnswer& answer)
{
    const QString said = detail(answer.detail);
    return said.isEmpty() ? QString() : QStringLiteral(" (the router said: %1)").arg(said);
}

QString byHand(quint16 port)
{
    return QStringLiteral("forward TCP port %1 to this computer in the router's settings, or let the other player host.")
        .arg(port);
}

} // namespace

QString detail(const QString& text)
{
    const QString line = ChatLog::oneLine(text).simplified();
    // simplified() collapses runs of whitespace. A 100-character detail becomes its first 77
    // characters plus "...", which is 80 characters.
    return line.size() <= kLongestDetail ? line : line.left(kLongestDetail - 3) + QStringLiteral("...");
}

QString address(const RouterAnswer& answer, quint16 port)
{
    // The result is empty unless the answer is Open with an outside address, so copyableAddress
    // then falls back to IPv6.
    if (answer.outcome != RouterAnswer::Outcome::Open || answer.outside.isNull())
        return {};
    // Always with the port: it is what the friend types.
    return host_addresses::forPlayers(answer.outside, outsidePort(answer, port), 0);
}

QString of(const RouterAnswer& answer, quint16 port)
{
    using Outcome = RouterAnswer::Outcome;
    switch (answer.outcome) {
    case Outcome::Asking:
        return QStringLiteral("Asking the router to open port %1 for players on the internet . . .").arg(port);
    case Outcome::Open:
        // Without an outside address, there is nothing to join at, so this breaks to the generic
        // line below.
        if (answer.outside.isNull())
            break;
        return QStringLiteral("Players on the internet can join at %1.").arg(address(answer, port));
    case Outcome::Off:
        return QStringLiteral("The router is not asked to open port %1: \"Open the router's port\" is off in the "
                              "settings window. Players on the internet can join only if the port is forwarded by hand.")
            .arg(port);
    case Outcome::NoRouter:
        return QStringLiteral("No router answered, so players on the internet cannot join yet. To let them, ")
            + byHand(port);
    case Outcome::Refused:
        return QStringLiteral("The router refused to open port %1%2. To let players on the internet join, ")
                   .arg(port)
                   .arg(saying(answer))
            + byHand(port);
    case Outcome::PortTaken:
        return QStringLiteral("The router already sends port %1 to another computer, so players on the internet "
                              "cannot reach this one. Host on that computer, or let the other player host.")
            .arg(port);
    case Outcome::SharedAddress:
        return QStringLiteral("Your provider shares the router's outside address%1 among many homes, so nobody on "
                              "the internet can reach this game. Join the other player's game instead.")
            .arg(answer.outside.isNull()
                    ? QString()
                    : QStringLiteral(" (%1)").arg(host_addresses::forPlayers(answer.outside, port, port)));
    case Outcome::Broken:
        break;
    }
    // This is reached by Broken, by Open without an outside address, and by any outcome value the
    // switch does not list.
    return QStringLiteral("The router's answer made no sense%1. To let players on the internet join, ")
               .arg(saying(answer))
        + byHand(port);
}

} // namespace internet_line
