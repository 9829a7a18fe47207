#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class Game;

// Developer-only hooks for ./scripts/bench and the tests. Each is off unless its environment
// variable is set; a player never sees them.
namespace dev_hooks {

// KELVEX_DEV_MARKS set: prints "kelvex-mark NAME NANOSECONDS" on standard error the
// first time NAME is reached, the time taken from the steady (monotonic) clock, so
// that the bench can measure from the moment it started the process.
void mark(const char* name);

// KELVEX_DEV_HOST=PORT: the port to host on.
std::optional<quint16> hostPort();

// KELVEX_DEV_THIS_COMPUTER set: the search for games asks only this computer, never the network
// (tests run kelvex-computer --find this way).
bool searchOnlyThisComputer();

// Where the programs look for the router when hosting. Nothing: search the network as for a player.
// Under a test's or the bench's hooks (KELVEX_DEV_HOST or KELVEX_DEV_THIS_COMPUTER set) no test may
// reach a real router: only the UPnP description URL KELVEX_DEV_ROUTER gives (a fake one on
// loopback), or an empty text for none at all.
std::optional<QString> routerOnlyAt();

// With a host port set: once the profile is loaded, passes the start and setup
// screens as a player's clicks would and hosts; marks "hosting" once listening and
// "link-up" when a peer joins and greets.
void hostWhenLoaded(Game& game);

} // namespace dev_hooks
