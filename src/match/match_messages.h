#pragma once

class Dispatcher;
class Game;

// Binds the set-up messages of a match ("[1p2p]", "[Play]", "[Rset]") to the match being set up
// (see Game::matchForSetUp), which they make when there is none. The moves at the table go to the
// match that registered them (Match).
void registerSetUpHandlers(Game& game, Dispatcher& dispatcher);
