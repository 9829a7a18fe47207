#pragma once

#include <QStringList>

class Game;
class Match;

// The deck screen's calls into the table and the waiting screen, kept in one place.

// Clears the table for a new match; the table tells the peer.
void resetTable(Match& match);
// Gives the table its hand (entries 1..4 of the drawn list) and hides the deck screen.
void handOverToTable(Game& game, Match& match, const QStringList& hand);
// Shows the table disabled under the waiting screen, which polls for the peer's "[Play]".
void startWaiting(Match& match);
