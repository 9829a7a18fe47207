#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace computer {

// A port number from 1 to 65535 written in decimal.
std::optional<quint16> portNumber(const QString& text);

// kelvex-computer --find: searches the local network and this computer, or only the given
// addresses, for hosted games and prints one line per game found within kFindMs
// ("name<TAB>address<TAB>TCP port"; 127.0.0.1 for a game on this computer).
// Returns the exit status: 0, or 2 (with a message) for an address or port that is none.
int findGames(const QStringList& addresses, const QString& discoveryPort);

inline constexpr int kFindMs = 2000;

} // namespace computer
