#pragma once

#include <QString>

#include <optional>

// The two sides of a link: the one that listens and the one that joins.
enum class Role { Host, Join };

// The longest name a player goes by, in the setup screen, the lobby and the search for games.
inline constexpr qsizetype kMaxPlayerName = 24;

// Which side begins the sets of a match. On the wire ("[1p2p]") and in the table's caption a side is
// a digit, "0" the host and "1" the joiner; "-1" before the draw. Only these two convert.
QString starterText(std::optional<Role> starter);
// Nothing for any text but "0" and "1".
std::optional<Role> starterFromText(const QString& text);
