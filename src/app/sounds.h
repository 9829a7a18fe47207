#pragma once

#include <QString>

// The game's sound effects, by their file names in the sounds folder (tools/wavgen makes them).
namespace sounds {

inline const QString click = QStringLiteral("click.wav");
inline const QString beep = QStringLiteral("beep.wav");
inline const QString card = QStringLiteral("card.wav");
inline const QString bust = QStringLiteral("bust.wav");
inline const QString play = QStringLiteral("play.wav");
inline const QString turn = QStringLiteral("turn.wav");
inline const QString win = QStringLiteral("win.wav");
inline const QString lose = QStringLiteral("lose.wav");
inline const QString tie = QStringLiteral("tie.wav");
inline const QString victory = QStringLiteral("victory.wav");
inline const QString defeat = QStringLiteral("defeat.wav");

} // namespace sounds
