#pragma once

#include <QString>

// The program's name as its windows and message boxes show it, written once.
namespace window_title {

// The name alone: the application, the table and the end of a match.
inline QString program() { return QStringLiteral("Kelvex"); }
// Every other window of the game: "Kelvex - Connection".
inline QString of(const QString& what) { return program() + QStringLiteral(" - ") + what; }
// The game's own message boxes.
inline QString box() { return program() + QStringLiteral(" Zizoza"); }

} // namespace window_title
