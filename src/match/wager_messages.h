#pragma once

class Dispatcher;
class Game;

// Routes "[Wage]" and "[Acc.]" to the wager screen of the current match.
void registerWagerMessages(Game& game, Dispatcher& dispatcher);
