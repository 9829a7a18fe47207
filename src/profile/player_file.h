#pragma once

#include "profile/player_lists.h"

#include <QByteArray>
#include <QString>

#include <optional>

// player.tmp: one entry per line, each line ended by CR LF, Windows-1252.
// Lines 1-6 the details, 7-16 the side deck, the rest the collection.
namespace player_file {

QByteArray format(const PlayerLists& lists);

// Fills the lists as far as the file goes: a short file leaves the fixed lists
// short, which the caller reports. CR LF, LF and a last line without an ending
// are all read as line ends.
PlayerLists parse(const QByteArray& bytes);

// The strict reader for a profile on disk: the whole profile, or nullopt at the
// first line that cannot be there (so a file of line endings costs nothing).
std::optional<PlayerLists> read(const QByteArray& bytes);

// Every side-deck slot and collection entry is something the game can draw.
bool hasValidCards(const PlayerLists& lists);

} // namespace player_file
