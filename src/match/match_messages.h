#pragma once

class Dispatcher;
class Game;

// Binds the table's messages ("[1p2p]", "[Play]", "[Turn]", "[Stnd]", "[Card]", "[Hand]",
// "[Bust]", "[Rset]") to the match models. Set-up messages go to the match being set up (see
// Game::matchForSetUp); moves go to the current table, which checks them.
void registerMatchHandlers(Game& game, Dispatcher& dispatcher);
