#pragma once

#include "computer/decision.h"

class FrmMain;

// The table as a player sees it, and a move made through the table's own player actions.
namespace computer {

Position positionOf(const FrmMain& table);

// Makes one move when this player is to move (its card of the turn dealt); true when it did.
bool playTurn(FrmMain& table, const Brain& brain);

} // namespace computer
