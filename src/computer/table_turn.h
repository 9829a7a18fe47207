#pragma once

#include "computer/decision.h"

class FrmMain;

namespace rules {
class TableCore;
}

// The table as a player sees it, and a move made through the table's own player actions.
namespace computer {

// What this player sees of the table: its own hand, the opponent's row, totals, stands, score.
Position positionOf(const rules::TableCore& table);

// Makes one move when this player is to move (its card of the turn dealt); true when it did.
bool playTurn(FrmMain& table, const Brain& brain);

} // namespace computer
