#pragma once

#include <QDir>
#include <QString>

#include <optional>

// The player's own folder, ${XDG_DATA_HOME:-~/.local/share}/kelvex/<player>/: the profile
// player.kvx, player.tmp while it is read or saved, and the practice partner's folder computer/.
// It is the working folder of the archiver; the program files are never kept in it.
namespace player_folder {

inline const QString kDefaultPlayer = QStringLiteral("default");
inline constexpr int kMaxNameLength = 32;

// A plain word: letters, digits, '-' and '_', at most 32 characters, not starting with '-'.
bool isPlainName(const QString& player);
// Why `player` is no plain word, for the person who typed it.
QString nameRule();

// The folder of `player`; empty when neither XDG_DATA_HOME (absolute) nor HOME is set.
QString pathFor(const QString& player);

// Makes `path` and every missing folder above it owner-only, and takes group and other rights
// off `path` itself; a folder of another user is refused. The canonical folder, or nullopt with
// the reason in `error`.
std::optional<QDir> make(const QString& path, QString& error);

// Earlier versions ran the game from the player's folder with copies of the programs and the
// sounds beside the profile. Those copies go; player.kvx, player.tmp and everything else stay.
// Nothing is removed when the running program lives in that folder itself.
void removeOldCopies(const QDir& folder, const QString& programFolder);

} // namespace player_folder
