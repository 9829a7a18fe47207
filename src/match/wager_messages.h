#pragma once

class Dispatcher;
class Game;

// Routes "[Wage]" to the wager screen of the current match, or of the match being set up for a
// joiner still in the lobby; "[Acc.]" is the match's own (Match).
void registerWagerMessages(Game& game, Dispatcher& dispatcher);
