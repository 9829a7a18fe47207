#pragma once

#include <QStringList>

class Game;

// The deck screen's calls into the table and the waiting screen, kept in one place.

// Clears the table for a new match; the table tells the peer.
void resetTable(Game& game);
// Shows the table disabled under the waiting screen, hides the deck screen and gives the
// table its hand list (entries 1..4 are the hand).
void handOverToTable(Game& game, const QStringList& hand);
// The waiting screen starts polling for the peer's "[Play]".
void startWaiting(Game& game);
