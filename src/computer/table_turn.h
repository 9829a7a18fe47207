#pragma once

#include "computer/decision.h"

#include <functional>

class FrmMain;

// The table as a player sees it, and a move made through the table's own player actions.
namespace computer {

using Brain = std::function<Move(const Position&)>;

Position positionOf(const FrmMain& table);

// Makes one move when this player is to move (its card of the turn dealt); true when it did.
bool playTurn(FrmMain& table, const Brain& brain);

// The plain player the computer is measured against: stands from 17, otherwise ends the turn,
// and plays a minus card only to come back from above 20.
Move plainMove(const Position& position);

} // namespace computer
