#pragma once

class Game;

// Until the deck and wager screens exist: the lobby's continue goes straight to the waiting
// screen as if the deck had been confirmed and a wager of 0 accepted, with a hand drawn from the
// saved side deck.
void startMatchWithoutDeckScreen(Game& game);
